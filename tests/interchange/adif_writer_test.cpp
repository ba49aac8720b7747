/*
 * Exercises the ADIF writer on fixed-width log lines built by QsoLine. It checks
 * AppendAdifRecord's text for full and sparse QSOs, the lines it refuses without touching its
 * output, AdifHeader's contents and IsGridLocator's rules. Written requires the Written result
 * before handing back the text, so the cases compare strings only.
 */
#include "interchange/adif_writer.h"

#include <gtest/gtest.h>

#include "interchange/qso_fixture.h"

namespace zelb {
namespace {

using test::FullQso;
using test::QsoFields;
using test::QsoLine;

std::string Written(const QsoFields& qso) {
  std::string out;
  // A failed expectation here is recorded but the text is still returned, so the caller's
  // comparison reports it as well.
  EXPECT_EQ(AppendAdifRecord(QsoLine(qso).data(), &out), AdifRecordResult::Written);
  return out;
}

TEST(AdifWriter, EveryFieldOfARecord) {
  // 21:30 Japan time is 12:30 UTC; the lengths count the UTF-8 bytes.
  EXPECT_EQ(Written(FullQso()),
            "<CALL:8>JA1ABC/1 <QSO_DATE:8>20261214 <TIME_ON:4>1230 <BAND:3>40m <FREQ:5>7.050 <MODE:2>CW "
            "<RST_SENT:3>599 <RST_RCVD:3>579 <NAME:6>山田 <QTH:21>東京都千代田区 <QSL_SENT:1>N <QSL_RCVD:1>Y "
            "<QSL_SENT_VIA:1>B <QSL_VIA:4>JARL <APP_ZELBCE_QSL:3>J * <COMMENT:22>FB QSO ありがとう "
            "<NOTES:10>via bureau <APP_ZELBCE_CODE:6>100101 <APP_ZELBCE_GL:6>PM95tq <GRIDSQUARE:6>PM95tq <EOR>\n");
}

TEST(AdifWriter, SparseRecordsAndTheirFields) {
  struct Case {
    QsoFields qso;
    std::string written;
  };
  // Values are given in QsoFields order, so the fifth and sixth go to RST_SENT and RST_RCVD.
  const Case cases[] = {
      // A J time before 09:00 is the day before in UTC; FT4 is a submode; 1200 is a band only.
      {{"JA2XYZ", "", "270101", "0815J", "-10", "-12", "1200", "FT4"},
       "<CALL:6>JA2XYZ <QSO_DATE:8>20261231 <TIME_ON:4>2315 <BAND:4>23cm <MODE:4>MFSK <SUBMODE:3>FT4 "
       "<RST_SENT:3>-10 <RST_RCVD:3>-12 <EOR>\n"},
      // UTC stays; GHz becomes MHz; a grid that is no locator stays only in the own field.
      {{"W1AW", "", "261214", "0005U", "", "", "10.4G", "SSB", "", "XX"},
       "<CALL:4>W1AW <QSO_DATE:8>20261214 <TIME_ON:4>0005 <BAND:3>3cm <FREQ:5>10400 <MODE:3>SSB "
       "<APP_ZELBCE_GL:2>XX <EOR>\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Written(c.qso), c.written) << c.qso.call;
}

TEST(AdifWriter, DeletedAndTimelessRecordsAreLeftOut) {
  QsoFields deleted = FullQso();
  deleted.mark = MARK_DELETED;
  QsoFields timeless = FullQso();
  timeless.date = "261332";
  std::string out = "kept";
  EXPECT_EQ(AppendAdifRecord(QsoLine(deleted).data(), &out), AdifRecordResult::Deleted);
  EXPECT_EQ(AppendAdifRecord(QsoLine(timeless).data(), &out), AdifRecordResult::BadMoment);
  // Neither refusal appends anything to the output, not even part of a record.
  EXPECT_EQ(out, "kept");
}

TEST(AdifWriter, HeaderSaysVersionProgramTimeAndUtf8) {
  // The moment is year, month, day, hour and minute; the timestamp shows the seconds as 00.
  const std::string header = AdifHeader({2026, 12, 14, 4, 30});
  // In ADIF a file beginning with '<' has no header, so the header must open with plain text.
  EXPECT_NE(header.front(), '<');
  EXPECT_NE(header.find("UTF-8"), std::string::npos);
  EXPECT_NE(header.find("<ADIF_VER:5>3.1.4"), std::string::npos);
  EXPECT_NE(header.find("<PROGRAMID:6>ZelbCE"), std::string::npos);
  EXPECT_NE(header.find("<CREATED_TIMESTAMP:15>20261214 043000"), std::string::npos);
  EXPECT_NE(header.find("<EOH>"), std::string::npos);
}

TEST(AdifWriter, GridLocators) {
  // Valid locators are four or six characters: two letters A to R, two digits and optionally two
  // letters A to X, in either case. SM95 fails on S, PM95ty fails on y, and five or eight
  // characters fail.
  for (const char* grid : {"PM95", "pm95tq", "AA00aa", "RR99XX"}) EXPECT_TRUE(IsGridLocator(grid)) << grid;
  for (const char* grid : {"", "PM9", "SM95", "PM95ty", "PM95t", "PM95tq12", "95PM"}) {
    EXPECT_FALSE(IsGridLocator(grid)) << grid;
  }
}

}  // namespace
}  // namespace zelb
