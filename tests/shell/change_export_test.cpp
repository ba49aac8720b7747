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
    EXPECT_TRUE(MessageCodes().empty());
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

// A full card: the export stops at the first append that fails, with one message, and the
// records before it stay; it does not go on past the gap.
TEST_F(ChangeExportTest, AFailedAppendEndsTheExport) {
  StartMarked();
  WriteBytes(dir_.File("ADD.TXT"), "");
  AddLogCommand(IDM_OPEN_ADD_LOG, dir_.File("ADD.TXT"));
  InjectFileFault({.op = FileOp::Write, .error = ERROR_DISK_FULL, .count = -1, .pathPart = u"ADD.TXT",
                   .limit = static_cast<int64_t>(2 * kRecordBytes)});
  EXPECT_EQ(Export({}), -1);
  ClearFileFaults();
  EXPECT_EQ(AddLog(), HamlogLine("JA1III") + HamlogLine("JA1UUU"));
  EXPECT_EQ(MessageCodes().size(), 1u);
  EXPECT_EQ(FindLogList(LIST_ADD)->log->recordCount, 2u);
}

}  // namespace
}  // namespace zelb::test
