// The change export: which of the base log's marked records reach the add log, unmarked and in
// order; when an add log is asked for; and a failed append that ends the export.
#include "shell/change_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/ui/dialog.h"
#include "resources/resources.h"
#include "shell/shell_probe.h"

namespace zelb::test {
namespace {

class ChangeExportTest : public ShellTest {
 protected:
  // A base log of one record per mark, and nothing else.
  void StartMarked() {
    StartWithLines({HamlogLine("JA1AAA", MARK_PLAIN), HamlogLine("JA1III", MARK_ADDED),
                    HamlogLine("JA1UUU", MARK_UPDATED), HamlogLine("JA1DDD", MARK_DELETED),
                    HamlogLine("JA2III", MARK_ADDED)});
  }

  // Runs the export with the boxes in `unchecked` cleared and `closeKey` pressed.
  int Export(std::vector<int> unchecked, const char* closeKey = "Enter") {
    AddIdleStep([unchecked, closeKey] {
      HWND dialog = GetActiveWindow();
      EXPECT_EQ(GetWindowText(dialog), u"データ出力");
      for (int box : {IDC_EXPORT_ADDED, IDC_EXPORT_UPDATED, IDC_EXPORT_DELETED}) {
        EXPECT_TRUE(IsDlgButtonChecked(dialog, box)) << "every box starts checked";
      }
      for (int box : unchecked) CheckDlgButton(dialog, box, false);
      PressKey(closeKey);
    });
    const int result = ExportChanges(MainWindow());
    EXPECT_EQ(PendingIdleSteps(), 0u);
    return result;
  }

  std::string AddLog() const { return ReadBytes(dir_.File("ADD.TXT")); }
};

TEST_F(ChangeExportTest, MarkedRecordsArriveUnmarkedInTheBaseLogsOrder) {
  const struct {
    const char* name;
    std::vector<int> unchecked;
    const char* closeKey;
    int result;
    std::vector<std::string> calls;  // what the add log then holds after its first record
  } cases[] = {
      {"all marks", {}, "Enter", 0, {"JA1III", "JA1UUU", "JA1DDD", "JA2III"}},
      {"deleted only", {IDC_EXPORT_ADDED, IDC_EXPORT_UPDATED}, "Enter", 0, {"JA1DDD"}},
      {"nothing checked", {IDC_EXPORT_ADDED, IDC_EXPORT_UPDATED, IDC_EXPORT_DELETED}, "Enter", 0, {}},
      {"cancelled", {}, "Esc", -1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartMarked();
    const std::string base = ReadBytes(logPath_);
    const std::string first = HamlogLine("JE1OLD");
    WriteBytes(dir_.File("ADD.TXT"), first);
    AddLogCommand(IDM_OPEN_ADD_LOG, dir_.File("ADD.TXT"));
    ClearRecordedFileDialogs();
    EXPECT_EQ(Export(c.unchecked, c.closeKey), c.result);
    std::string expected = first;
    for (const std::string& call : c.calls) expected += HamlogLine(call, MARK_PLAIN);
    EXPECT_EQ(AddLog(), expected);
    EXPECT_EQ(ReadBytes(logPath_), base) << "the base log keeps its marks";
    EXPECT_TRUE(RecordedFileDialogs().empty()) << "an open add log is used";
    EXPECT_EQ(FindLogList(LIST_ADD)->log->recordCount, expected.size() / kRecordBytes);
    EXPECT_EQ(MessageCodes(), c.result == 0 ? std::vector<int>{1170} : std::vector<int>{}) << "the summary";
    EndRun();
  }
}

// Nothing selected: no add log is asked for. Something selected: the add log is asked for once,
// and a cancelled file dialog writes nothing.
TEST_F(ChangeExportTest, AnAddLogIsAskedForOnlyWhenARecordGoesThere) {
  StartWithLines({HamlogLine("JA1AAA"), HamlogLine("JA1BBB")});
  EXPECT_EQ(Export({}), 0);
  EXPECT_TRUE(RecordedFileDialogs().empty());
  EndRun();

  StartMarked();
  EXPECT_EQ(Export({}), -1) << "no answer queued: the file dialog is cancelled";
  EXPECT_EQ(RecordedFileDialogs().size(), 1u);
  EXPECT_EQ(FindLogList(LIST_ADD), nullptr);
  ClearRecordedFileDialogs();
  QueueFileDialogAnswer(dir_.WideFile("NEW.TXT"));
  EXPECT_EQ(Export({}), 0);
  EXPECT_EQ(RecordedFileDialogs().size(), 1u);
  EXPECT_EQ(ReadBytes(dir_.File("NEW.TXT")), HamlogLine("JA1III") + HamlogLine("JA1UUU") + HamlogLine("JA1DDD") +
                                                 HamlogLine("JA2III"));
}

// A full card: the export is one append, so a failure part way leaves the add log as it was,
// with one message, and nothing of it reaches the desktop with gaps.
TEST_F(ChangeExportTest, AFailedAppendLeavesTheAddLogAsItWas) {
  StartMarked();
  WriteBytes(dir_.File("ADD.TXT"), "");
  AddLogCommand(IDM_OPEN_ADD_LOG, dir_.File("ADD.TXT"));
  InjectFileFault({.op = FileOp::Write, .error = ERROR_DISK_FULL, .count = -1, .pathPart = u"ADD.TXT",
                   .limit = static_cast<int64_t>(2 * kRecordBytes)});
  EXPECT_EQ(Export({}), -1);
  ClearFileFaults();
  EXPECT_EQ(AddLog(), "");
  EXPECT_EQ(MessageCodes(), std::vector<int>{5});
  EXPECT_EQ(FindLogList(LIST_ADD)->log->recordCount, 0u);
  EXPECT_FALSE(PathExists(dir_.WideFile(".ADD.TXT.append")));
}

// Run again, after a run that went through or one that a kill cut off (the add log holding the
// first of its records), the export copies only what the add log does not hold yet, field for
// field whatever the mark, and says how many it copied and how many it left.
TEST_F(ChangeExportTest, RecordsTheAddLogHoldsAreNotCopiedAgain) {
  const std::string all = HamlogLine("JA1III") + HamlogLine("JA1UUU") + HamlogLine("JA1DDD") + HamlogLine("JA2III");
  const struct {
    const char* name;
    std::string addLog;
    std::string after;
    int copied;
    int skipped;
  } cases[] = {
      {"a second run", all, all, 0, 4},
      {"after a run cut off", HamlogLine("JA1III") + HamlogLine("JA1UUU"), all, 2, 2},
      {"the same QSO marked in the add log", HamlogLine("JA1UUU", MARK_UPDATED),
       HamlogLine("JA1UUU", MARK_UPDATED) + HamlogLine("JA1III") + HamlogLine("JA1DDD") + HamlogLine("JA2III"), 3, 1},
      {"another QSO with the call", HamlogLine("JA1III", MARK_PLAIN, "230101"),
       HamlogLine("JA1III", MARK_PLAIN, "230101") + all, 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartMarked();
    WriteBytes(dir_.File("ADD.TXT"), c.addLog);
    AddLogCommand(IDM_OPEN_ADD_LOG, dir_.File("ADD.TXT"));
    ClearRecordedMessageBoxes();
    EXPECT_EQ(Export({}), 0);
    EXPECT_EQ(AddLog(), c.after);
    EXPECT_EQ(MessageCodes(), std::vector<int>{1170});
    const std::u16string expected = u"ベースログの変更" + Utf16(std::to_string(c.copied)) + u"件を追加ログ「" +
                                    dir_.WideFile("ADD.TXT") + u"」にコピーしました。\n追加ログにすでにある" +
                                    Utf16(std::to_string(c.skipped)) + u"件はコピーしていません。";
    EXPECT_NE(RecordedMessageBoxes().back().text.find(expected), std::u16string::npos)
        << Utf8(RecordedMessageBoxes().back().text);
    EndRun();
  }
}

}  // namespace
}  // namespace zelb::test
