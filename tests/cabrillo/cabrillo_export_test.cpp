/*
 * Builds a log file of fixed-width records and a contest file, runs the Cabrillo export, and
 * checks the result in three ways. It compares the written text byte for byte and runs it through
 * the checker. It also checks that a bad record or a failed contest file or write shows exactly
 * one message box and leaves no new output.
 */
#include "cabrillo/cabrillo_export.h"

#include <gtest/gtest.h>

#include "cabrillo/cabrillo_record.h"
#include "cabrillo_checker.h"
#include "diag/messages.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "storage/log_file.h"
#include "support/test_support.h"

namespace zelb {
namespace {

// One record's fields as text; `mark` is written into the record's mark byte, and 'D' is used
// below for a deleted contact.
struct Contact {
  std::string call, portable, date, time, freq, mode, remarks2;
  char mark = '\r';
};

// Starts from a record of spaces, so an empty field stays blank, and each text overwrites its own
// length at the field's offset while the record length never changes.
std::string Line(const Contact& c) {
  std::string line(kRecordBytes, ' ');
  auto put = [&line](FieldSpan field, const std::string& text) { line.replace(field.offset, text.size(), text); };
  put(FIELD_CALL, c.call);
  put(FIELD_PCALL, c.portable);
  put(FIELD_DATE, c.date);
  put(FIELD_TIME, c.time);
  put(FIELD_FREQ, c.freq);
  put(FIELD_MODE, c.mode);
  put(FIELD_REMARKS2, c.remarks2);
  line[kMarkOffset] = c.mark;
  line[kLineEndOffset] = '\n';
  return line;
}

// A contest definition of two lines ended by a blank line, then the [CABRILLO] header section the
// exporter copies.
constexpr char kContestFile[] =
    "TITLE \"ALL JA1\"\r\n"
    "ECAL FOCUS; FSER EXEC\r\n"
    "\r\n"
    "[CABRILLO]\r\n"
    "CALLSIGN: JA1ZLO\r\n"
    "CONTEST: JA1-ALL\r\n"
    "CATEGORY-OPERATOR: SINGLE-OP\r\n";

class CabrilloExportTest : public testing::Test {
 protected:
  void SetUp() override { ClearRecordedMessageBoxes(); }
  void TearDown() override {
    if (log_ != nullptr) CloseLogFile(log_);
  }
  // Writes the records and the contest file afresh on every call and opens the log; the fixture's
  // TearDown closes it.
  void MakeLog(const std::vector<Contact>& contacts) {
    std::string bytes;
    for (const Contact& c : contacts) bytes += Line(c);
    test::WriteBytes(dir_.File("ADD.TXT"), bytes);
    test::WriteBytes(dir_.File("ALLJA1.ZBC"), kContestFile);
    log_ = OpenLogFile(dir_.WideFile("ADD.TXT"));
    ASSERT_NE(log_, nullptr);
  }
  // Replace lets the export overwrite an existing JA1ZLO.log.
  int Export(CabrilloExportSummary* summary) {
    return ExportCabrillo(dir_.WideFile("ALLJA1.ZBC"), log_, dir_.WideFile("JA1ZLO.log"),
                          {{}, ExistingOutput::Replace}, summary);
  }

  test::TempDir dir_;
  LogFile* log_ = nullptr;
};

TEST_F(CabrilloExportTest, WritesTheContestContactsInUtcTimeOrder) {
  MakeLog({
      {"JA7QEP", "", "261214", "1023J", "7.041", "CW", "599 10H => 599 1001"},
      {"JA1ABC", "", "261214", "1000J", "7", "CW", ""},  // a rag-chew, not a contest contact
      {"JA1XYZ", "1", "261214", "0105U", "144", "FM", "59 10H => 59 100110M"},
      {"JH1AAA", "", "261213", "0900J", "1.9", "SSB", "59 10H => 59 12P", 'D'},  // deleted
      {"JR1BBB", "", "261214", "0959J", "430", "SSB", "59 10H => 59 13L"},  // 00:59 UTC
      {"JA2CCC", "", "270101", "0830J", "1200", "FT8", "-10 10H => -12 2001L"},  // 2026-12-31 UTC
  });
  CabrilloExportSummary summary;
  ASSERT_EQ(Export(&summary), 0);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  EXPECT_EQ(summary.written, 4u);
  EXPECT_EQ(summary.leftOut, 2u);
  const std::string text = test::ReadBytes(dir_.File("JA1ZLO.log"));
  EXPECT_EQ(text,
            "START-OF-LOG: 3.0\r\n"
            "CREATED-BY: ZelbCE for Linux\r\n"
            "CALLSIGN: JA1ZLO\r\n"
            "CONTEST: JA1-ALL\r\n"
            "CATEGORY-OPERATOR: SINGLE-OP\r\n"
            "QSO:   432 PH 2026-12-14 0059 JA1ZLO        59  10H    JR1BBB        59  13L\r\n"
            "QSO:   144 FM 2026-12-14 0105 JA1ZLO        59  10H    JA1XYZ/1      59  100110M\r\n"
            "QSO:  7041 CW 2026-12-14 0123 JA1ZLO        599 10H    JA7QEP        599 1001\r\n"
            "QSO:  1.2G DG 2026-12-31 2330 JA1ZLO        -10 10H    JA2CCC        -12 2001L\r\n"
            "END-OF-LOG:\r\n")
      << text;
  EXPECT_TRUE(testing_cabrillo::CheckCabrilloLog(text).empty());
}

TEST_F(CabrilloExportTest, AContactThatCannotBeWrittenStopsTheExportAndKeepsTheOldFile) {
  struct Case {
    Contact contact;
    CabrilloRecordFault fault;
  } cases[] = {
      {{"JA7QEP", "", "261214", "1023J", "", "CW", "599 10H => 599 1001"}, CabrilloRecordFault::NoBand},
      {{"JA7QEP", "", "261214", "1023J", "7.6", "CW", "599 10H => 599 1001"}, CabrilloRecordFault::NoBand},
      {{"JA7QEP", "", "261214", "1023J", "7", "", "599 10H => 599 1001"}, CabrilloRecordFault::NoMode},
      {{"JA7QEP", "", "261314", "1023J", "7", "CW", "599 10H => 599 1001"}, CabrilloRecordFault::BadMoment},
      {{"JA7QEP", "", "261214", "2560J", "7", "CW", "599 10H => 599 1001"}, CabrilloRecordFault::BadMoment},
      {{"ja7qep", "", "261214", "1023J", "7", "CW", "599 10H => 599 1001"}, CabrilloRecordFault::BadCall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contact.freq + "/" + c.contact.mode + "/" + c.contact.date + c.contact.time + "/" + c.contact.call);
    // Closes the previous case's log and clears log_, so that TearDown at the end never closes the
    // same log twice.
    TearDown();
    log_ = nullptr;
    ClearRecordedMessageBoxes();
    MakeLog({{"JA1ABC", "", "261214", "1000J", "7", "CW", "599 10H => 599 1001"}, c.contact});
    test::WriteBytes(dir_.File("JA1ZLO.log"), "the old log\n");
    CabrilloExportSummary summary;
    EXPECT_EQ(Export(&summary), -1);
    ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
    const std::string text = test::Utf8(RecordedMessageBoxes()[0].text);
    EXPECT_NE(text.find("2行目"), std::string::npos) << text;
    EXPECT_NE(text.find(test::Utf8(CabrilloRecordFaultText(c.fault))), std::string::npos) << text;
    EXPECT_EQ(test::ReadBytes(dir_.File("JA1ZLO.log")), "the old log\n");
  }
}

// The first contest file has no CALLSIGN line, so the header is refused and the box's text names
// the contest file.
TEST_F(CabrilloExportTest, NamesTheContestFileAndTheOutputWhenEitherFails) {
  MakeLog({{"JA7QEP", "", "261214", "1023J", "7", "CW", "599 10H => 599 1001"}});
  test::WriteBytes(dir_.File("ALLJA1.ZBC"), "TITLE \"X\"\r\n\r\n[CABRILLO]\r\nCONTEST: X\r\n");
  CabrilloExportSummary summary;
  EXPECT_EQ(Export(&summary), -1);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_NE(test::Utf8(RecordedMessageBoxes()[0].caption).find("1160"), std::string::npos);
  EXPECT_NE(test::Utf8(RecordedMessageBoxes()[0].text).find("ALLJA1.ZBC"), std::string::npos);

  test::WriteBytes(dir_.File("ALLJA1.ZBC"), kContestFile);
  ClearRecordedMessageBoxes();
  // Every write fails here; the error box must name the output file, and no JA1ZLO.log is left
  // behind because none existed before.
  InjectFileFault({.op = FileOp::Write, .error = ERROR_DISK_FULL, .count = -1, .limit = 10});
  EXPECT_EQ(Export(&summary), -1);
  ClearFileFaults();
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_NE(test::Utf8(RecordedMessageBoxes()[0].text).find("JA1ZLO.log"), std::string::npos);
  EXPECT_FALSE(PathExists(dir_.WideFile("JA1ZLO.log")));
}

}  // namespace
}  // namespace zelb
