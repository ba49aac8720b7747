// The ADIF menu items: the file dialogs, where the QSOs go, and the summary box.
#include "shell/adif_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "diag/messages.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/ui/dialog.h"
#include "resources/resources.h"
#include "shell/shell_probe.h"

namespace zelb::test {
namespace {

// Three ADIF records: the first two are complete, and the third has a QSO_DATE whose month is 13.
// An import should add two records and reject one, and the summary names the rejected record by
// its QSO_DATE value.
constexpr char kTwoQsos[] =
    "<call:6>JA1ABC <qso_date:8>20261214 <time_on:4>1230 <band:3>40m <mode:2>CW <eor>\n"
    "<call:5>K1ABC <qso_date:8>20261214 <time_on:4>1300 <band:3>20m <mode:3>FT8 <eor>\n"
    "<call:6>JA2ABC <qso_date:8>20261399 <time_on:4>1300 <eor>\n";

class AdifCommandsTest : public ShellTest {};

TEST_F(AdifCommandsTest, ImportGoesToTheAddLogAndSaysWhatItDid) {
  Start({"JA1OLD"});
  // An empty ADD.TXT is opened as the add log first, so the record count and the file size checked
  // below start from zero.
  WriteBytes(dir_.File("ADD.TXT"), "");
  AddLogCommand(IDM_OPEN_ADD_LOG, dir_.File("ADD.TXT"));
  WriteBytes(dir_.File("in.adi"), kTwoQsos);
  // The recorded boxes are cleared so that MessageCodes holds only what the import itself raises.
  ClearRecordedMessageBoxes();
  // The queued path becomes the open-file dialog's answer, so the import needs no user input.
  QueueFileDialogAnswer(Utf16(dir_.File("in.adi")));
  EXPECT_EQ(ImportAdifCommand(MainWindow()), 0);
  EXPECT_EQ(FindLogList(LIST_ADD)->log->recordCount, 2u);
  // Each accepted QSO is appended as one fixed-size record, so two imports make the file exactly 2
  // × kRecordBytes.
  EXPECT_EQ(ReadBytes(dir_.File("ADD.TXT")).size(), 2 * kRecordBytes);
  ASSERT_EQ(MessageCodes(), std::vector<int>{MSG_ADIF_IMPORTED});
  const std::string text = Utf8(RecordedMessageBoxes()[0].text);
  // The summary gives the added, duplicate and rejected counts, then the rejected record's byte
  // position and its bad field.
  EXPECT_NE(text.find("追加 2件、重複 0件、拒否 1件: 162 バイト目: QSO_DATE 20261399"), std::string::npos) << text;
  EndRun();
}

TEST_F(AdifCommandsTest, ExportOfTheBaseLogAsksForTheMarkedOnes) {
  StartWithLines({HamlogLine("JA1AAA", MARK_PLAIN), HamlogLine("JA1III", MARK_ADDED)});
  ClearRecordedMessageBoxes();
  // Yes to the question limits the export to marked records, so only the MARK_ADDED line JA1III
  // reaches the file and plain JA1AAA must not.
  QueueMessageBoxAnswer(IDYES);
  QueueFileDialogAnswer(Utf16(dir_.File("out.adi")));
  EXPECT_EQ(ExportAdifCommand(MainWindow()), 0);
  const std::string adi = ReadBytes(dir_.File("out.adi"));
  EXPECT_NE(adi.find("<CALL:6>JA1III"), std::string::npos);
  EXPECT_EQ(adi.find("JA1AAA"), std::string::npos);
  ASSERT_EQ(RecordedFileDialogs().size(), 1u);
  EXPECT_EQ(RecordedFileDialogs()[0].defaultExtension, u"adi");
  EXPECT_EQ(MessageCodes(), std::vector<int>{MSG_ADIF_EXPORTED});
  EndRun();
}

TEST_F(AdifCommandsTest, CancelledDialogsWriteNothing) {
  Start({"JA1OLD"});
  ClearRecordedMessageBoxes();
  // The first export is stopped at the question itself.
  QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(ExportAdifCommand(MainWindow()), 0);
  QueueMessageBoxAnswer(IDNO);
  // No is answered here, so the export goes on to a file dialog that finds no queued answer and
  // counts as cancelled. The import after it gets no answer either.
  EXPECT_EQ(ExportAdifCommand(MainWindow()), 0);  // no file dialog answer queued: cancelled
  EXPECT_EQ(ImportAdifCommand(MainWindow()), 0);
  EXPECT_FALSE(PathExists(dir_.WideFile("BACKUP.adi")));
  EndRun();
}

}  // namespace
}  // namespace zelb::test
