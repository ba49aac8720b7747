// Keys in the entry dialogs: what each field class lets through, the key bindings (one run per
// press), focus bars and the input method, and the keys between dialogs: open, stock, cycle.
#include <gtest/gtest.h>

#include "platform/memory.h"
#include "platform/ui/dialog.h"
#include "shell/entry_fixture.h"

namespace zelb::test {
namespace {

class EntryKeysTest : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    StartWithLines({Qso("JA1XYZ", "040301", "1230J")}, kPlainFlags);
  }
};

TEST_F(EntryKeysTest, EachFieldClassTakesItsCharacters) {
  struct Case {
    const char* key;  // the Alt key of the field
    int field;
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {"Alt+H", 5, "A5x99", "599"},        // reports take no letters
      {"Alt+F", 7, "14.0a5", "14.05"},     // nor does the frequency
      {"Alt+M", 8, "cw", "CW"},            // short texts are capitals
      {"Alt+L", 11, "jr", "jr"},           // but the QSL marks keep their case
      {"Alt+N", 12, "Taro Yamada", "Taro Yamada"},
      {"Alt+P", 2, "p", "P"},
  };
  HWND dialog = OpenSlot(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Keys({c.key});
    SetEntryField(dialog, c.field, u"");
    Type(c.typed);
    EXPECT_EQ(Field(dialog, c.field), c.shown);
  }
}

// The clock stands at 2004-03-01 08:30 Japan time.
TEST_F(EntryKeysTest, DateAndTimeKeysFillSwitchAndMarkTheZone) {
  struct Case {
    const char* call;
    const char* date;  // before
    const char* time;
    const char* key;   // typed in TIME
    const char* dateAfter;
    const char* timeAfter;
  };
  const Case cases[] = {
      {"JA1ABC", "040301", "0830J", ".", "040229", "2330U"},
      {"JA1ABC", "040229", "2330U", ".", "040301", "0830J"},
      {"JA1ABC", "040301", "2530J", ".", "040301", "2530J"},  // no hour 25: nothing changes
      {"JA1ABC", "040001", "0830J", ".", "040001", "0830J"},  // nor month 00
      {"JA1ABC", "040301", "1234J", "U", "040301", "1234U"},
      {"JA1ABC", "040301", "12", "u", "040301", "12  U"},
      {"JA1ABC", "991231", "1111U", " ", "040301", "0830J"},  // Space fills in the clock
      {"W1AW", "991231", "1111U", " ", "040229", "2330U"},    // in UTC for a DX call
  };
  GetSettings().WinFlag |= WF_DX_UTC;
  HWND dialog = OpenSlot(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.time) + " " + c.key);
    SetEntryField(dialog, 1, Utf16(c.call));
    SetEntryField(dialog, 3, Utf16(c.date));
    SetEntryField(dialog, 4, Utf16(c.time));
    Keys({"Alt+T"});
    Type(c.key);
    EXPECT_EQ(Field(dialog, 3), c.dateAfter);
    EXPECT_EQ(Field(dialog, 4), c.timeAfter);
  }
}

TEST_F(EntryKeysTest, DownOpensTheFieldsValueList) {
  ASSERT_EQ(PromoteDefaultValue(DEFAULT_FREQ, u"14"), 0);
  ASSERT_EQ(PromoteDefaultValue(DEFAULT_FREQ, u"7"), 0);
  HWND dialog = OpenSlot(1);
  Keys({"Alt+F"});
  SetEntryField(dialog, 7, u"");
  Keys({"Down", "Down", "Enter"});  // the popup opens on the head; Down moves to the next
  EXPECT_EQ(Field(dialog, 7), "14");
  EXPECT_EQ(FocusedId(), IDC_ENTRY_FREQ);
}

TEST_F(EntryKeysTest, SpaceInCallChecksTheCallAndStaysThere) {
  HWND dialog = OpenSlot(1);
  Type("JA1XYZ ");
  EXPECT_EQ(Title(dialog), "L1: 2 回目のQSOです(0枚) Last: 040301 1230");
  EXPECT_EQ(Field(dialog, 1), "JA1XYZ");
  EXPECT_EQ(FocusedId(), IDC_ENTRY_CALL);
}

TEST_F(EntryKeysTest, AltKeysMoveTheFocusAndItsBarAndOpenTheInputMethodForFreeText) {
  GetSettings().WinFlag |= WF_AUTO_IME;
  HWND dialog = OpenSlot(1);
  auto barShown = [dialog](int field) { return IsWindowVisible(GetDlgItem(dialog, IDC_ENTRY_FOCUS_BAR + field - 1)); };
  EXPECT_TRUE(barShown(1));
  EXPECT_FALSE(IsInputMethodOpen(GetDlgItem(dialog, IDC_ENTRY_CALL)));
  Keys({"Alt+N"});
  EXPECT_EQ(FocusedId(), IDC_ENTRY_NAME);
  EXPECT_TRUE(barShown(12));
  EXPECT_FALSE(barShown(1));
  EXPECT_TRUE(IsInputMethodOpen(GetDlgItem(dialog, IDC_ENTRY_NAME)));
  Keys({"Alt+E"});
  EXPECT_EQ(FocusedId(), IDC_ENTRY_CODE);
  EXPECT_FALSE(IsInputMethodOpen(GetDlgItem(dialog, IDC_ENTRY_CODE)));
}

// Ctrl+Q's action opens a dialog of its own; the press's character arrives while it is open
// and must not open a second one.
// Ctrl+Q opens one QTH selection; after Esc closes it no second one follows.
TEST_F(EntryKeysTest, OneCtrlPressRunsItsBindingOnce) {
  OpenSlot(1);
  auto selections = [] {
    int open = 0;
    for (HWND window : GetTopLevelWindows()) open += GetWindowText(window) == u"JCC/JCG" ? 1 : 0;
    return open;
  };
  int first = 0;
  int after = 0;
  AddIdleStep([&] {
    first = selections();
    PressKey("Esc");
  });
  AddIdleStep([&] { after = selections(); });
  Keys({"Ctrl+Q"});
  EXPECT_EQ(first, 1);
  EXPECT_EQ(after, 0);
}

TEST_F(EntryKeysTest, ClearKeysResetTheFieldsTheyCover) {
  GetSettings().ClrFlag = kAllFields & ~CF_CALL;
  HWND dialog = OpenSlot(1);
  Type("JA1ABC");
  Keys({"Alt+N"});
  Type("Taro");
  Keys({"Alt+A"});  // 入力データ消去: ClrFlag's fields
  EXPECT_EQ(Field(dialog, 1), "JA1ABC");
  EXPECT_EQ(Field(dialog, 12), "");
  EXPECT_EQ(FocusedId(), IDC_ENTRY_CALL);
  Keys({"Ctrl+A"});  // 入力データALL消去
  EXPECT_EQ(Field(dialog, 1), "");
}

TEST_F(EntryKeysTest, AltSSavesFromAnyField) {
  HWND dialog = OpenSlot(1);
  Type("JA5NEW");
  QueueMessageBoxAnswer(IDYES);
  Keys({"Alt+S"});
  EXPECT_EQ(GetSettings().BaseLog->recordCount, 2u);
  EXPECT_EQ(Field(dialog, 1), "");
}

TEST_F(EntryKeysTest, CtrlDigitsOpenEachSlotOnceAndNextAndBackCycle) {
  HWND one = OpenSlot(1);
  EXPECT_EQ(OpenSlot(1), one);  // brought to the front, not opened twice
  HWND two = OpenSlot(2);
  HWND three = OpenSlot(3);
  ASSERT_NE(three, nullptr);
  int dialogs = 0;
  for (EntryDialogInfo* entry = FirstEntryDialog(); entry != nullptr; entry = entry->next) ++dialogs;
  EXPECT_EQ(dialogs, 3);
  EXPECT_EQ(Title(two), "L2: ");

  auto cycle = [](HWND from, uint16_t command) {
    SendEntryCommand(from, command);
    return GetTopLevelWindow(GetFocus());
  };
  EXPECT_EQ(cycle(three, ECMD_NEXT), two);
  EXPECT_EQ(cycle(two, ECMD_NEXT), one);
  EXPECT_EQ(cycle(one, ECMD_NEXT), three);
  EXPECT_EQ(cycle(one, ECMD_BACK), two);
  EXPECT_EQ(cycle(three, ECMD_BACK), one);
}

TEST_F(EntryKeysTest, CtrlWStocksADialogAndShowsItAgain) {
  HWND dialog = OpenSlot(1);
  Type("JA1ABC");
  Keys({"Ctrl+W"});
  EXPECT_FALSE(IsWindowVisible(dialog));
  Command(IDM_SHOW_STOCKED);
  Run();
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_EQ(Field(dialog, 1), "JA1ABC");

  // Stocked, shown by "Stock全表示", closed: the stock names no dialog any more.
  Keys({"Ctrl+W"});
  Command(IDM_SHOW_ALL_ENTRIES);
  Run();
  QueueMessageBoxAnswer(IDYES);
  SendEntryCommand(dialog, ECMD_CLOSE);
  ASSERT_FALSE(IsWindow(dialog));
  Command(IDM_SHOW_STOCKED);
  Run();
  EXPECT_EQ(FirstEntryDialog(), nullptr);
}

TEST_F(EntryKeysTest, TitlesCarryTheSlotOrLog) {
  HWND two = OpenSlot(2);
  SetEntryTitle(two, u"ﾌｧｰｽﾄQSOです");
  EXPECT_EQ(Title(two), "L2: ﾌｧｰｽﾄQSOです");
  AppendEntryTitle(two, u"[JAALL]");
  EXPECT_EQ(Title(two), "L2: ﾌｧｰｽﾄQSOです[JAALL]");
  SetEntryTitle(two, std::u16string(100, u'x'));
  EXPECT_EQ(GetWindowText(two).size(), 63u);
}

// What the history, the JAALL directory and the QTH selection send a dialog: each fills only
// the fields it names, the "if empty" forms only those that are blank.
TEST_F(EntryKeysTest, CopyCommandsFillTheirFields) {
  const QsoRecord last = RecordFromLine(Qso("JA1XYZ", "040301", "1230J", "   ", "Hanako", "Chiba", "100110"));
  const JaallResult jaall{u"110101", u"Ichiro", u"Tokyo"};
  const char qthChoice[] = "120001Funabashi                         ";
  struct Case {
    uint16_t command;
    const void* argument;
    const char* name;  // NAME, CODE, QTH afterwards; NAME was "Typed", CODE and QTH blank
    const char* code;
    const char* qth;
  };
  const Case cases[] = {
      {ECMD_COPY_IF_EMPTY, &last, "Typed", "100110", "Chiba"},
      {ECMD_COPY_ALWAYS, &last, "Hanako", "100110", "Chiba"},
      {ECMD_JAALL_FILL, &jaall, "Typed", "110101", "Tokyo"},
      {ECMD_SET_QTH_CHOICE, qthChoice, "Typed", "120001", "Funabashi"},
      {ECMD_SET_QTH_TEXT, u"Sapporo", "Typed", " ", "Sapporo"},
  };
  HWND dialog = OpenSlot(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    SetEntryField(dialog, 12, u"Typed");
    SetEntryField(dialog, 9, u" ");
    SetEntryField(dialog, 13, u"");
    SendEntryCommand(dialog, c.command, c.argument);
    EXPECT_EQ(Field(dialog, 12), c.name);
    EXPECT_EQ(Field(dialog, 9), c.code);
    EXPECT_EQ(Field(dialog, 13), c.qth);
  }
}

// Out of memory: the dialog's record first (nothing opens, message 1), then a field's handler
// (the field stays a plain edit and the dialog works).
TEST_F(EntryKeysTest, MemoryRunningOutOpensNothingOrLeavesAPlainField) {
  ClearRecordedMessageBoxes();
  InjectAllocFailure(0);
  EXPECT_EQ(OpenSlot(1), nullptr);
  EXPECT_EQ(MessageCodes(), std::vector<int>{1});
  EXPECT_EQ(FirstEntryDialog(), nullptr);

  ClearRecordedMessageBoxes();
  InjectAllocFailure(1);
  HWND dialog = OpenSlot(1);
  ClearAllocFailures();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(MessageCodes(), std::vector<int>{1});
  Type("JA1XYZ ");  // a plain CALL takes the space as text
  EXPECT_EQ(Field(dialog, 1), "JA1XYZ ");
  SetFocus(GetDlgItem(dialog, IDC_ENTRY_HIS));
  SetEntryField(dialog, 5, u"");
  Type("5A");
  EXPECT_EQ(Field(dialog, 5), "5");
}

// "位置保存" puts slot 1 where it was last closed; "起動表示" opens it at start.
TEST_F(EntryKeysTest, ASlotKeepsItsPlaceAndCanOpenAtStart) {
  EntrySlot& slot = GetSettings().EntrySlots[0];
  slot.LogFlag |= LF_KEEP_POSITION | LF_OPEN_AT_START;
  slot.LogLocX = 16;
  slot.LogLocY = 28;
  HWND dialog = OpenSlot(1);
  EXPECT_EQ(GetWindowRect(dialog).left, 16);
  EXPECT_EQ(GetWindowRect(dialog).top, 28);
  const Rect rect = GetWindowRect(dialog);
  MoveWindow(dialog, 40, 56, rect.Width(), rect.Height());
  SendEntryCommand(dialog, ECMD_CLOSE);
  EXPECT_EQ(slot.LogLocX, 40);
  EXPECT_EQ(slot.LogLocY, 56);

  Command(IDM_EXIT);  // saves the slots with the layout
  Run();
  EndProgram();
  ResetSettingsForTests();
  ASSERT_EQ(StartProgram(), -1);
  Run();
  ASSERT_NE(FirstEntryDialog(), nullptr);
  EXPECT_EQ(GetWindowRect(FirstEntryDialog()->window).left, 40);
}

}  // namespace
}  // namespace zelb::test
