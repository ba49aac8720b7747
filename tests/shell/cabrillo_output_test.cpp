// The menu's Cabrillo output: which files it takes, what it suggests, and what it says.
#include "shell/cabrillo_output.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/dialog.h"
#include "resources/resources.h"
#include "shell/settings.h"
#include "shell/shell_probe.h"

namespace zelb::test {
namespace {

// Builds a base-log line dated 261214 with CW mode and a frequency field that starts with 7. The
// given text is written over the start of REMARKS2, and the Cabrillo output reads the sent and
// received exchange from there.
std::string ContestLine(const std::string& call, const std::string& remarks2) {
  std::string line = HamlogLine(call, MARK_PLAIN, "261214");
  // Only the first byte of FREQ is replaced; the Cabrillo line below shows it as 7000.
  line.replace(FIELD_FREQ.offset, 1, "7");
  line.replace(FIELD_MODE.offset, 2, "CW");
  line.replace(FIELD_REMARKS2.offset, remarks2.size(), remarks2);
  return line;
}

class CabrilloOutputTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // Each test starts with base log JA1AAA and an add log of one contest line plus one plain
    // JA1BBB line. The contest file has a [CABRILLO] section that sets CALLSIGN to JA1ZLO.
    Start({"JA1AAA"});
    WriteBytes(dir_.File("ADD.TXT"), ContestLine("JA7QEP", "599 10H => 599 1001") + HamlogLine("JA1BBB"));
    WriteBytes(dir_.File("ALLJA1.ZBC"), "TITLE \"ALL JA1\"\r\n\r\n[CABRILLO]\r\nCALLSIGN: JA1ZLO\r\n");
  }
};

TEST_F(CabrilloOutputTest, WritesTheAddLogsContestContactsWhereTheUserSays) {
  // With the contest file already set and the add log already open, the save dialog is the only
  // one raised.
  GetSettings().Contest = Utf16(dir_.File("ALLJA1.ZBC"));
  AddLogCommand(IDM_OPEN_ADD_LOG, dir_.File("ADD.TXT"));
  ClearRecordedFileDialogs();
  QueueFileDialogAnswer(Utf16(dir_.File("entry.log")));
  EXPECT_EQ(WriteCabrilloLog(MainWindow()), 0);
  ASSERT_EQ(RecordedFileDialogs().size(), 1u);
  // The suggested name takes the contest file's stem with a .log extension in the same directory;
  // the answer then picks entry.log instead.
  EXPECT_EQ(RecordedFileDialogs()[0].fileName, Utf16(dir_.File("ALLJA1.log"))) << "named after the contest";
  const std::string text = ReadBytes(dir_.File("entry.log"));
  // The expected line is 7000 CW, the date expanded from 261214, JA1ZLO from the contest file, and
  // then the two halves of REMARKS2 split at "=>".
  EXPECT_NE(text.find("QSO:  7000 CW 2026-12-14 0334 JA1ZLO        599 10H    JA7QEP        599 1001\r\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(MessageCodes(), std::vector<int>{1162});
  EndRun();
}

TEST_F(CabrilloOutputTest, AsksForTheContestFileAndTheAddLogWhenNoneIsSet) {
  GetSettings().Contest.clear();
  ClearRecordedFileDialogs();
  QueueFileDialogAnswer(Utf16(dir_.File("ALLJA1.ZBC")));
  // With no contest set, three dialogs come in order: the contest file, the add log, then the save
  // path.
  QueueFileDialogAnswer(Utf16(dir_.File("ADD.TXT")));
  QueueFileDialogAnswer(Utf16(dir_.File("entry.log")));
  EXPECT_EQ(WriteCabrilloLog(MainWindow()), 0);
  EXPECT_EQ(RecordedFileDialogs().size(), 3u);
  EXPECT_NE(ReadBytes(dir_.File("entry.log")).find("JA7QEP"), std::string::npos);

  // Cancelled at the save dialog: nothing written, nothing said.
  ClearRecordedMessageBoxes();
  ClearRecordedFileDialogs();
  // Only the contest file is answered. The next dialog finds no queued answer and counts as
  // cancelled, so the command returns -1.
  QueueFileDialogAnswer(Utf16(dir_.File("ALLJA1.ZBC")));
  EXPECT_EQ(WriteCabrilloLog(MainWindow()), -1);
  // ALLJA1.log is the name the save dialog would suggest, and it must not exist after the cancel.
  EXPECT_FALSE(PathExists(Utf16(dir_.File("ALLJA1.log"))));
  EXPECT_TRUE(MessageCodes().empty());
  EndRun();
}

}  // namespace
}  // namespace zelb::test
