/*
 * Checks that AppendRecords adds a batch of records to an open log as one unit: on success all
 * three follow the existing record and recordCount grows to four; when a write fails with a full
 * disk partway, the file bytes and the count stay as before and one message box naming the file is
 * shown. The fixture writes and opens a one-record log and builds the three records; TearDown
 * closes the log and clears injected faults and recorded boxes so that each test starts clean.
 */
#include <gtest/gtest.h>

#include "platform/message_box.h"
#include "storage/log_file.h"
#include "storage/log_fixture.h"

namespace zelb {
namespace {

class AppendRecordsTest : public testing::Test {
 protected:
  void SetUp() override {
    test::WriteBytes(path_, test::HamlogFile({"JA1OLD"}));
    log_ = OpenLogFile(test::Utf16(path_));
    ASSERT_NE(log_, nullptr);
    for (const char* call : {"JA1ABC", "JH2XYZ", "W1AW"}) {
      records_.push_back(test::RecordFromLine(test::HamlogLine(call, 'I')));
    }
  }
  void TearDown() override {
    CloseLogFile(log_);
    ClearFileFaults();
    ClearRecordedMessageBoxes();
  }

  test::TempDir dir_;
  std::string path_ = dir_.File("BACKUP.TXT");
  LogFile* log_ = nullptr;
  std::vector<QsoRecord> records_;
};

TEST_F(AppendRecordsTest, AllOfThemAtTheEndInOneWrite) {
  ASSERT_EQ(AppendRecords(log_, records_.data(), 3), 0);
  EXPECT_EQ(log_->recordCount, 4u);
  EXPECT_EQ(test::ReadBytes(path_), test::HamlogFile({"JA1OLD"}) + test::HamlogLine("JA1ABC", 'I') +
                                        test::HamlogLine("JH2XYZ", 'I') + test::HamlogLine("W1AW", 'I'));
}

TEST_F(AppendRecordsTest, AFullCardLeavesNoneOfThem) {
  FileFault fault;
  fault.op = FileOp::Write;
  fault.error = ERROR_DISK_FULL;
  fault.count = -1;
  fault.limit = 2 * kRecordBytes + 50;  // half-way through the second
  InjectFileFault(fault);
  EXPECT_EQ(AppendRecords(log_, records_.data(), 3), -1);
  ClearFileFaults();
  // A count still at 1 and bytes equal to the original file mean the records already written must
  // be taken back, not left for the next open.
  EXPECT_EQ(log_->recordCount, 1u);
  EXPECT_EQ(test::ReadBytes(path_), test::HamlogFile({"JA1OLD"}));
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_NE(RecordedMessageBoxes()[0].text.find(test::Utf16(path_)), std::u16string::npos);
}

}  // namespace
}  // namespace zelb
