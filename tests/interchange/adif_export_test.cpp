/*
 * Exports a four-QSO log to ADIF and checks the written text, the summary counts and what a failed
 * export leaves behind. SetUp writes LOG.TXT with a plain QSO, one marked added, one marked
 * deleted and one whose time the export cannot read, then opens it. TearDown closes the log and
 * clears injected faults and recorded message boxes, so no test sees another's.
 */
#include "interchange/adif_export.h"

#include <gtest/gtest.h>

#include "interchange/qso_fixture.h"
#include "platform/files.h"
#include "platform/message_box.h"

namespace zelb {
namespace {

using test::FullQso;
using test::QsoFields;

class AdifExport : public ::testing::Test {
 protected:
  void SetUp() override {
    QsoFields added = FullQso();
    added.call = "JA3AAA";
    added.mark = MARK_ADDED;
    QsoFields deleted = FullQso();
    deleted.call = "JA4DEL";
    deleted.mark = MARK_DELETED;
    QsoFields timeless = FullQso();
    timeless.call = "JA5BAD";
    timeless.time = "2561J";
    // The rows go in this order, so the timeless one is row 4, the number firstBadRow is expected
    // to hold.
    test::WriteBytes(dir_.File("LOG.TXT"), test::QsoFile({FullQso(), added, deleted, timeless}));
    log_ = OpenLogFile(dir_.WideFile("LOG.TXT"));
    ASSERT_NE(log_, nullptr);
  }
  void TearDown() override {
    CloseLogFile(log_);
    ClearFileFaults();
    ClearRecordedMessageBoxes();
  }
  int Export(bool markedOnly, AdifExportSummary* summary) {
    // An earlier OUT.adi is replaced as with --force: these tests are about what is written.
    return ExportAdif(log_, dir_.WideFile("OUT.adi"),
                      {markedOnly, {2026, 12, 14, 4, 30}, {{}, ExistingOutput::Replace}}, summary);
  }

  test::TempDir dir_;
  LogFile* log_ = nullptr;
};

// Only the plain and the added rows are written. The deleted and timeless rows are counted apart
// and must not appear, and the hidden ".new" sibling must be gone once the export succeeds.
TEST_F(AdifExport, WritesTheLogsQsosAndCountsWhatItLeftOut) {
  AdifExportSummary summary;
  ASSERT_EQ(Export(false, &summary), 0);
  EXPECT_EQ(summary.written, 2u);
  EXPECT_EQ(summary.deleted, 1u);
  EXPECT_EQ(summary.badMoment, 1u);
  EXPECT_EQ(summary.firstBadRow, 4u);
  const std::string text = test::ReadBytes(dir_.File("OUT.adi"));
  EXPECT_NE(text.find("<CALL:8>JA1ABC/1"), std::string::npos);
  EXPECT_NE(text.find("<CALL:8>JA3AAA/1"), std::string::npos);
  EXPECT_EQ(text.find("JA4DEL"), std::string::npos);
  EXPECT_EQ(text.find("JA5BAD"), std::string::npos);
  EXPECT_FALSE(PathExists(HiddenSiblingPath(dir_.WideFile("OUT.adi"), u".new")));
}

TEST_F(AdifExport, MarkedOnlyTakesTheAddedAndUpdated) {
  AdifExportSummary summary;
  ASSERT_EQ(Export(true, &summary), 0);
  EXPECT_EQ(summary.written, 1u);
  EXPECT_EQ(summary.unmarked, 3u);  // the plain, the deleted and the timeless
  EXPECT_NE(test::ReadBytes(dir_.File("OUT.adi")).find("JA3AAA"), std::string::npos);
}

TEST_F(AdifExport, AFullDiskLeavesTheOldFileWholeAndNamesIt) {
  test::WriteBytes(dir_.File("OUT.adi"), "the old export");
  // Each pass aims a disk-full fault at the ".new" sibling during one step. It then checks that
  // the old contents survive, the sibling is removed and exactly one message box names OUT.adi.
  // Faults and boxes are cleared before the next pass.
  for (const FileOp op : {FileOp::Write, FileOp::Flush, FileOp::Replace}) {
    InjectFileFault({op, ERROR_DISK_FULL, 0, -1, u".new"});
    AdifExportSummary summary;
    EXPECT_EQ(Export(false, &summary), -1);
    ClearFileFaults();
    EXPECT_EQ(test::ReadBytes(dir_.File("OUT.adi")), "the old export");
    EXPECT_FALSE(PathExists(HiddenSiblingPath(dir_.WideFile("OUT.adi"), u".new")));
    ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
    EXPECT_NE(RecordedMessageBoxes()[0].text.find(dir_.WideFile("OUT.adi")), std::u16string::npos);
    ClearRecordedMessageBoxes();
  }
}

TEST_F(AdifExport, AFolderThatIsNotThereIsSaidSo) {
  AdifExportSummary summary;
  // With default options and a folder that does not exist, the call returns -1 and one message box
  // names the path.
  EXPECT_EQ(ExportAdif(log_, dir_.WideFile("missing/OUT.adi"), {}, &summary), -1);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_NE(RecordedMessageBoxes()[0].text.find(u"missing/OUT.adi"), std::u16string::npos);
}

}  // namespace
}  // namespace zelb
