// Loading master files, trusting or rebuilding their caches, and finding place names.
#include "refdata/master_table.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/files.h"
#include "platform/memory.h"
#include "refdata/master_fixture.h"
#include "storage/progress.h"

namespace zelb::test {
namespace {

// Counts the progress reports of each load.
class ProgressCount {
 public:
  ProgressCount() {
    // The lambda captures `this`, so the destructor clears the callback before the counter goes
    // away.
    SetProgressCallback([this](const ProgressReport& report) {
      if (report.stage == ProgressStage::Start) ++starts;
      EXPECT_EQ(report.task, ProgressTask::LoadMasterFile);
      return ProgressAnswer::GoOn;
    });
  }
  ~ProgressCount() { SetProgressCallback({}); }
  int starts = 0;
};

std::string WithoutTime(std::string cache) {
  // Zeroes the 8-byte file time at offset 4, so caches built from files written at different times
  // can be compared; caches shorter than 12 bytes are left as they are.
  if (cache.size() >= 12) cache.replace(4, 8, 8, '\0');
  return cache;
}

std::string Repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

uint32_t U32At(const std::string& bytes, size_t offset) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

TEST_F(MasterTest, RealListBuildsItsCache) {
  ProgressCount progress;
  ASSERT_NE(Load(ReadBytes(MasterData("master.txt"))), nullptr);
  EXPECT_EQ(table_->count, 1720u);
  EXPECT_EQ(table_->lineLength, 70u);
  EXPECT_EQ(progress.starts, 1);
  EXPECT_TRUE(MessageCodes().empty());
  const std::string cache = Cache();
  // 48 + 36000 + 1720 × 20 = 70448 bytes.
  ASSERT_EQ(cache.size(), 70448u);
  EXPECT_EQ(cache.substr(0, 4), "ZBMI");
  uint64_t fileTime = 0;
  ASSERT_TRUE(PathLastWriteTime(dir_.WideFile("MASTER.TXT"), &fileTime));
  // The 64-bit file time is stored as its low word at 4 and its high word at 8.
  EXPECT_EQ(U32At(cache, 4) | (uint64_t{U32At(cache, 8)} << 32), fileTime);
  // Words from offset 12: version 3, 36000 bucket bytes, 1720 × 16 = 27520 entry bytes, line
  // count, lines processed, and line length 70.
  const uint32_t expectedHeader[] = {3, 36000, 1720 * 16, 0, 0, 1720, 1720, 0, 70};
  for (size_t i = 0; i < std::size(expectedHeader); ++i) EXPECT_EQ(U32At(cache, 12 + 4 * i), expectedHeader[i]) << i;
  // Every line sits in exactly one chain, the chains in line order, each in its own bucket.
  std::vector<int> seen(1720, 0);
  int usedBuckets = 0;
  for (uint32_t bucket = 0; bucket < kMasterBucketCount; ++bucket) {
    int32_t entry = static_cast<int32_t>(U32At(cache, 48 + 4 * bucket));
    usedBuckets += entry >= 0;
    // Next links sit at +8 of each 16-byte entry. Requiring every entry to be above the previous
    // one proves that the chains cannot loop and that they follow line order.
    for (int32_t last = -1; entry >= 0; last = entry, entry = static_cast<int32_t>(U32At(cache, 36048 + 16 * entry + 8))) {
      ASSERT_GT(entry, last);
      ++seen[static_cast<size_t>(entry)];
      EXPECT_EQ(MasterBucketOf(table_->index.entries[static_cast<size_t>(entry)].searchKey), bucket);
      EXPECT_EQ(U32At(cache, 36048 + 16 * entry + 12), static_cast<uint32_t>(entry));
    }
  }
  EXPECT_EQ(usedBuckets, 630);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 1720);
  // First line 0101 札幌市, kind 4, さ, area 8; its chain goes on to the next such line.
  EXPECT_EQ(cache.substr(36048, 8), std::string("\0\0\x01\x01\x34\x82\xb3\x38", 8));
  // A freshly built cache has every mark word zero.
  EXPECT_EQ(cache.substr(36048 + 1720 * 16), std::string(1720 * 4, '\0'));
}

// The short form widens to the long form's lines: the same tables, only L differs.
TEST_F(MasterTest, ShortFormGivesTheSameCache) {
  ASSERT_NE(Load(ReadBytes(MasterData("master.txt"))), nullptr);
  std::string longCache = WithoutTime(Cache());
  ASSERT_NE(Load(ReadBytes(MasterData("master-short.txt")), "SHORT.TXT"), nullptr);
  EXPECT_EQ(table_->lineLength, 64u);
  std::string shortCache = WithoutTime(Cache("SHORT.ZBM"));
  ASSERT_EQ(shortCache.size(), longCache.size());
  EXPECT_EQ(U32At(shortCache, 44), 64u);
  // The cache holds the line length at 44; once that word is copied over, both caches must match
  // byte for byte.
  shortCache.replace(44, 4, longCache.substr(44, 4));
  EXPECT_TRUE(shortCache == longCache);
  EXPECT_EQ(Place(u"100101"), u"千代田区");
}

TEST_F(MasterTest, PlaceNamesByCode) {
  ASSERT_NE(Load(ReadBytes(MasterData("master.txt"))), nullptr);
  const struct {
    std::u16string code;
    std::u16string name;
  } cases[] = {
      {u"100101", u"千代田区"},
      {u"0101", u"札幌市"},
      {u"01010", u"岩内郡"},  // shares 0101's key: an empty position packs like 0
      {u"010110", u"札幌市清田区"},
      {u"01011", u"有珠郡"},  // shares 010110's key
      {u"1001", u"東京23区"},
      {u"1001a", u"東京23区"},  // read up to the first character that is no code's
      {u"270110", u"神戸市葺合区"},  // deleted lines are found too
      {u"27011", u"神崎郡"},
      {u"9999", u""},
      {u"", u""},
      {u"01010" + std::u16string(60, u'9'), u"札幌市手稲区"},  // six positions count: 010109
  };
  for (const auto& c : cases) EXPECT_EQ(Place(c.code), c.name) << Utf8(c.code);
  EXPECT_EQ(FindMasterLine(table_, "0101"), 0);
  // FindMasterLine returns the zero-based line index, or -1 when no line has that code.
  EXPECT_EQ(FindMasterLine(table_, "01010"), 55);
  EXPECT_EQ(FindMasterLine(table_, "0000"), -1);
  EXPECT_TRUE(MessageCodes().empty());
}

TEST_F(MasterTest, NoMasterFileFindsNothing) {
  std::u16string name = u"kept";
  // With no table the result is still 0 and the name is emptied, not left as it was.
  EXPECT_EQ(LookupPlaceName(nullptr, u"0101", &name), 0);
  EXPECT_EQ(name, u"");
  EXPECT_EQ(FindMasterLine(nullptr, "0101"), -1);
  EXPECT_EQ(SeekMasterLine(nullptr, 0), -1);
  EXPECT_TRUE(MessageCodes().empty());
}

// A small list with what the real one lacks: a letter suffix, a town, a village, a katakana
// initial, a name that fills its field, a trailing partial line.
TEST_F(MasterTest, HandMadeLinesAndTrailingBytes) {
  const std::string full(34, 'N');
  std::string text = MasterLineBytes("01001A", kSapporo, '7', kSa, '8') + MasterLineBytes("2001", full, '8', "\x83\x41", '2') +
                     MasterLineBytes("3001", "   ", '4', kSa, '4') + MasterLineBytes("1002", "ab  ", 'x', kSa, 'y');
  text += "4001  partial";
  ASSERT_NE(Load(text), nullptr);
  // The trailing bytes without CR LF are no line, so only the four full lines count and 4001 finds
  // nothing.
  EXPECT_EQ(table_->count, 4u);
  EXPECT_EQ(Place(u"01001A"), u"札幌市");
  EXPECT_EQ(Place(u"2001"), Utf16(full));
  // Trailing spaces of the name field are dropped.
  EXPECT_EQ(Place(u"1002"), u"ab");
  EXPECT_EQ(Place(u"4001"), u"");
  // Kind 8, a katakana initial (89) and area 2 give bucket 8092; the fourth line's kind x and area
  // y count as 0, leaving only さ's 20 × 10.
  EXPECT_EQ(table_->index.buckets[8 * 900 + 89 * 10 + 2], 1);
  EXPECT_EQ(table_->index.buckets[20 * 10], 3);
}

TEST_F(MasterTest, CurrentCacheIsReadNotRebuilt) {
  ASSERT_NE(Load(ReadBytes(MasterData("master.txt"))), nullptr);
  const MasterIndex built = table_->index;
  const std::string cache = Cache();
  ProgressCount progress;
  ASSERT_NE(Reload(), nullptr);
  // No Start report shows that the cache was read and not rebuilt; the cache file's bytes also
  // stay the same.
  EXPECT_EQ(progress.starts, 0);
  EXPECT_EQ(table_->index.buckets, built.buckets);
  EXPECT_EQ(table_->index.entries, built.entries);
  EXPECT_EQ(Cache(), cache);
  EXPECT_EQ(Place(u"01010"), u"岩内郡");
}

// A cache that is not the master file's own is rebuilt, never trusted, and marks start anew.
TEST_F(MasterTest, StaleForeignOrDamagedCacheIsRebuilt) {
  const std::string master = ReadBytes(MasterData("master.txt"));
  // A cache built from only the first 1000 lines serves as the foreign cache.
  WriteBytes(dir_.File("OTHER.TXT"), master.substr(0, 70 * 1000));
  ASSERT_NE(Reload("OTHER.TXT"), nullptr);
  const std::string foreign = Cache("OTHER.ZBM");
  ASSERT_NE(Load(master), nullptr);
  const std::string good = Cache();
  uint64_t fileTime = 0;
  ASSERT_TRUE(PathLastWriteTime(dir_.WideFile("MASTER.TXT"), &fileTime));

  // Nonzero marks are stored first, so all-zero marks after each reload prove that the cache was
  // rebuilt.
  const std::vector<WcMarkWord> marks(1720, 0x00060002u);
  ASSERT_EQ(StoreWcMarks(table_, 0, marks), 0);

  std::string looped = good;
  const uint32_t back = 0;  // entry 1's next pointing back at entry 0
  std::memcpy(looped.data() + 36048 + 16 + 8, &back, 4);
  std::string otherTime = foreign;
  // Carrying our master file's time is not enough: the rest of the foreign cache must still be
  // refused.
  std::memcpy(otherTime.data() + 4, &fileTime, 8);  // another file's cache claiming our time
  const struct {
    const char* what;
    std::string cache;
    bool touch;
  } cases[] = {
      {"cache of another master file", foreign, false},
      {"another file's cache with our time", otherTime, false},
      {"chain that loops", looped, false},
      {"cut short", good.substr(0, 40000), false},
      {"not a cache", std::string(70448, 'x'), false},
      {"touched master file", good, true},  // last: it moves the master file's time
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CloseMasterFile(table_);
    // Nulled after closing so Reload does not close the same table again; the cache file is
    // written while no table is open.
    table_ = nullptr;
    WriteBytes(dir_.File("MASTER.ZBM"), c.cache);
    if (c.touch) {
      // Kept last because it moves the master file's time, which the earlier cases compare
      // against.
      ASSERT_TRUE(SetPathLastWriteTime(dir_.WideFile("MASTER.TXT"), fileTime + 10'000'000));
    }
    ProgressCount progress;
    ASSERT_NE(Reload(), nullptr);
    EXPECT_EQ(progress.starts, 1);
    EXPECT_EQ(WithoutTime(Cache()), WithoutTime(good));
    EXPECT_EQ(std::count(table_->index.marks.begin(), table_->index.marks.end(), 0u), 1720);
    EXPECT_EQ(Place(u"01010"), u"岩内郡");
  }
  EXPECT_TRUE(MessageCodes().empty());
}

TEST_F(MasterTest, MarksAreStoredAndReadBack) {
  ASSERT_NE(Load(ReadBytes(MasterData("master.txt"))), nullptr);
  // Marks follow the header, the buckets and 1720 entries of 16 bytes: 48 + 36000 + 27520 = 63568.
  EXPECT_EQ(table_->markOffset, 48u + 36000u + 1720u * 16u);
  const WcMarkWord marks[] = {0x80000000u, 0x00008002u};
  ASSERT_EQ(StoreWcMarks(table_, 5, marks), 0);
  // Marks are 4 bytes each, so reading from +16 covers the untouched mark 4 and then marks 5 and
  // 6, written little-endian.
  EXPECT_EQ(Cache().substr(table_->markOffset + 16, 12), std::string("\0\0\0\0\0\0\0\x80\x02\x80\0\0", 12));
  EXPECT_EQ(StoreWcMarks(table_, 1719, marks), -1);  // beyond the table
  ASSERT_NE(Reload(), nullptr);
  EXPECT_EQ(table_->index.marks[5], 0x80000000u);
  EXPECT_EQ(table_->index.marks[6], 0x00008002u);
  EXPECT_TRUE(MessageCodes().empty());
}

TEST_F(MasterTest, BadMasterFilesAreRefusedWithTheirReason) {
  const std::string line = MasterLineBytes("0101", kSapporo, '4', kSa, '8');
  const struct {
    const char* what;
    std::string bytes;
    int32_t message;
    const char* reason;
  } cases[] = {
      {"shorter than 255 bytes", line + line, MSG_READ_FAILED, "ファイルが途中で終わっています"},
      {"empty", "", MSG_READ_FAILED, "ファイルが途中で終わっています"},
      {"empty first line", "\r\n" + line + line + line + line, MSG_MASTER_FORMAT, "最初の行"},
      {"no CR LF in 255 bytes", std::string(300, 'x'), MSG_MASTER_FORMAT, "最初の行"},
      {"lines of 81 bytes", Repeated(std::string(79, 'x') + "\r\n", 4), MSG_MASTER_FORMAT, "80バイト"},
      {"LF alone", Repeated(std::string(68, 'x') + "\n", 4), MSG_MASTER_FORMAT, "CR LF"},
  };
  for (const auto& c : cases) {
    ClearRecordedMessageBoxes();
    EXPECT_EQ(Load(c.bytes), nullptr) << c.what;
    EXPECT_EQ(MessageCodes(), std::vector<int32_t>{c.message}) << c.what;
    EXPECT_NE(LastMessageDetail().find("MASTER.TXT"), std::string::npos) << c.what;
    EXPECT_NE(LastMessageDetail().find(c.reason), std::string::npos) << c.what << ": " << LastMessageDetail();
    // A refused file leaves no cache file behind.
    EXPECT_FALSE(PathExists(dir_.WideFile("MASTER.ZBM"))) << c.what;
  }
}

TEST_F(MasterTest, MissingFileIsReportedButNotTheDefaultName) {
  // A missing file under the default name is passed over without a box; any other name reports
  // MSG_OPEN_FAILED with the file named in the text.
  EXPECT_EQ(LoadMasterFile(u"master.txt"), nullptr);
  EXPECT_TRUE(MessageCodes().empty());
  EXPECT_EQ(Reload("NONE.TXT"), nullptr);
  EXPECT_EQ(MessageCodes(), std::vector<int32_t>{MSG_OPEN_FAILED});
  EXPECT_NE(Utf8(RecordedMessageBoxes().back().text).find("NONE.TXT"), std::string::npos);
}

// A line that cannot be read ends the load with one message and leaves no cache behind.
TEST_F(MasterTest, UnreadableLineStopsTheBuild) {
  WriteBytes(dir_.File("MASTER.TXT"), ReadBytes(MasterData("master.txt")));
  FileFault fault;
  fault.op = FileOp::Read;
  fault.pathPart = u"MASTER.TXT";
  fault.skip = 500;  // the head, then a line in the middle
  fault.count = -1;
  InjectFileFault(fault);
  EXPECT_EQ(Reload(), nullptr);
  EXPECT_EQ(MessageCodes(), std::vector<int32_t>{MSG_READ_FAILED});
  EXPECT_FALSE(PathExists(dir_.WideFile("MASTER.ZBM")));
}

// Without a cache on disk the list still works for this run; marks stay in memory only.
TEST_F(MasterTest, CacheThatCannotBeWrittenLeavesAUsableTable) {
  const std::string master = ReadBytes(MasterData("master.txt"));
  const struct {
    const char* what;
    FileFault fault;
  } cases[] = {
      {"cannot create", {.op = FileOp::Open, .error = ERROR_ACCESS_DENIED, .count = -1, .pathPart = u".ZBM"}},
      {"disk full", {.op = FileOp::Write, .error = ERROR_DISK_FULL, .count = -1, .pathPart = u".ZBM", .limit = 20000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearFileFaults();
    ClearRecordedMessageBoxes();
    DeletePath(dir_.WideFile("MASTER.ZBM"));
    InjectFileFault(c.fault);
    ASSERT_NE(Load(master), nullptr);
    // The failed cache write is reported once, the file is removed rather than left partly
    // written, and lookups still work from memory.
    EXPECT_EQ(MessageCodes(), std::vector<int32_t>{MSG_WRITE_FAILED});
    EXPECT_NE(LastMessageDetail().find("MASTER.ZBM"), std::string::npos);
    EXPECT_FALSE(PathExists(dir_.WideFile("MASTER.ZBM")));
    EXPECT_EQ(Place(u"100101"), u"千代田区");
    ASSERT_EQ(table_->index.marks.size(), 1720u);
    const WcMarkWord mark = 2;
    // With no cache file the marks cannot be stored, so the call returns -1 without raising a
    // second box.
    EXPECT_EQ(StoreWcMarks(table_, 0, std::span(&mark, 1)), -1);
    EXPECT_EQ(MessageCodes().size(), 1u);
  }
}

TEST_F(MasterTest, FailingCacheReadIsReportedAndRebuilt) {
  ASSERT_NE(Load(ReadBytes(MasterData("master.txt"))), nullptr);
  const std::string good = Cache();
  // The cache read fails, the failure is reported, and the cache is rebuilt to the same bytes as
  // before, apart from its time.
  InjectFileFault({.op = FileOp::Read, .error = ERROR_NOT_READY, .pathPart = u".ZBM"});
  ASSERT_NE(Reload(), nullptr);
  EXPECT_EQ(MessageCodes(), std::vector<int32_t>{MSG_READ_FAILED});
  EXPECT_EQ(WithoutTime(Cache()), WithoutTime(good));
  EXPECT_EQ(Place(u"0101"), u"札幌市");
}

TEST_F(MasterTest, NoMemoryForTheTables) {
  WriteBytes(dir_.File("MASTER.TXT"), ReadBytes(MasterData("master.txt")));
  // Failing the first, second and third allocation in turn must each give one MSG_NO_MEMORY and no
  // table.
  for (int skip = 0; skip < 3; ++skip) {
    ClearRecordedMessageBoxes();
    InjectAllocFailure(skip);
    EXPECT_EQ(Reload(), nullptr) << skip;
    EXPECT_EQ(MessageCodes(), std::vector<int32_t>{MSG_NO_MEMORY}) << skip;
    ClearAllocFailures();
  }
}

}  // namespace
}  // namespace zelb::test
