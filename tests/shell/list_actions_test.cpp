#include <gtest/gtest.h>

#include "platform/files.h"
#include "shell/call_history.h"
#include "shell/entry_dialogs.h"
#include "shell/shell_probe.h"
#include "storage/callsign_index.h"
#include "storage/index_file.h"
#include "storage/row_list.h"

namespace zelb {
namespace {

using test::Cell;
using test::ShellTest;

const std::vector<std::string> kFive = {"JA1AAA", "JA1BBB", "JA1CCC", "JA1DDD", "JA1EEE"};

// Moves the list's selection with the keys a user would press: Home, then Down `steps` times.
void SelectByKeys(int steps) {
  PressKey("Home");
  for (int i = 0; i < steps; ++i) PressKey("Down");
}

TEST_F(ShellTest, DeleteIsRefusedInTheHistoryAndInAReadOnlyBaseLog) {
  struct Case {
    const char* name;
    uint32_t flags;
    bool history;
    bool byKey;
  };
  const Case cases[] = {
      {"history, Delete key", test::kPlainFlags, true, true},
      {"history, menu", test::kPlainFlags, true, false},
      {"base without update, Delete key", test::kPlainFlags & ~WF_BASE_LOG_UPDATE, false, true},
      {"base without update, menu", test::kPlainFlags & ~WF_BASE_LOG_UPDATE, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Configure(kFive, c.flags);
    ASSERT_EQ(StartProgram(), -1);
    Run();
    const std::string before = test::ReadBytes(logPath_);
    if (c.history) {
      ASSERT_EQ(SearchCallHistory(nullptr, HISTORY_EXACT, "JA1BBB"), 0);
    }
    test::SelectItem(test::ShownListId(), 0);
    ClearRecordedMessageBoxes();
    QueueMessageBoxAnswer(IDYES);  // must not be asked for
    if (c.byKey) PressKey("Delete");
    else test::Command(IDM_DELETE);
    Run();
    EXPECT_EQ(test::MessageCodes(), std::vector<int>{1120});
    ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(test::Utf8(RecordedMessageBoxes()[0].caption), "ZELB1120-E");
    EXPECT_EQ(test::Utf8(RecordedMessageBoxes()[0].text), "ベースログファイルの交信履歴は削除できません");
    EXPECT_EQ(test::ReadBytes(logPath_), before);
    EXPECT_EQ(test::ItemCount(LIST_BASE), 5);
    EndRun();
  }
}

// Without an index the record leaves the file and the later rows move up by one.
TEST_F(ShellTest, DeleteInTheAddLogAsksThenRemovesTheRow) {
  struct Case {
    bool descending;
    const char* key;
    int answer;
    uint32_t deletedRow;  // the row behind item 1
    const char* question;
  };
  const Case cases[] = {
      {false, "Delete", IDYES, 1, "「2行目 JA1BBB」を削除してもよろしいですか？"},
      {true, "Delete", IDYES, 3, "「4行目 JA1DDD」を削除してもよろしいですか？"},
      {false, "Backspace", IDYES, 1, "「2行目 JA1BBB」を削除してもよろしいですか？"},
      {false, "Delete", IDNO, 1, "「2行目 JA1BBB」を削除してもよろしいですか？"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "descending " << c.descending << " " << c.key << " answer " << c.answer);
    Start({"JA1ZZZ"}, test::kPlainFlags | (c.descending ? WF_DESCENDING : 0));
    const std::string addPath = MakeLog("ADD.TXT", kFive);
    AddLogCommand(IDM_OPEN_ADD_LOG, addPath);
    ASSERT_EQ(test::ShownListId(), LIST_ADD);
    SelectByKeys(1);
    QueueMessageBoxAnswer(c.answer);
    PressKey(c.key);
    Run();

    ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
    const MessageBoxRecord& box = RecordedMessageBoxes()[0];
    EXPECT_EQ(test::Utf8(box.text), c.question);
    EXPECT_EQ(test::Utf8(box.caption), "DATAの削除");
    EXPECT_EQ(box.type & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(box.owner, nullptr);

    std::vector<std::string> left = kFive;
    if (c.answer == IDYES) left.erase(left.begin() + c.deletedRow);
    EXPECT_EQ(test::ReadBytes(addPath), test::HamlogFile(left));
    ASSERT_EQ(test::ItemCount(LIST_ADD), static_cast<int>(left.size()));
    // Item 1 shows what is now behind it: "No." 2 and the former row 2 when ascending.
    const uint32_t rowOfItem1 = c.descending ? static_cast<uint32_t>(left.size()) - 2 : 1;
    EXPECT_EQ(Cell(LIST_ADD, 1, COL_ROWID), std::to_string(rowOfItem1 + 1));
    EXPECT_EQ(Cell(LIST_ADD, 1, COL_CALL), left[rowOfItem1]);
    EndRun();
  }
}

// With an index the record is only marked: rows keep their numbers and the key leaves the index.
TEST_F(ShellTest, DeleteInAnIndexedBaseLogMarksTheRecord) {
  Start(kFive, test::kPlainFlags | WF_USE_INDEX);
  LogFile* log = GetSettings().BaseLog;
  ASSERT_TRUE(HasIndex(log));
  SelectByKeys(2);
  Run();  // posted commands go before queued keys
  QueueMessageBoxAnswer(IDYES);
  test::Command(IDM_DELETE);
  Run();
  EXPECT_EQ(RecordedMessageBoxes().size(), 1u);  // the question only
  EXPECT_EQ(test::ItemCount(LIST_BASE), 5);
  EXPECT_EQ(Cell(LIST_BASE, 2, COL_CALL), "*JA1CCC");
  EXPECT_EQ(Cell(LIST_BASE, 3, COL_ROWID), "4");
  EXPECT_EQ(test::ReadBytes(logPath_)[2 * kRecordBytes + kMarkOffset], MARK_DELETED);
  ASSERT_TRUE(HasIndex(log));
  RowList* rows = FindCallSign(log, "JA1CCC");
  EXPECT_EQ(RowListCount(rows), 0u);
  FreeRowList(rows);
  EXPECT_EQ(GetFocus(), FindLogList(LIST_BASE)->window);
}

// A step that fails stops the delete: the log file keeps its bytes and the list its rows.
TEST_F(ShellTest, AFailedDeleteStepLeavesTheLogUnchanged) {
  struct Case {
    const char* name;
    bool indexed;
    const char16_t* failingFile;
  };
  const Case cases[] = {
      {"marking fails", true, u"BACKUP.TXT"},
      {"removal fails", false, u"BACKUP."},  // the new file of the shift, or the rename
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Configure(kFive, test::kPlainFlags | (c.indexed ? WF_USE_INDEX : 0));
    ASSERT_EQ(StartProgram(), -1);
    Run();
    ASSERT_EQ(HasIndex(GetSettings().BaseLog), c.indexed);
    const std::string before = test::ReadBytes(logPath_);
    SelectByKeys(1);
    FileFault fault;
    fault.op = FileOp::Write;
    fault.error = ERROR_WRITE_FAULT;
    fault.count = -1;
    fault.pathPart = c.failingFile;
    InjectFileFault(fault);
    QueueMessageBoxAnswer(IDYES);
    PressKey("Delete");
    Run();
    ClearFileFaults();
    EXPECT_EQ(test::ReadBytes(logPath_), before);
    EXPECT_EQ(test::ItemCount(LIST_BASE), 5);
    EXPECT_EQ(Cell(LIST_BASE, 1, COL_CALL), "JA1BBB");
    EXPECT_GE(RecordedMessageBoxes().size(), 2u);  // the question, then the failure
    if (c.indexed) {
      // The record is still live, so its call must still be found through the index.
      ASSERT_TRUE(HasIndex(GetSettings().BaseLog));
      RowList* rows = FindCallSign(GetSettings().BaseLog, "JA1BBB");
      EXPECT_EQ(RowListCount(rows), 1u);
      FreeRowList(rows);
    }
    EndRun();
  }
}

// The mark reaches the log before the index changes: when the index then cannot be written,
// the QSO is deleted all the same, the user hears once that the index is off, and later
// deletes still only mark, so no row of the log moves under the index the next start builds.
TEST_F(ShellTest, AnIndexLostOnTheWayKeepsDeletesMarking) {
  Configure(kFive, test::kPlainFlags | WF_USE_INDEX);
  ASSERT_EQ(StartProgram(), -1);
  Run();
  SelectByKeys(1);
  FileFault fault;
  fault.op = FileOp::Write;
  fault.error = ERROR_DISK_FULL;
  fault.count = -1;
  fault.pathPart = u".ZBI";
  InjectFileFault(fault);
  QueueMessageBoxAnswer(IDYES);
  PressKey("Delete");
  Run();
  ClearFileFaults();
  EXPECT_EQ(test::ReadBytes(logPath_)[1 * kRecordBytes + kMarkOffset], MARK_DELETED);
  EXPECT_FALSE(HasIndex(GetSettings().BaseLog));
  std::vector<std::u16string> captions;
  for (const auto& box : RecordedMessageBoxes()) captions.push_back(box.caption);
  EXPECT_EQ(captions, (std::vector<std::u16string>{u"DATAの削除", u"ZELB0005-E", u"ZELB0015-W"}));
  EXPECT_NE(RecordedMessageBoxes().back().text.find(u"ディスクがいっぱいです"), std::u16string::npos);

  ClearRecordedMessageBoxes();
  SelectByKeys(2);
  QueueMessageBoxAnswer(IDYES);
  PressKey("Delete");
  Run();
  EXPECT_EQ(test::ReadBytes(logPath_).size(), 5u * kRecordBytes);
  EXPECT_EQ(test::ReadBytes(logPath_)[2 * kRecordBytes + kMarkOffset], MARK_DELETED);
  EXPECT_EQ(RecordedMessageBoxes().size(), 1u);  // the question only: the loss was told once
  EndRun();
}

// A history list names rows of its log. A delete that takes a row out of the file moves every
// later QSO up, so the list must not go on naming the old rows; a delete by marking keeps them.
TEST_F(ShellTest, AHistoryListNeverNamesRowsADeleteMoved) {
  const struct {
    uint32_t flags;
    int historyLeft;
  } cases[] = {
      {test::kPlainFlags | WF_BASE_LOG_UPDATE, 0},
      {test::kPlainFlags | WF_BASE_LOG_UPDATE | WF_USE_INDEX, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.flags);
    Start({"JA1AAA", "JS6FOG", "JA1CCC", "JS6FOG", "JA1EEE"}, c.flags);
    ASSERT_EQ(SearchCallHistory(nullptr, HISTORY_EXACT, "JS6FOG"), 0);
    ASSERT_EQ(test::ItemCount(LIST_HISTORY), 2);
    ShowLogListById(LIST_BASE);
    FocusShownList();
    SelectByKeys(0);
    QueueMessageBoxAnswer(IDYES);
    PressKey("Delete");
    Run();
    ASSERT_EQ(test::ItemCount(LIST_HISTORY), c.historyLeft);
    // Whatever the history list still offers opens the QSO it shows.
    LogList* history = FindLogList(LIST_HISTORY);
    for (int item = 0; item < c.historyLeft; ++item) {
      ListViewItem data;
      data.mask = LVIF_PARAM;
      data.item = item;
      SendMessage(history->window, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&data));
      QsoRecord record;
      ASSERT_EQ(GetRecord(history->log, static_cast<uint32_t>(data.param), &record), 0);
      EXPECT_EQ(std::string(record.bytes, 6), "JS6FOG");
    }
    EndRun();
  }
}

// Enter opens the record behind the selected item: by the row mapping, or a history row's data.
TEST_F(ShellTest, EnterOpensTheRecordBehindTheSelectedItem) {
  Start(kFive, test::kPlainFlags | WF_DESCENDING);
  std::u16string call;
  int64_t row = -1;
  auto capture = [&] {
    HWND dialog = GetActiveWindow();
    const EntryDialogInfo* entry = FindEntryDialog(dialog);
    row = entry != nullptr ? entry->row : -1;
    call = GetDlgItemText(dialog, IDC_ENTRY_CALL);
    PressKey("Esc");
  };
  SelectByKeys(1);
  PressKey("Enter");
  AddIdleStep(capture);
  Run();
  EXPECT_EQ(row, 3);
  EXPECT_EQ(call, u"JA1DDD");

  ASSERT_EQ(SearchCallHistory(nullptr, HISTORY_PREFIX, "JA1"), 0);
  ASSERT_EQ(test::ShownListId(), LIST_HISTORY);
  SetFocus(FindLogList(LIST_HISTORY)->window);
  SelectByKeys(3);
  ListViewItem data;
  data.mask = LVIF_PARAM;
  data.item = 3;
  SendMessage(FindLogList(LIST_HISTORY)->window, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&data));
  ASSERT_GE(data.param, 0);
  ASSERT_LT(data.param, 5);
  PressKey("Enter");
  AddIdleStep(capture);
  Run();
  EXPECT_EQ(call, test::Utf16(kFive[static_cast<size_t>(data.param)]));
  EXPECT_EQ(row, data.param);
}

}  // namespace
}  // namespace zelb
