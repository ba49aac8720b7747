// Keys in the entry dialogs: what each field class lets through, the key bindings (one run per
// press), focus bars and the input method, and the keys between dialogs: open, stock, cycle.
#include <gtest/gtest.h>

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
TEST_F(EntryKeysTest, OneCtrlPressRunsItsBindingOnce) {
  OpenSlot(1);
  ClearRecordedMessageBoxes();
  Keys({"Ctrl+Q"});
  EXPECT_EQ(RecordedMessageBoxes().size(), 1u);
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

}  // namespace
}  // namespace zelb::test
