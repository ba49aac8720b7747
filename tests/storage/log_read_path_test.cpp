// The log's records come from memory: no system call per record, every write of the log's own
// seen by the next read, and a file system that cannot map files read as before.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "storage/log_file.h"
#include "storage/log_fixture.h"

namespace zelb::test {
namespace {

// Read system calls this process has made (pread included); -1 where the kernel keeps no count.
long ReadCalls() {
  std::ifstream in("/proc/self/io");
  std::string key;
  long value = 0;
  while (in >> key >> value) {
    if (key == "syscr:") return value;
  }
  return -1;
}

std::string Padded(const std::string& call) { return call + std::string(7 - call.size(), ' '); }

class LogReadPathTest : public testing::Test {
 protected:
  void TearDown() override { CloseLogFile(log_); }
  LogFile* Open(const std::vector<std::string>& calls) {
    WriteBytes(path_, HamlogFile(calls));
    log_ = OpenLogFile(Utf16(path_));
    return log_;
  }
  // Every row reads back as `calls` (and `marks`, where given) say.
  void ExpectRows(const std::vector<std::string>& calls, const std::string& marks = "") {
    ASSERT_EQ(log_->recordCount, calls.size());
    for (uint32_t row = 0; row < calls.size(); ++row) {
      QsoRecord record;
      ASSERT_EQ(GetRecord(log_, row, &record), 0) << row;
      EXPECT_EQ(FieldText(record, FIELD_CALL), Padded(calls[row])) << row;
      if (row < marks.size()) {
        EXPECT_EQ(record.bytes[kMarkOffset], marks[row] == '.' ? '\0' : marks[row]) << row;
      }
    }
  }

  TempDir dir_;
  std::string path_ = dir_.File("BACKUP.TXT");
  LogFile* log_ = nullptr;
};

TEST_F(LogReadPathTest, RecordsAreReadWithoutASystemCallEach) {
  if (ReadCalls() < 0) GTEST_SKIP() << "the kernel keeps no count of read calls";
  std::vector<std::string> calls;
  for (int i = 0; i < 3000; ++i) calls.push_back("C" + std::to_string(i));
  for (const bool mappable : {true, false}) {
    SCOPED_TRACE(mappable ? "mapped" : "a file system that cannot map files");
    if (!mappable) InjectFileFault({.op = FileOp::Map, .error = ERROR_ACCESS_DENIED, .count = -1});
    ASSERT_NE(Open(calls), nullptr);
    const long before = ReadCalls();
    QsoRecord record;
    for (uint32_t i = 0; i < calls.size(); ++i) {
      const uint32_t row = i * 7919 % 3000;  // every row once, in no order
      ASSERT_EQ(GetRecord(log_, row, &record), 0);
      ASSERT_EQ(FieldText(record, FIELD_CALL), Padded(calls[row]));
    }
    const long made = ReadCalls() - before;
    if (mappable) {
      EXPECT_LT(made, 10);  // those of the count itself
    } else {
      EXPECT_GE(made, 3000);  // one each: the count sees them
    }
    CloseLogFile(log_);
    log_ = nullptr;
    ClearFileFaults();
  }
}

// Appends well past the room the mapping keeps for them, a rewrite, a mark, a shifting
// delete: each read after them gives the new bytes.
TEST_F(LogReadPathTest, ReadsSeeEveryWriteOfTheLogsOwn) {
  std::vector<std::string> calls = {"R0", "R1", "R2"};
  ASSERT_NE(Open(calls), nullptr);
  QsoRecord record;
  for (int i = 0; i < 700; ++i) {
    calls.push_back("A" + std::to_string(i));
    record = RecordFromLine(HamlogLine(calls.back()));
    ASSERT_EQ(AppendRecord(log_, &record), 0);
    ASSERT_EQ(GetRecord(log_, static_cast<uint32_t>(calls.size() - 1), &record), 0);
    ASSERT_EQ(FieldText(record, FIELD_CALL), Padded(calls.back()));
  }
  ExpectRows(calls);
  record = RecordFromLine(HamlogLine("NEW1", 'U'));
  record.row = 1;
  ASSERT_EQ(RewriteRecord(log_, &record), 0);
  ASSERT_EQ(MarkRecord(log_, 2, MARK_DELETED), 0);
  calls[1] = "NEW1";
  ExpectRows(calls, ".UD.");
  ASSERT_EQ(DeleteRecord(log_, 0), 0);
  calls.erase(calls.begin());
  ExpectRows(calls, "UD.");
  record = RecordFromLine(HamlogLine("LAST"));
  ASSERT_EQ(AppendRecord(log_, &record), 0);
  calls.push_back("LAST");
  ExpectRows(calls);
  EXPECT_EQ(ReadBytes(path_).size(), calls.size() * kRecordBytes);
}

}  // namespace
}  // namespace zelb::test
