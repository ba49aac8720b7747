/*
 * Tests three pieces on strings alone, with no files written. The header parser reads the
 * [CABRILLO] section that follows the contest definition. The log formatter lays out the QSO
 * columns, and the exchange splitter cuts remarks at "=>". The shared checker is also tested on a
 * log built to fail, so that its passes mean something.
 */
#include <gtest/gtest.h>

#include "cabrillo/cabrillo_header.h"
#include "cabrillo/cabrillo_log.h"
#include "cabrillo_checker.h"
#include "support/test_support.h"

namespace zelb {
namespace {

// The definition ends at the first blank line; only a section after that point can be the header.
constexpr std::string_view kDefinition =
    "TITLE \"ALL JA1\"\r\n"
    "ECAL FOCUS; FSER EXEC\r\n";

// The CONTEST line before the section header is ignored. The header matches in any case and with
// spaces around it, values are trimmed, and reading stops at the next section. CALLSIGN is kept
// both as a tag, in file order, and in `callsign`.
TEST(CabrilloHeaderTest, ReadsTheSectionAfterTheDefinitionInOrder) {
  std::string file = std::string(kDefinition) +
                     "\r\n"
                     "# anything may stand between the definition and the section\r\n"
                     "CONTEST: NOT-THIS-ONE\r\n"
                     "  [cabrillo]  \r\n"
                     "# the header\r\n"
                     "CONTEST: JA1-ALL\r\n"
                     "\r\n"
                     "CALLSIGN:   JA1ZLO  \r\n"
                     "CATEGORY-OPERATOR: SINGLE-OP\r\n"
                     "[OTHER]\r\n"
                     "CLUB: ignored\r\n";
  CabrilloHeaderError error;
  auto header = ParseCabrilloHeader(file, &error);
  ASSERT_TRUE(header.has_value());
  EXPECT_EQ(header->callsign, "JA1ZLO");
  ASSERT_EQ(header->tags.size(), 3u);
  EXPECT_EQ(header->tags[0].tag, "CONTEST");
  EXPECT_EQ(header->tags[0].value, "JA1-ALL");
  EXPECT_EQ(header->tags[1].value, "JA1ZLO");
  EXPECT_EQ(header->tags[2].tag, "CATEGORY-OPERATOR");
}

// A line of 0 means the fault belongs to no single line, such as a missing section or a CALLSIGN
// line that never appears.
TEST(CabrilloHeaderTest, RefusesWithTheLineAndTheReason) {
  struct Case {
    const char* section;  // after the definition and its blank line
    CabrilloHeaderFault fault;
    int line;             // the definition takes lines 1 and 2, the blank line 3
  } cases[] = {
      {"", CabrilloHeaderFault::NoSection, 0},
      {"CALLSIGN: JA1ZLO\n", CabrilloHeaderFault::NoSection, 0},
      {"[CABRILLO]\nCONTEST: X\n", CabrilloHeaderFault::NoCallsign, 0},
      {"[CABRILLO]\nCALLSIGN:\n", CabrilloHeaderFault::NoCallsign, 5},
      {"[CABRILLO]\nCALLSIGN: A\nCALLSIGN: B\n", CabrilloHeaderFault::SecondCallsign, 6},
      {"[CABRILLO]\nCALLSIGN A\n", CabrilloHeaderFault::NotATag, 5},
      {"[CABRILLO]\ncallsign: A\n", CabrilloHeaderFault::NotATag, 5},
      {"[CABRILLO]\nCALLSIGN: A\nNAME: \x93\x63\x92\x86\n", CabrilloHeaderFault::NotAscii, 6},
      {"[CABRILLO]\nCALLSIGN: A\nQSO: 7000 CW\n", CabrilloHeaderFault::ExportersLine, 6},
      {"[CABRILLO]\nEND-OF-LOG:\n", CabrilloHeaderFault::ExportersLine, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    CabrilloHeaderError error;
    EXPECT_FALSE(ParseCabrilloHeader(std::string(kDefinition) + "\r\n" + c.section, &error).has_value());
    EXPECT_EQ(error.fault, c.fault);
    EXPECT_EQ(error.line, c.line);
    EXPECT_FALSE(CabrilloHeaderFaultText(c.fault).empty());
  }
  // A section before the definition's end belongs to the definition and is not read.
  CabrilloHeaderError error;
  // Without the definition's blank line, the section counts as part of the definition, so no
  // header is found.
  EXPECT_FALSE(ParseCabrilloHeader("[CABRILLO]\nCALLSIGN: A\n", &error).has_value());
  EXPECT_EQ(error.fault, CabrilloHeaderFault::NoSection);
  // A SOAPBOX value of 1100 bytes makes its line too long even though the tag is valid.
  std::string longLine = std::string(kDefinition) + "\n[CABRILLO]\nCALLSIGN: A\nSOAPBOX: " + std::string(1100, 'x');
  EXPECT_FALSE(ParseCabrilloHeader(longLine, &error).has_value());
  EXPECT_EQ(error.fault, CabrilloHeaderFault::LineTooLong);
}

// The frequency is right-aligned in five columns, and each call is padded to 13 columns plus a
// space. The third row has a one-field exchange, and nothing is added for the missing second
// field.
TEST(CabrilloLogTest, WritesTheTemplatesColumnsAndPassesTheChecker) {
  CabrilloHeader header{{{"CALLSIGN", "JA1ZLO"}, {"CONTEST", "JA1-ALL"}}, "JA1ZLO"};
  std::vector<CabrilloQso> qsos = {
      {"7041", "CW", "2026-12-14", "0123", "JA1ZLO", {"599", "10H"}, "JA7QEP", {"599", "1001"}},
      {"144", "PH", "2026-12-14", "2359", "JA1ZLO", {"59", "10H"}, "JA1ABC/1", {"59", "100110M"}},
      {"1.2G", "FM", "2026-12-15", "0000", "JA1ZLO", {"59"}, "7K1XYZ", {"59"}},
  };
  std::string text = FormatCabrilloLog(header, qsos);
  EXPECT_EQ(text,
            "START-OF-LOG: 3.0\r\n"
            "CREATED-BY: ZelbCE for Linux\r\n"
            "CALLSIGN: JA1ZLO\r\n"
            "CONTEST: JA1-ALL\r\n"
            "QSO:  7041 CW 2026-12-14 0123 JA1ZLO        599 10H    JA7QEP        599 1001\r\n"
            "QSO:   144 PH 2026-12-14 2359 JA1ZLO        59  10H    JA1ABC/1      59  100110M\r\n"
            "QSO:  1.2G FM 2026-12-15 0000 JA1ZLO        59  7K1XYZ        59\r\n"
            "END-OF-LOG:\r\n");
  EXPECT_TRUE(testing_cabrillo::CheckCabrilloLog(text).empty());
  // The header's own CREATED-BY replaces ours.
  header.tags.push_back({"CREATED-BY", "me"});
  // With its own CREATED-BY in the header, the formatter's CREATED-BY line does not appear, even
  // in a log with no QSOs.
  EXPECT_EQ(FormatCabrilloLog(header, {}).find("ZelbCE"), std::string::npos);
}

TEST(CabrilloLogTest, TheCheckerFindsWhatIsWrong) {
  auto problems = testing_cabrillo::CheckCabrilloLog(
      "START-OF-LOG: 3.0\r\nCALLSIGN: JA1ZLO\r\nQSO: 7041 SSB 2026-12-14 0123 JA1ZLO 599 JA7QEP 599\r\nFOO: x\n");
  // SSB is not a Cabrillo mode, so the QSO pattern rejects the whole line.
  EXPECT_EQ(problems.size(), 4u);  // the mode, the unknown tag, its line end, no END-OF-LOG
}

// The exchange splits at "=>" into space-separated fields, with runs of spaces and trailing spaces
// ignored. An empty side, a missing "=>" or a non-ASCII byte fails the split.
TEST(CabrilloLogTest, SplitsTheExchangeTheContestDialogWrites) {
  struct Case {
    const char* remarks;
    bool ok;
    std::vector<std::string> sent, received;
  } cases[] = {
      {"599 10H => 599 1001                                   ", true, {"599", "10H"}, {"599", "1001"}},
      {"59 13=>59  25", true, {"59", "13"}, {"59", "25"}},
      {"599 10H", false, {}, {}},
      {" => 599 1001", false, {}, {}},
      {"599 10H =>   ", false, {}, {}},
      {"599 \x83\x41 => 599 1", false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remarks);
    std::vector<std::string> sent, received;
    EXPECT_EQ(SplitContestExchange(c.remarks, &sent, &received), c.ok);
    if (c.ok) {
      EXPECT_EQ(sent, c.sent);
      EXPECT_EQ(received, c.received);
    }
  }
}

}  // namespace
}  // namespace zelb

namespace zelb {
namespace {

// ZELB_CONTEST_DATA is the build's path to the contest files shipped with the program.
TEST(CabrilloHeaderTest, TheShippedContestFilesCarryAHeader) {
  for (const char* name : {"ALLJA1.ZBC", "PREF.ZBC"}) {
    SCOPED_TRACE(name);
    CabrilloHeaderError error;
    auto header = ParseCabrilloHeader(test::ReadBytes(std::string(ZELB_CONTEST_DATA) + "/" + name), &error);
    ASSERT_TRUE(header.has_value()) << static_cast<int>(error.fault) << " at line " << error.line;
    EXPECT_EQ(header->callsign, "JA1ZZZ");
  }
}

}  // namespace
}  // namespace zelb
