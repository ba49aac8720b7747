// A row of a list opened in an entry dialog: saving writes it back ('U' in the base log),
// brings a deleted row back, and the index follows every change; a write that fails keeps the
// dialog open; a dialog whose list went away cannot write into a closed log.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "shell/call_history.h"
#include "shell/entry_fixture.h"
#include "shell/list_actions.h"

namespace zelb::test {
namespace {

constexpr uint32_t kIndexFlags = kPlainFlags | WF_USE_INDEX;

const std::vector<std::string> kLog = {
    Qso("JA1AAA", "040101"), Qso("JA1BBB", "040102"), Qso("JA1CCC", "040103"), Qso("JA1DDD", "040104"),
};

class RowDialogTest : public EntryTest {
 protected:
  std::string Row(int row) { return ReadBytes(logPath_).substr(static_cast<size_t>(row) * 202, 202); }
};

TEST_F(RowDialogTest, SavingAChangedRowRewritesItAndMovesItsKey) {
  StartWithLines(kLog, kIndexFlags);
  HWND dialog = OpenRow(LIST_BASE, 1);
  EXPECT_EQ(Title(dialog), "Log");
  EXPECT_EQ(Field(dialog, 1), "JA1BBB");
  ASSERT_EQ(FindEntryDialog(dialog)->kind, ENTRY_EDIT);
  SetEntryField(dialog, 1, u"JA1ZZZ");
  SetEntryField(dialog, 12, u"Jiro");
  QueueMessageBoxAnswer(IDYES);
  Keys({"Enter"});
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(RecordedMessageBoxes()[0].text, u"DATAを更新してもよろしいですか？");
  EXPECT_FALSE(IsWindow(dialog));
  const std::string row = Row(1);
  EXPECT_EQ(row.substr(0, 7), "JA1ZZZ ");
  EXPECT_EQ(row.substr(FIELD_NAME.offset, 4), "Jiro");
  EXPECT_EQ(row[200], 'U');
  LogFile* base = GetSettings().BaseLog;
  EXPECT_EQ(IndexRows(base, "JA1ZZZ"), std::vector<int32_t>{1});
  EXPECT_TRUE(IndexRows(base, "JA1BBB").empty());
}

TEST_F(RowDialogTest, NoAtTheUpdateQuestionAndAnEmptiedCallWriteNothing) {
  StartWithLines(kLog, kIndexFlags);
  const std::string before = ReadBytes(logPath_);
  HWND dialog = OpenRow(LIST_BASE, 2);
  SetEntryField(dialog, 12, u"Jiro");
  QueueMessageBoxAnswer(IDNO);
  Keys({"Enter"});
  EXPECT_FALSE(IsWindow(dialog));
  dialog = OpenRow(LIST_BASE, 2);
  SetEntryField(dialog, 1, u"");
  Keys({"Enter"});
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(ReadBytes(logPath_), before);
}

// A deleted row shows as such; saving it unchanged asks to bring it back, and a changed one
// comes back as well. Either way its call is in the index again.
TEST_F(RowDialogTest, ADeletedRowComesBackIntoTheLogAndTheIndex) {
  for (bool change : {false, true}) {
    SCOPED_TRACE(change);
    StartWithLines(kLog, kIndexFlags);
    LogFile* base = GetSettings().BaseLog;
    SelectItem(LIST_BASE, 2);
    QueueMessageBoxAnswer(IDYES);
    DeleteInShownList();
    ASSERT_EQ(Row(2)[200], 'D');
    ASSERT_TRUE(IndexRows(base, "JA1CCC").empty());

    HWND dialog = OpenRow(LIST_BASE, 2);
    EXPECT_EQ(Title(dialog), "Log: 削除データ");
    if (change) {
      SetEntryField(dialog, 12, u"Back");
      QueueMessageBoxAnswer(IDYES);
      Keys({"Enter"});
    } else {
      QueueMessageBoxAnswer(IDCANCEL);
      Keys({"Enter"});
      EXPECT_EQ(Row(2)[200], 'D');  // Cancel leaves it deleted
      dialog = OpenRow(LIST_BASE, 2);
      QueueMessageBoxAnswer(IDYES);
      Keys({"Enter"});
      EXPECT_EQ(RecordedMessageBoxes().back().text, u"DATAを復活してもよろしいですか？");
    }
    EXPECT_EQ(Row(2)[200], 'U');
    EXPECT_EQ(IndexRows(base, "JA1CCC"), std::vector<int32_t>{2});
    EndRun();
  }
}

TEST_F(RowDialogTest, AFailedWriteKeepsTheDialogAndItsEdits) {
  StartWithLines(kLog, kIndexFlags);
  const std::string before = ReadBytes(logPath_);
  HWND dialog = OpenRow(LIST_BASE, 1);
  SetEntryField(dialog, 12, u"Jiro");
  InjectFileFault({.op = FileOp::Write, .error = ERROR_DISK_FULL, .count = -1, .pathPart = u"BACKUP.TXT"});
  QueueMessageBoxAnswer(IDYES);
  Keys({"Enter"});
  ClearFileFaults();
  EXPECT_TRUE(IsWindow(dialog));
  EXPECT_EQ(Field(dialog, 12), "Jiro");
  EXPECT_EQ(ReadBytes(logPath_), before);
}

// The add log closes under an open row dialog and a new-entry dialog bound to it: the row
// dialog says it cannot write and keeps its edits; the new-entry dialog saves where new QSOs go
// now.
TEST_F(RowDialogTest, DialogsOfAClosedLogNeverWriteThroughIt) {
  StartWithLines(kLog, kIndexFlags & ~WF_BASE_LOG_UPDATE);
  const std::string addPath = dir_.File("ADD.TXT");
  WriteBytes(addPath, Qso("JA3ADD"));
  AddLogCommand(IDM_OPEN_ADD_LOG, addPath);
  HWND row = OpenRow(LIST_ADD, 0);
  HWND entry = OpenSlot(1);
  Command(IDM_CLOSE_ADD_LOG);
  Run();
  ASSERT_EQ(GetSettings().AddLog, nullptr);

  SetEntryField(row, 12, u"Edited");
  SendEntryCommand(row, ECMD_SAVE);
  EXPECT_TRUE(IsWindow(row));
  EXPECT_EQ(MessageCodes().back(), 1130);
  EXPECT_EQ(Field(row, 12), "Edited");

  SetEntryField(entry, 1, u"JA5NEW");
  SetFocus(GetDlgItem(entry, IDC_ENTRY_REMARKS2));
  const std::string newPath = dir_.File("NEXT.TXT");
  QueueFileDialogAnswer(Utf16(newPath));
  QueueMessageBoxAnswer(IDYES);
  SendEntryCommand(entry, ECMD_SAVE);
  EXPECT_EQ(ReadBytes(newPath).substr(0, 7), "JA5NEW ");
  EXPECT_EQ(ReadBytes(addPath).size(), 202u);
}

// Rows 5 and 8 are open for editing when row 5 goes: a removal (no index) turns the first into
// a new-entry dialog and moves the second to row 7; a mark (index) leaves the second at row 8.
TEST_F(RowDialogTest, DeletingARowRenumbersTheOpenDialogsOfItsLog) {
  std::vector<std::string> lines;
  for (int i = 0; i < 10; ++i) lines.push_back(Qso("JA1R" + std::string(1, static_cast<char>('A' + i)) + "X"));
  for (bool indexed : {false, true}) {
    SCOPED_TRACE(indexed);
    StartWithLines(lines, indexed ? kIndexFlags : kPlainFlags);
    HWND five = OpenRow(LIST_BASE, 5);
    HWND eight = OpenRow(LIST_BASE, 8);
    SelectItem(LIST_BASE, 5);
    QueueMessageBoxAnswer(IDYES);
    DeleteInShownList();
    EXPECT_EQ(FindEntryDialog(five)->kind, ENTRY_NEW);
    EXPECT_EQ(FindEntryDialog(eight)->kind, ENTRY_EDIT);
    EXPECT_EQ(FindEntryDialog(eight)->row, indexed ? 8u : 7u);
    EndRun();
  }
}

TEST_F(RowDialogTest, OpeningTheSameCallAgainReusesItsDialogWithTheNewList) {
  StartWithLines({Qso("JA1AAA", "040101"), Qso("JA1BBB"), Qso("JA1AAA", "040303")}, kIndexFlags);
  HWND first = OpenRow(LIST_BASE, 0);
  HWND again = OpenRow(LIST_BASE, 2);
  EXPECT_EQ(first, again);
  EXPECT_EQ(FindEntryDialog(again)->row, 2u);
  EXPECT_EQ(Field(again, 3), "040303");
  ASSERT_EQ(SearchCallHistory(nullptr, HISTORY_EXACT, "JA1AAA"), 0);
  OpenRow(LIST_HISTORY, 0);
  EXPECT_EQ(FindEntryDialog(again)->list, FindLogList(LIST_HISTORY));
  EXPECT_EQ(FindEntryDialog(again)->listItem, 0);
}

TEST_F(RowDialogTest, EditsNotYetWrittenAreNotDroppedUnasked) {
  StartWithLines({Qso("JA1AAA", "040101"), Qso("JA1BBB"), Qso("JA1AAA", "040303")}, kIndexFlags);
  const std::string before = ReadBytes(logPath_);

  // Untouched: Esc closes without a word.
  HWND dialog = OpenRow(LIST_BASE, 0);
  Keys({"Esc"});
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_TRUE(RecordedMessageBoxes().empty());

  // Changed: Esc asks; No keeps the dialog and the edit, Yes closes it and writes nothing.
  dialog = OpenRow(LIST_BASE, 0);
  SetEntryField(dialog, 12, u"Jiro");
  QueueMessageBoxAnswer(IDNO);
  Keys({"Esc"});
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  ASSERT_TRUE(IsWindow(dialog));
  EXPECT_EQ(Field(dialog, 12), "Jiro");

  // Another row of the same call asks before it takes the dialog; No keeps the edit.
  QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(OpenRow(LIST_BASE, 2), dialog);
  EXPECT_EQ(RecordedMessageBoxes().size(), 2u);
  EXPECT_EQ(FindEntryDialog(dialog)->row, 0u);
  EXPECT_EQ(Field(dialog, 12), "Jiro");
  // The same row again only brings it up.
  EXPECT_EQ(OpenRow(LIST_BASE, 0), dialog);
  EXPECT_EQ(RecordedMessageBoxes().size(), 2u);
  EXPECT_EQ(Field(dialog, 12), "Jiro");
  // Yes lets the other row in.
  QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(OpenRow(LIST_BASE, 2), dialog);
  EXPECT_EQ(FindEntryDialog(dialog)->row, 2u);
  EXPECT_EQ(Field(dialog, 3), "040303");

  SetEntryField(dialog, 12, u"Saburo");
  QueueMessageBoxAnswer(IDYES);
  Keys({"Esc"});
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(ReadBytes(logPath_), before);
}

}  // namespace
}  // namespace zelb::test
