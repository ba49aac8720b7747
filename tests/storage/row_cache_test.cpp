// The row cache behind GetRecord: what it loads, what it evicts, and that it never serves a
// record the file no longer holds.
#include "storage/row_cache.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "storage/log_file.h"
#include "storage/log_fixture.h"
#include "storage/storage_options.h"

namespace zelb::test {
namespace {

// A distinct call for each row below 6760: the digit is row % 10, the letters come from row / 10
// and row / 260. Row 53 gives "JA3FAC". The call field reads back with a trailing space.
std::string CallOf(int row) { return "JA" + std::to_string(row % 10) + static_cast<char>('A' + row / 10 % 26) + static_cast<char>('A' + row / 260 % 26) + "C"; }

class RowCacheTest : public testing::Test {
 protected:
  void TearDown() override { CloseLogFile(log_); }
  // The capacity is set before the open, which builds and loads the cache.
  void Open(int records, int32_t capacity) {
    std::vector<std::string> calls;
    for (int row = 0; row < records; ++row) calls.push_back(CallOf(row));
    WriteBytes(path_, HamlogFile(calls));
    GetStorageOptions().rowCache = capacity;
    log_ = OpenLogFile(Utf16(path_));
    ASSERT_NE(log_, nullptr);
    ASSERT_NE(log_->rowCache, nullptr);
  }
  // Slot numbers start at 1, and 0 ends a list, hence slots[slot - 1]. The step count fails a walk
  // longer than the capacity instead of looping forever, and a row found twice fails too.
  std::set<int32_t> CachedRows() const {
    std::set<int32_t> rows;
    const RowCacheTable* table = log_->rowCache;
    uint32_t steps = 0;
    for (uint8_t slot = table->head; slot != 0; slot = table->slots[slot - 1].next) {
      EXPECT_LE(++steps, table->capacity);
      EXPECT_TRUE(rows.insert(table->slots[slot - 1].row).second) << "row cached twice";
    }
    return rows;
  }
  // The free list is chained through the same next fields as the list in use.
  uint32_t FreeSlots() const {
    uint32_t count = 0;
    for (uint8_t slot = log_->rowCache->free; slot != 0; slot = log_->rowCache->slots[slot - 1].next) ++count;
    return count;
  }
  std::string CallAt(uint32_t row) {
    QsoRecord record;
    EXPECT_EQ(GetRecord(log_, row, &record), 0);
    return FieldText(record, FIELD_CALL);
  }
  static std::set<int32_t> Range(int32_t from, int32_t to) {
    std::set<int32_t> rows;
    for (int32_t row = from; row <= to; ++row) rows.insert(row);
    return rows;
  }
  // Every read from the file fails from now on, so a record that still comes back came from the
  // cache.
  void FailReads() {
    FileFault fault;
    fault.op = FileOp::Read;
    fault.error = ERROR_READ_FAULT;
    fault.count = -1;
    InjectFileFault(fault);
  }

  TempDir dir_;
  std::string path_ = dir_.File("BACKUP.TXT");
  LogFile* log_ = nullptr;
};

TEST_F(RowCacheTest, SmallLogIsCachedWholeAndAppendedRowTakesTheNextSlot) {
  Open(30, 50);
  EXPECT_EQ(CachedRows(), Range(0, 29));
  // The hint starts at slot 1; a lookup of row 0 finds slot 1 and moves the hint to 2.
  EXPECT_EQ(log_->rowCache->hint, 1);
  EXPECT_EQ(CacheLookup(log_, 0), 1);
  EXPECT_EQ(log_->rowCache->hint, 2);  // the following row's slot
  QsoRecord record = RecordFromLine(HamlogLine("JH9NEW"));
  // An appended row is not loaded at once; its first read puts it in slot 31, the next after the
  // 30 in use.
  ASSERT_EQ(AppendRecord(log_, &record), 0);
  EXPECT_EQ(CachedRows().count(30), 0u);
  EXPECT_EQ(CallAt(30), "JH9NEW ");
  EXPECT_EQ(CacheLookup(log_, 30), 31);
}

TEST_F(RowCacheTest, LargeLogLoadsBothEndsAndEvictsTheLeastRecentlyUsed) {
  Open(100, 50);
  // 100 rows with 50 slots: rows 0 to 19 and 80 to 99 are loaded, 40 slots are used and 10 are
  // free, so row 50 takes slot 41.
  std::set<int32_t> expected = Range(0, 19);
  expected.merge(Range(80, 99));
  EXPECT_EQ(CachedRows(), expected);
  EXPECT_EQ(FreeSlots(), 10u);
  EXPECT_EQ(CallAt(50), CallOf(50) + " ");
  EXPECT_EQ(CacheLookup(log_, 50), 41);
  for (uint32_t row = 51; row < 60; ++row) CallAt(row);
  EXPECT_EQ(FreeSlots(), 0u);
  EXPECT_EQ(CachedRows().count(0), 1u);
  // Rows 50 to 59 used the ten free slots, so row 60 evicts row 0, the least recently used, and
  // takes its slot 1.
  CallAt(60);  // the eleventh new row
  EXPECT_EQ(CachedRows().count(0), 0u);
  EXPECT_EQ(CacheLookup(log_, 60), 1);
  EXPECT_EQ(CachedRows().size(), 50u);
}

TEST_F(RowCacheTest, RewriteUpdatesTheSlotAndMarkDropsIt) {
  Open(30, 50);
  QsoRecord record = RecordFromLine(HamlogLine("JR5NEW", 'U'));
  record.row = 4;
  ASSERT_EQ(RewriteRecord(log_, &record), 0);
  FailReads();  // served from the cache, or not at all
  EXPECT_EQ(CallAt(4), "JR5NEW ");
  ClearFileFaults();
  // Marking drops the slot, so the next read comes from the file and shows the deleted mark.
  ASSERT_EQ(MarkRecord(log_, 4, MARK_DELETED), 0);
  EXPECT_EQ(CachedRows().count(4), 0u);
  QsoRecord read;
  ASSERT_EQ(GetRecord(log_, 4, &read), 0);
  EXPECT_EQ(read.bytes[kMarkOffset], MARK_DELETED);
}

TEST_F(RowCacheTest, DeleteNeverLeavesTheVanishedLastRowCached) {
  Open(30, 50);
  // Rows after 5 move up one: row 5 now holds row 6's call. Row 29 no longer exists and must not
  // stay cached, or the appended record read as row 29 would come back stale.
  ASSERT_EQ(DeleteRecord(log_, 5), 0);
  EXPECT_EQ(CallAt(5), CallOf(6) + " ");
  EXPECT_EQ(CachedRows().count(29), 0u);
  QsoRecord record = RecordFromLine(HamlogLine("JH9NEW"));
  ASSERT_EQ(AppendRecord(log_, &record), 0);
  EXPECT_EQ(CallAt(29), "JH9NEW ");
  for (uint32_t row = 0; row < 29; ++row) {
    EXPECT_EQ(CallAt(row), CallOf(row < 5 ? static_cast<int>(row) : static_cast<int>(row) + 1) + " ") << row;
  }
}

// Slot numbers are bytes: a setting of 256 gives 255 slots, whatever the log's size.
TEST_F(RowCacheTest, NeverMoreThan255Slots) {
  // Reading every row twice, from the last back, forces evictions past the 255th slot.
  for (int records : {256, 300}) {
    Open(records, 256);
    EXPECT_EQ(log_->rowCache->capacity, 255u);
    for (int pass = 0; pass < 2; ++pass) {
      for (int row = records - 1; row >= 0; --row) EXPECT_EQ(CallAt(static_cast<uint32_t>(row)), CallOf(row) + " ");
    }
    EXPECT_EQ(CachedRows().size(), 255u);
    CloseLogFile(log_);
    log_ = nullptr;
  }
}

TEST_F(RowCacheTest, FailedLoadLeavesTheLogWithoutACache) {
  WriteBytes(path_, HamlogFile({"JA1ABC", "JA1ABD"}));
  GetStorageOptions().rowCache = 50;
  FileFault fault;
  fault.op = FileOp::Read;
  fault.error = ERROR_READ_FAULT;
  // The first read passes and the second, the cache's load, fails. The log still opens, without a
  // cache, and reads go to the file.
  fault.skip = 1;  // the open's shape check reads first
  InjectFileFault(fault);
  log_ = OpenLogFile(Utf16(path_));
  ASSERT_NE(log_, nullptr);
  EXPECT_EQ(log_->rowCache, nullptr);
  EXPECT_EQ(CallAt(1), "JA1ABD ");
}

}  // namespace
}  // namespace zelb::test
