// A log written to ADIF and read into an empty log gives the same records; the cases that
// cannot (listed in the README) come back as the table says.
#include <gtest/gtest.h>

#include "interchange/adif_export.h"
#include "interchange/adif_import.h"
#include "interchange/qso_fixture.h"

namespace zelb {
namespace {

using test::QsoFields;
using test::QsoLine;

class AdifRoundTrip : public ::testing::Test {
 protected:
  // The lines that come back from exporting `lines` and importing into an empty log.
  std::string RoundTrip(const std::string& lines, const AdifImportOptions& options = {}) {
    test::WriteBytes(dir_.File("FROM.TXT"), lines);
    test::WriteBytes(dir_.File("TO.TXT"), "");
    LogFile* from = OpenLogFile(dir_.WideFile("FROM.TXT"));
    LogFile* to = OpenLogFile(dir_.WideFile("TO.TXT"));
    EXPECT_NE(from, nullptr);
    EXPECT_NE(to, nullptr);
    AdifExportSummary exported;
    AdifImportSummary imported;
    // Each case's OUT.adi replaces the one before, as with --force.
    EXPECT_EQ(ExportAdif(from, dir_.WideFile("OUT.adi"), {false, {2026, 12, 14, 0, 0}, {{}, ExistingOutput::Replace}},
                         &exported),
              0);
    // A file the export wrote no QSO into holds no record, which the import refuses.
    EXPECT_EQ(ImportAdifFile(dir_.WideFile("OUT.adi"), to, options, &imported), exported.written == 0 ? -1 : 0);
    EXPECT_TRUE(imported.refused.empty()) << ImportSummaryText(imported);
    CloseLogFile(from);
    CloseLogFile(to);
    return test::ReadBytes(dir_.File("TO.TXT"));
  }

  test::TempDir dir_;
};

TEST_F(AdifRoundTrip, EveryFieldComesBack) {
  const QsoFields qsos[] = {
      test::FullQso(),
      {"JA2XYZ", "", "270101", "0815J", "-10", "-12", "1200", "FT4", "", "", " *"},
      {"JH3AAA", "QRP", "000101", "0000J", "59", "59", "144.10", "FM", "27012A", "PM74", "D**", "ｶﾀｶﾅ",
       "大阪府", "", "line two"},
      {"JR6ABC", "", "991231", "2359J", "599", "599", "1.9", "RTY", "4601", "", "N"},
      {"JA7ABC", "", "261214", "1200J", "", "", "10G", "DV", "", "QM07ab"},
      {"JA8ABC", "", "261214", "1200J", "", "", "ｶﾞｲﾄﾞ", "XYZ"},  // a FREQ and a MODE ADIF does not know
      {"JA9ABC", "", "261214", "1200J", "", "", "5600", "SST", "", "", "E"},
  };
  std::string lines;
  for (const QsoFields& qso : qsos) lines += QsoLine(qso);
  EXPECT_EQ(RoundTrip(lines), lines);
}

TEST_F(AdifRoundTrip, DxQsosInUtcComeBackInUtcWhenTheSettingsKeepThemSo) {
  const std::string lines = QsoLine({"W1AW", "7", "261214", "0005U", "599", "599", "14.025", "CW"});
  EXPECT_EQ(RoundTrip(lines, {false, true}), lines);
}

TEST_F(AdifRoundTrip, WhatCannotComeBackAndHow) {
  struct Case {
    const char* why;
    QsoFields sent;
    std::string back;  // empty: nothing comes back
  };
  const Case cases[] = {
      {"the zone follows the settings: a DX QSO in UTC comes back in Japan time",
       {"W1AW", "", "261214", "0005U"}, QsoLine({"W1AW", "", "261214", "0905J"})},
      {"a slash in CALL itself is read as the designator's",
       {"KH0/K1", "", "261214", "1200J"}, QsoLine({"KH0", "K1", "261214", "1200J"})},
      {"GHz other than a band's own name come back in MHz",
       {"JA1ABC", "", "261214", "1200J", "", "", "10.4G"}, QsoLine({"JA1ABC", "", "261214", "1200J", "", "", "10400"})},
      {"leading spaces of a text are not kept",
       {"JA1ABC", "", "261214", "1200J", "", "", "", "", "", "", "", " Taro"},
       QsoLine({"JA1ABC", "", "261214", "1200J", "", "", "", "", "", "", "", "Taro"})},
      {"the change mark is this log's: an import into the add log is plain",
       {"JA1ABC", "", "261214", "1200J", "", "", "", "", "", "", "", "", "", "", "", MARK_ADDED},
       QsoLine({"JA1ABC", "", "261214", "1200J"})},
      {"a deleted QSO is not written", {"JA1ABC", "", "261214", "1200J", "", "", "", "", "", "", "", "", "", "", "", MARK_DELETED}, ""},
      {"a QSO whose date is no date is not written", {"JA1ABC", "", "261332", "1200J"}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundTrip(QsoLine(c.sent)), c.back) << c.why;
}

}  // namespace
}  // namespace zelb
