// "Log File整理" from the menu: dialog 144, the confirmations, which logs are compacted, and the
// lists, entry dialogs and index that follow.
#include "shell/reorganise.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "shell/entry_dialogs.h"
#include "shell/shell_probe.h"
#include "storage/callsign_index.h"
#include "storage/index_file.h"

namespace zelb {
namespace {

using test::HamlogLine;
using test::ReadBytes;
using test::ShellTest;

const std::vector<std::string> kBaseLines = {HamlogLine("JA1AAA"), HamlogLine("JA1BBB", 'D'), HamlogLine("JA1CCC"),
                                             HamlogLine("JA1DDD", 'U'), HamlogLine("JA1EEE")};
const std::string kBaseAfter = HamlogLine("JA1AAA") + HamlogLine("JA1CCC") + HamlogLine("JA1DDD") + HamlogLine("JA1EEE");
const std::string kAddBefore = HamlogLine("JR2AAA") + HamlogLine("JR2BBB", 'D');
const std::string kAddAfter = HamlogLine("JR2AAA");

// The rows the index finds for a call, sorted.
std::vector<int32_t> Rows(RowList* list) {
  std::vector<int32_t> rows;
  for (const RowList* block = list; block != nullptr; block = block->next) {
    rows.insert(rows.end(), block->rows, block->rows + block->count);
  }
  FreeRowList(list);
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line;
  return bytes;
}

class ReorganiseTest : public ShellTest {
 protected:
  // The program on the base log above, with the add log above open.
  void StartBoth(uint32_t winFlag) {
    StartWithLines(kBaseLines, winFlag);
    test::WriteBytes(addPath_, kAddBefore);
    AddLogCommand(IDM_OPEN_ADD_LOG, addPath_);
    ASSERT_NE(FindLogList(LIST_ADD), nullptr);
    ClearRecordedMessageBoxes();
  }
  // The menu command with the dialog's boxes set as given and `button` pressed.
  void Reorganise(bool base, bool add, bool forced, int button = IDC_OK) {
    test::Command(IDM_REORGANISE);
    AddIdleStep([=, this] {
      HWND dialog = GetActiveWindow();
      opened_ = {test::Utf8(GetWindowText(dialog)), IsDlgButtonChecked(dialog, IDC_REORGANISE_BASE),
                 IsDlgButtonChecked(dialog, IDC_REORGANISE_ADD), IsDlgButtonChecked(dialog, IDC_REORGANISE_FORCED)};
      CheckDlgButton(dialog, IDC_REORGANISE_BASE, base);
      CheckDlgButton(dialog, IDC_REORGANISE_ADD, add);
      CheckDlgButton(dialog, IDC_REORGANISE_FORCED, forced);
      SendDlgItemMessage(dialog, button, BM_CLICK);
    });
    Run();
  }
  struct Opened {
    std::string caption;
    bool base = false;
    bool add = false;
    bool forced = false;
    bool operator==(const Opened&) const = default;
  };
  std::string addPath_ = dir_.File("ADD.TXT");
  Opened opened_;
};

TEST_F(ReorganiseTest, TheChoiceAndTheConfirmationsDecideWhichLogsAreCompacted) {
  constexpr int kNoBox = 0;
  struct Case {
    const char* name;
    bool base, add, confirm;
    int button;
    std::vector<int> answers;
    bool baseDone, addDone;
    std::vector<std::string> asked;
  };
  const std::string baseQuestion = "BaseLogFileの整理を行ってもよろしいですか？";
  const std::string addQuestion = "AddLogFileの整理を行ってもよろしいですか？";
  const std::vector<Case> cases = {
      {"base, no confirmation", true, false, false, IDC_OK, {}, true, false, {}},
      {"both, Yes and Yes", true, true, true, IDC_OK, {IDYES, IDYES}, true, true, {baseQuestion, addQuestion}},
      {"No for the base still offers the add log", true, true, true, IDC_OK, {IDNO, IDYES}, false, true,
       {baseQuestion, addQuestion}},
      {"No for the add log", true, true, true, IDC_OK, {IDYES, IDNO}, true, false, {baseQuestion, addQuestion}},
      {"Cancel stops both", true, true, true, IDC_OK, {IDCANCEL}, false, false, {baseQuestion}},
      {"a closed box stops both", true, true, true, IDC_OK, {kNoBox}, false, false, {baseQuestion}},
      {"add only", false, true, true, IDC_OK, {IDYES}, false, true, {addQuestion}},
      {"neither", false, false, true, IDC_OK, {}, false, false, {}},
      {"終了", true, true, true, IDC_CANCEL, {}, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartBoth(c.confirm ? test::kPlainFlags | WF_CONFIRM_UPDATE : test::kPlainFlags & ~WF_CONFIRM_UPDATE);
    for (int answer : c.answers) QueueMessageBoxAnswer(answer == kNoBox ? IDCANCEL : answer);
    Reorganise(c.base, c.add, false, c.button);
    EXPECT_EQ(opened_, (Opened{"データ整理", true, false, false}));
    std::vector<std::string> asked;
    for (const MessageBoxRecord& box : RecordedMessageBoxes()) {
      asked.push_back(test::Utf8(box.text));
      EXPECT_EQ(box.caption, u"DATAの整理");
      EXPECT_EQ(box.owner, MainWindow());
      EXPECT_EQ(box.type & 0xF, MB_YESNOCANCEL);
    }
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(ReadBytes(logPath_), c.baseDone ? kBaseAfter : Joined(kBaseLines));
    EXPECT_EQ(ReadBytes(addPath_), c.addDone ? kAddAfter : kAddBefore);
    EXPECT_EQ(test::ItemCount(LIST_BASE), c.baseDone ? 4 : 5);
    EXPECT_EQ(test::ItemCount(LIST_ADD), c.addDone ? 1 : 2);
    EndRun();
  }
}

// The five-record base log with an index: four plain records, 808 bytes, and an index whose
// own search finds each call at its new row; open edit dialogs follow their records.
TEST_F(ReorganiseTest, TheIndexAndTheOpenRowDialogsFollowTheMovedRows) {
  StartWithLines(kBaseLines, (test::kPlainFlags | WF_USE_INDEX) & ~WF_CONFIRM_UPDATE);
  LogFile* log = GetSettings().BaseLog;
  ASSERT_TRUE(HasIndex(log));
  LogList* base = FindLogList(LIST_BASE);
  HWND dialogs[2] = {};
  for (int i = 0; i < 2; ++i) {
    QsoRecord record;
    ASSERT_EQ(GetRecord(log, i == 0 ? 1 : 3, &record), 0);  // the deleted JA1BBB and JA1DDD
    ASSERT_EQ(OpenRecordDialog(MainWindow(), ENTRY_EDIT, record, base, -1), 0);
    dialogs[i] = FirstEntryDialog()->window;
  }
  Reorganise(true, false, false);
  EXPECT_EQ(ReadBytes(logPath_), kBaseAfter);
  EXPECT_EQ(ReadBytes(logPath_).size(), 808u);
  ASSERT_TRUE(HasIndex(log));
  for (const auto& [call, row] : {std::pair{"JA1AAA", 0}, {"JA1CCC", 1}, {"JA1DDD", 2}, {"JA1EEE", 3}}) {
    EXPECT_EQ(Rows(FindCallSign(log, call)), std::vector<int32_t>{row}) << call;
  }
  EXPECT_TRUE(Rows(FindCallSign(log, "JA1BBB")).empty());
  const EntryDialogInfo* dropped = FindEntryDialog(dialogs[0]);
  const EntryDialogInfo* moved = FindEntryDialog(dialogs[1]);
  ASSERT_NE(dropped, nullptr);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(dropped->kind & (ENTRY_EDIT | ENTRY_NEW), ENTRY_NEW);
  EXPECT_EQ(moved->kind & (ENTRY_EDIT | ENTRY_NEW), ENTRY_EDIT);
  EXPECT_EQ(moved->row, 2u);
  EXPECT_EQ(test::ItemCount(LIST_BASE), 4);
  EXPECT_TRUE(test::MessageCodes().empty());
}

// A log without deleted rows and marks is left alone unless forced; 'I' and 'U' marks alone are
// cleared in place: the rows, and the index, stay.
TEST_F(ReorganiseTest, OnlyWhatNeedsWritingIsWritten) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    bool forced;
    bool written;
  };
  const std::vector<Case> cases = {
      {"plain", {HamlogLine("JA1AAA"), HamlogLine("JA1BBB")}, false, false},
      {"plain, forced", {HamlogLine("JA1AAA"), HamlogLine("JA1BBB")}, true, true},
      {"marks only", {HamlogLine("JA1AAA", 'I'), HamlogLine("JA1BBB", 'U')}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartWithLines(c.lines, (test::kPlainFlags | WF_USE_INDEX) & ~WF_CONFIRM_UPDATE);
    constexpr uint64_t kOldTime = 130000000000000000;
    ASSERT_TRUE(SetPathLastWriteTime(test::Utf16(logPath_), kOldTime));
    RecountRecords(GetSettings().BaseLog);
    // Our own stamp of the file, as if we had left it at that time.
    GetSettings().BaseLog->knownWriteTime = kOldTime;
    Reorganise(true, false, c.forced);
    uint64_t time = 0;
    ASSERT_TRUE(PathLastWriteTime(test::Utf16(logPath_), &time));
    EXPECT_EQ(time != kOldTime, c.written);
    EXPECT_EQ(ReadBytes(logPath_), HamlogLine("JA1AAA") + HamlogLine("JA1BBB"));
    EXPECT_EQ(Rows(FindCallSign(GetSettings().BaseLog, "JA1BBB")), std::vector<int32_t>{1});
    EXPECT_TRUE(test::MessageCodes().empty());
    EndRun();
  }
}

// A log another program changed is not reorganised from what we knew of it.
TEST_F(ReorganiseTest, ALogChangedByAnotherProgramIsLeftWithMessage17) {
  StartWithLines(kBaseLines, test::kPlainFlags & ~WF_CONFIRM_UPDATE);
  const std::string theirs = Joined(kBaseLines) + HamlogLine("JA9ZZZ");
  test::WriteBytes(logPath_, theirs);
  Reorganise(true, false, false);
  EXPECT_EQ(ReadBytes(logPath_), theirs);
  EXPECT_EQ(test::MessageCodes(), std::vector<int>{17});
  EXPECT_EQ(test::ItemCount(LIST_BASE), 6);  // the list shows the rows the file has now
}

TEST_F(ReorganiseTest, ANullListIsNothingToDo) { EXPECT_EQ(ReorganiseLog(nullptr, true), 0); }

}  // namespace
}  // namespace zelb
