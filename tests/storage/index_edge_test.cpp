// The index file's exact layout at the points where the trees change shape.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/index_checker.h"
#include "storage/index_fixture.h"
#include "storage/index_node.h"
#include "text/callsign_key.h"

namespace zelb::test {
namespace {

using checker::U32;
using checker::U8;

// Index pages are 1024 bytes, and page n starts at byte n × 1024.
size_t Page(uint32_t page) { return static_cast<size_t>(page) * 1024; }

// Six-character calls that are distinct for i below 6760: i = 125 gives digit 5, letter 'A' + 12 =
// 'M' and letter 'A' + 0, which is "JA5MAQ".
std::string JapaneseCall(int i) {
  return std::string("JA") + static_cast<char>('0' + i % 10) + static_cast<char>('A' + i / 10 % 26) +
         static_cast<char>('A' + i / 260 % 26) + "Q";
}

TEST_F(IndexTest, NewIndexHasItsHeaderAndGrowsByWholePages) {
  ASSERT_NE(OpenIndexed(HamlogFile({"JA1ABC", "W1AW", "JA1ABC"})), nullptr);
  ASSERT_EQ(openResult_, 0);
  const std::string bytes = IndexBytes();
  const IndexContents contents = CheckIndexFile(bytes);
  ASSERT_EQ(contents.error, "");
  EXPECT_EQ(bytes.substr(0, 8), "ZELBBKIX");
  EXPECT_EQ(U32(bytes, 16), 4u);
  // The file's length is always a whole number of pages.
  EXPECT_EQ(bytes.size(), contents.pages * 1024u);
  EXPECT_EQ(contents.pages, 3u);  // header, tree 0 leaf, its row-list page
  // JA1ABC appears twice in the log but adds one key with two rows.
  EXPECT_EQ(contents.keys[0].size(), 2u);
  const uint32_t root = contents.roots[0];
  EXPECT_EQ(U8(bytes, Page(root) + 8), 0x40);
  EXPECT_EQ(U8(bytes, Page(root) + 10), 126);
  // Byte 11 of a node holds its entry count, as the counts 2, 63, 31 and 32 in these tests show.
  EXPECT_EQ(U8(bytes, Page(root) + 11), 2);
  EXPECT_EQ(Find("JA1ABC"), (std::vector<int32_t>{0, 2}));
}

TEST_F(IndexTest, ModeTwoReusesTheFileAndModeOneRebuildsIt) {
  ASSERT_NE(OpenIndexed(HamlogFile({"JA1ABC"})), nullptr);
  ASSERT_EQ(Insert("JH1ZZZ", 7), 0);  // in the index only: gone after a rebuild
  // INDEX_OPEN reads back the existing file, so the row added only to the index is still there;
  // INDEX_CREATE then builds again from the log.
  Reopen(INDEX_OPEN);
  EXPECT_EQ(Find("JH1ZZZ"), std::vector<int32_t>{7});
  Reopen(INDEX_CREATE);
  EXPECT_TRUE(Find("JH1ZZZ").empty());
  EXPECT_EQ(Find("JA1ABC"), std::vector<int32_t>{0});
}

TEST_F(IndexTest, NumericLeafSplitsAt126AndTextLeafAt63) {
  ASSERT_NE(OpenIndexed(""), nullptr);
  // 125 keys still fit in the single root leaf.
  for (int i = 0; i < 125; ++i) ASSERT_EQ(Insert(JapaneseCall(i), i), 0);
  EXPECT_EQ(U8(IndexBytes(), Page(CheckIndexFile(IndexBytes()).roots[0]) + 8), 0x40);
  ASSERT_EQ(Insert(JapaneseCall(125), 125), 0);
  std::string bytes = IndexBytes();
  IndexContents contents = CheckIndexFile(bytes);
  ASSERT_EQ(contents.error, "");
  // After the 126th key the root has two children, whose page numbers lie at offsets 20 and 28,
  // and each holds 63 keys.
  size_t root = Page(contents.roots[0]);
  EXPECT_EQ(U8(bytes, root + 8), 0x01);
  ASSERT_EQ(U8(bytes, root + 11), 2);
  EXPECT_EQ(U8(bytes, Page(U32(bytes, root + 20)) + 11), 63);
  EXPECT_EQ(U8(bytes, Page(U32(bytes, root + 28)) + 11), 63);

  // The added "X" makes calls that do not pack, so they go to tree 1, whose leaf splits after 63
  // keys into 31 and 32.
  for (int i = 0; i < 63; ++i) ASSERT_EQ(Insert(JapaneseCall(i) + "X", 1000 + i), 0);  // 7 characters
  bytes = IndexBytes();
  contents = CheckIndexFile(bytes);
  ASSERT_EQ(contents.error, "");
  root = Page(contents.roots[1]);
  EXPECT_EQ(U8(bytes, root + 8), 0x01);
  EXPECT_EQ(U8(bytes, root + 10), 63);
  ASSERT_EQ(U8(bytes, root + 11), 2);
  const size_t left = Page(U32(bytes, root + 20));
  EXPECT_EQ(U8(bytes, left + 8), 0x20);
  EXPECT_EQ(U8(bytes, left + 11), 31);
  EXPECT_EQ(U8(bytes, Page(U32(bytes, root + 28)) + 11), 32);
  EXPECT_EQ(bytes.substr(left + 520, 7), JapaneseCall(0) + "X");  // the key texts from offset 520
  EXPECT_EQ(Find(JapaneseCall(62) + "X"), std::vector<int32_t>{1062});
}

TEST_F(IndexTest, RowsOfOneCallFormASlotChain) {
  ASSERT_NE(OpenIndexed(""), nullptr);
  for (int32_t row = 10; row <= 14; ++row) ASSERT_EQ(Insert("JA1ABC", row), 0);
  std::string bytes = IndexBytes();
  IndexContents contents = CheckIndexFile(bytes);
  ASSERT_EQ(contents.error, "");
  // The root leaf's first entry, at offset 20, holds the row reference for JA1ABC.
  const auto reference = static_cast<uint32_t>(U32(bytes, Page(contents.roots[0]) + 20));
  ASSERT_EQ(reference >> 24, 0x81u);  // slot reference to slot 1
  const size_t list = Page(reference & 0xFFFFFF);
  EXPECT_EQ(U8(bytes, list + 8), 0xE0);  // slot 0 (the page's own), slots 1 and 2
  EXPECT_EQ(U32(bytes, 28 + 12), reference & 0xFFFFFF);  // tree 0's pages with free slots
  // Slots are 16 bytes: slot 1 starts at +16 and slot 2 at +32, so 1024 / 16 = 64 slots per page,
  // and with slot 0 used by the page that leaves 63 for rows.
  EXPECT_EQ(U32(bytes, list + 16), 10u);
  EXPECT_EQ(U32(bytes, list + 20), 11u);
  EXPECT_EQ(U32(bytes, list + 24), 12u);
  // The last entry of a full slot becomes a link (0x82 in the top byte, then the page) to the slot
  // that continues the chain.
  EXPECT_EQ(U32(bytes, list + 28), 0x82000000u | (reference & 0xFFFFFF));  // the link
  EXPECT_EQ(U32(bytes, list + 32), 13u);  // the fourth row moved into the new slot
  EXPECT_EQ(U32(bytes, list + 36), 14u);
  // 0x7FFFFFFF marks an unused entry.
  EXPECT_EQ(U32(bytes, list + 40), 0x7FFFFFFFu);

  // Removing one row empties its value; the key stays, the next row takes the last slot.
  ASSERT_EQ(Remove("JA1ABC", 11), 0);
  EXPECT_EQ(Find("JA1ABC"), (std::vector<int32_t>{10, 12, 13, 14}));
  // The removed row's entry is overwritten with the empty marker.
  EXPECT_EQ(U32(IndexBytes(), list + 20), 0x7FFFFFFFu);
  ASSERT_EQ(Insert("JA1ABC", 15), 0);
  EXPECT_EQ(U32(IndexBytes(), list + 40), 15u);
  // Inserting a row the call already holds returns 0 and adds no second copy.
  EXPECT_EQ(Insert("JA1ABC", 15), 0);  // the same row again changes nothing
  EXPECT_EQ(Find("JA1ABC"), (std::vector<int32_t>{10, 12, 13, 14, 15}));
  for (int32_t row : {10, 12, 13, 14, 15}) ASSERT_EQ(Remove("JA1ABC", row), 0);
  EXPECT_TRUE(Find("JA1ABC").empty());
  // Removing every row leaves a file the checker still accepts.
  EXPECT_EQ(CheckIndexFile(IndexBytes()).error, "");
}

TEST_F(IndexTest, FullRowListPageMovesToTheFullList) {
  ASSERT_NE(OpenIndexed(""), nullptr);
  // 63 keys of two rows each take the 63 slots of one page.
  for (int i = 0; i < 64; ++i) {
    ASSERT_EQ(Insert(JapaneseCall(i), 2 * i), 0);
    ASSERT_EQ(Insert(JapaneseCall(i), 2 * i + 1), 0);
  }
  const std::string bytes = IndexBytes();
  const IndexContents contents = CheckIndexFile(bytes);
  ASSERT_EQ(contents.error, "");
  // Header offsets 28 + 8 and 28 + 12 hold the first page of tree 0's full list and of its list of
  // pages with free slots.
  const uint32_t full = U32(bytes, 28 + 8);
  const uint32_t open = U32(bytes, 28 + 12);
  ASSERT_NE(full, 0u);
  ASSERT_NE(open, 0u);
  // All 64 bits set: every slot of the page is in use.
  EXPECT_EQ(bytes.substr(Page(full) + 8, 8), std::string(8, '\xFF'));
  // 0xC0 sets the top two bits: slot 0 and the single slot of the 64th key.
  EXPECT_EQ(U8(bytes, Page(open) + 8), 0xC0);
  EXPECT_EQ(Find(JapaneseCall(63)), (std::vector<int32_t>{126, 127}));
}

TEST_F(IndexTest, EmptiedTreeGivesItsPageBackForTheNextInsert) {
  ASSERT_NE(OpenIndexed(""), nullptr);
  ASSERT_EQ(Insert("JA1ABC", 0), 0);
  const uint32_t page = CheckIndexFile(IndexBytes()).roots[0];
  const size_t size = IndexBytes().size();
  ASSERT_EQ(Remove("JA1ABC", 0), 0);
  IndexContents contents = CheckIndexFile(IndexBytes());
  ASSERT_EQ(contents.error, "");
  // With its last key gone the tree has no root, and its page goes to the tree's free list.
  EXPECT_EQ(contents.roots[0], 0u);
  EXPECT_EQ(contents.freePages[0], page);
  EXPECT_TRUE(Search(SEARCH_CALL_CONTAINS, "J").empty());
  ASSERT_EQ(Insert("JH1XYZ", 3), 0);
  contents = CheckIndexFile(IndexBytes());
  EXPECT_EQ(contents.roots[0], page);
  EXPECT_EQ(contents.freePages[0], 0u);
  // The next insert reuses that page, so the file does not grow.
  EXPECT_EQ(IndexBytes().size(), size);
}

TEST_F(IndexTest, TextSortsAfterItsExtensions) {
  ASSERT_NE(OpenIndexed(""), nullptr);
  for (const char* call : {"W1AW/", "W1AW/4", "JA1ABCD", "W1AW/1", "KH6ABC", "JA1ABC/"}) {
    ASSERT_EQ(Insert(call, 0), 0);
  }
  const IndexContents contents = CheckIndexFile(IndexBytes());
  ASSERT_EQ(contents.error, "");
  // A text sorts after the longer texts that begin with it, so "W1AW/" comes after "W1AW/1" and
  // "W1AW/4", unlike plain byte order.
  EXPECT_EQ(contents.textOrder,
            (std::vector<std::string>{"JA1ABC/", "JA1ABCD", "KH6ABC", "W1AW/1", "W1AW/4", "W1AW/"}));
  // The prefix search for "W1AW/" finds "W1AW/" itself and both longer calls.
  EXPECT_EQ(Search(SEARCH_CALL_BEGINS, "W1AW/").size(), 3u);
}

TEST_F(IndexTest, SuffixKeysGoInOnceForEachNewCall) {
  GetStorageOptions().suffixKeys = true;
  ASSERT_NE(OpenIndexed(""), nullptr);
  ASSERT_EQ(Insert("JA1ABC", 0), 0);
  // The second row of a call already indexed adds no suffix key, so "ABC" holds only row 0.
  ASSERT_EQ(Insert("JA1ABC", 1), 0);
  ASSERT_EQ(Insert("JH2XYZ", 2), 0);
  ASSERT_EQ(Insert("JA1AB", 3), 0);    // five characters: characters 3 and 4
  ASSERT_EQ(Insert("JA1AX", 4), 0);
  ASSERT_EQ(Insert("W1AW/4", 5), 0);   // a suffix that does not pack: the call alone
  ASSERT_EQ(Insert("JA1A", 6), 0);     // too short for a suffix
  const IndexContents contents = CheckIndexFile(IndexBytes());
  ASSERT_EQ(contents.error, "");
  auto key = [](const char* text) {
    CallSignKey packed = 0;
    EXPECT_EQ(MakeCallSignKey(text, &packed, KEY_NORMAL), 0);
    return packed;
  };
  // Tree 2 holds packed suffixes: the last three characters of six-character calls, and "1A"
  // shared by both five-character calls.
  const std::map<uint32_t, std::vector<int32_t>> expected{
      {key("ABC"), {0}}, {key("XYZ"), {2}}, {key("1A"), {3, 4}}};
  EXPECT_TRUE(contents.keys[2] == expected);
  IndexKey suffix;
  suffix.tree = TREE_SUFFIX_KEYS;
  suffix.key = key("ABC");
  EXPECT_EQ(TakeRows(FindKey(log_, &suffix)), std::vector<int32_t>{0});
  // Suffix keys live only in tree 2, so an ordinary lookup of "ABC" finds nothing.
  EXPECT_TRUE(Find("ABC").empty());
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

TEST(SearchPatternTest, CountsAndMasksCoverWholeCharacters) {
  uint32_t patterns[kMaxSearchPatterns];
  uint32_t masks[kMaxSearchPatterns];
  const struct { int mode; const char* text; int count; } cases[] = {
      {SEARCH_CALL_CONTAINS, "J", 6}, {SEARCH_CALL_CONTAINS, "7", 6}, {SEARCH_CALL_CONTAINS, "8", 6},
      {SEARCH_CALL_CONTAINS, "W", 5}, {SEARCH_CALL_CONTAINS, "JA1", 4}, {SEARCH_CALL_CONTAINS, "W1A", 3},
      {SEARCH_CALL_CONTAINS, "JA1ABC", 1}, {SEARCH_CALL_CONTAINS, "W1AW/", 0},
      {SEARCH_CALL_BEGINS, "J", 1}, {SEARCH_CALL_BEGINS, "W1A", 1}, {SEARCH_CALL_BEGINS, "KH6ABC", 0},
  };
  for (const auto& c : cases) {
    // The expected counts include 0 for "W1AW/" and "KH6ABC"; patterns and masks are only checked
    // up to the count returned.
    EXPECT_EQ(BuildSearchPatterns(c.mode, c.text, patterns, masks), c.count) << c.text;
    for (int j = 0; j < c.count; ++j) {
      // A pattern may set no bit outside its mask.
      EXPECT_EQ(patterns[j] & ~masks[j], 0u) << c.text;
      for (int position = 0; position < 5; ++position) {
        // Each of five 6-bit character fields, from bit 24 down to bit 0, must be wholly masked or
        // wholly open.
        const uint32_t bits = (masks[j] >> (24 - 6 * position)) & 0x3F;
        EXPECT_TRUE(bits == 0 || bits == 0x3F) << c.text << " pattern " << j;
      }
    }
  }
}

TEST_F(IndexTest, ContainsSearchFindsEveryCallHoldingTheText) {
  ASSERT_NE(OpenIndexed(HamlogFile({"JA7ABC", "JG7ABC", "7K1ABC", "W7AB", "7AB", "JA1ZZZ"})), nullptr);
  // "7K1ABC" holds a 7 but not "7AB", so row 2 is left out.
  EXPECT_EQ(Search(SEARCH_CALL_CONTAINS, "7AB"), (std::vector<int32_t>{0, 1, 3, 4}));
  EXPECT_EQ(Search(SEARCH_CALL_CONTAINS, "7"), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(Search(SEARCH_CALL_BEGINS, "7"), (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(Search(SEARCH_CALL_BEGINS, "JA"), (std::vector<int32_t>{0, 5}));
  EXPECT_EQ(Search(SEARCH_CALL_CONTAINS, "ZZZZ"), std::vector<int32_t>{});
}

TEST_F(IndexTest, SingleRowKeyIsRemovedOnlyForItsOwnRow) {
  ASSERT_NE(OpenIndexed(""), nullptr);
  ASSERT_EQ(Insert("JA1ABC", 5), 0);
  // A row the key does not hold is ignored, and the call still returns 0.
  ASSERT_EQ(Remove("JA1ABC", 2), 0);  // a deleted record's second delete
  EXPECT_EQ(Find("JA1ABC"), std::vector<int32_t>{5});
  ASSERT_EQ(Remove("JA1ABC", 5), 0);
  EXPECT_TRUE(Find("JA1ABC").empty());
  // Removing a key that is absent also returns 0.
  ASSERT_EQ(Remove("JH1ABC", 5), 0);  // an absent key
}

TEST_F(IndexTest, WriteThroughWritesAtOnceWriteBehindAtTheFlush) {
  for (bool behind : {false, true}) {
    GetStorageOptions().indexWriteBehind = behind;
    ASSERT_NE(OpenIndexed(HamlogFile({"JA1ABC"}), INDEX_CREATE), nullptr);
    const uint32_t root = CheckIndexFile(IndexBytes()).roots[0];
    QsoRecord record = CallRecord("JA1ABD", 1);
    // Calls InsertCallSign directly, because the fixture's Insert flushes at once.
    ASSERT_EQ(InsertCallSign(log_, &record), 0);
    // Write-through has already written the leaf with two keys; write-behind leaves the old count
    // of 1 in the file until FlushIndex.
    EXPECT_EQ(U8(IndexBytes(), Page(root) + 11), behind ? 1 : 2) << behind;
    ASSERT_EQ(FlushIndex(log_), 0);
    EXPECT_EQ(U8(IndexBytes(), Page(root) + 11), 2) << behind;
    CloseLogFile(log_);
    log_ = nullptr;
  }
}

TEST_F(IndexTest, CountersShowThePreparedBuffers) {
  ASSERT_NE(OpenIndexed(HamlogFile({"JA1ABC", "JA1ABD"})), nullptr);
  GetStorageOptions().defPage = 4;
  // Reopening applies the new defPage: a pool of 4 pages, all free.
  Reopen();
  IndexCounters counters{};
  ASSERT_EQ(GetIndexCounters(log_, &counters), 0);
  EXPECT_EQ(counters.cachePages, 4u);
  EXPECT_EQ(counters.freeBuffers, 4u);
  EXPECT_EQ(counters.usedBuffers, 0u);
  EXPECT_EQ(counters.dataPages, 2u);
  Find("JA1ABC");
  Find("JA1ABC");
  ASSERT_EQ(GetIndexCounters(log_, &counters), 0);
  EXPECT_EQ(counters.requests, 2u);
  // The first Find reads the page and the second finds it in the pool, so there are 2 requests and
  // 1 hit.
  EXPECT_EQ(counters.hits, 1u);
  ClearIndexCounters(log_);
  ASSERT_EQ(GetIndexCounters(log_, &counters), 0);
  EXPECT_EQ(counters.requests, 0u);
  EXPECT_EQ(counters.hits, 0u);
  // Clearing resets only the request and hit counts; the pool keeps its size.
  EXPECT_EQ(counters.cachePages, 4u);
  EXPECT_EQ(counters.usedBuffers + counters.freeBuffers, 4u);

  // A build works with a larger pool and gives it back: the settings' pool is left.
  auto call = [](int i) {
    // Six-character calls, distinct for i below 2000: i = 1825 gives digit 5, letter 'A' + (182 %
    // 26 = 0) and letter 'A' + 7, which is "JA5AXH".
    return "JA" + std::to_string(i % 10) + std::string(1, static_cast<char>('A' + i / 10 % 26)) + "X" +
           std::string(1, static_cast<char>('A' + i / 260));
  };
  std::vector<std::string> calls;
  for (int i = 0; i < 2000; ++i) calls.push_back(call(i));
  CloseLogFile(log_);
  log_ = nullptr;
  for (uint32_t defPage : {0u, 4u}) {
    GetStorageOptions().defPage = defPage;
    ASSERT_NE(OpenIndexed(HamlogFile(calls), INDEX_CREATE), nullptr);
    ASSERT_EQ(openResult_, 0);
    ASSERT_EQ(GetIndexCounters(log_, &counters), 0);
    EXPECT_GT(counters.dataPages, 20u);
    // After the build the pool is back to the settings' size, 0 or 4.
    EXPECT_EQ(counters.cachePages, defPage);
    EXPECT_EQ(counters.usedBuffers + counters.freeBuffers, defPage);
    EXPECT_EQ(Find(call(1825)), std::vector<int32_t>{1825});
    CloseLogFile(log_);
    log_ = nullptr;
  }
}

TEST_F(IndexTest, BufferWithDamagedTagStaysOutOfThePool) {
  ASSERT_NE(OpenIndexed(HamlogFile({"JA1ABC"})), nullptr);
  PageBuffer* buffer = FetchPage(log_, CheckIndexFile(IndexBytes()).roots[0]);
  ASSERT_NE(buffer, nullptr);
  // Overwrites the buffer's leading tag while the buffer is still in use.
  std::memcpy(buffer->leadingTag, "XXXXXXXX", 8);
  IndexCounters before{};
  GetIndexCounters(log_, &before);
  DiscardBuffers(log_);
  IndexCounters after{};
  GetIndexCounters(log_, &after);
  // The damaged buffer is not returned to the free buffers, and message 9005 is shown.
  EXPECT_EQ(after.freeBuffers, before.freeBuffers);
  EXPECT_EQ(after.usedBuffers, 0u);
  EXPECT_EQ(MessageCodes(), std::vector<int32_t>{9005});
}

TEST_F(IndexTest, BuildReportsProgressAndSkipsDeletedRecords) {
  std::vector<ProgressReport> reports;
  SetProgressCallback([&reports](const ProgressReport& report) {
    reports.push_back(report);
    return ProgressAnswer::GoOn;
  });
  ASSERT_NE(OpenIndexed(HamlogLine("JA1ABC") + HamlogLine("JH1ABC", 'D') + HamlogLine("JA1ABC", 'U')), nullptr);
  ASSERT_EQ(openResult_, 0);
  // The 'D' record is skipped and the 'U' record is indexed.
  EXPECT_EQ(Find("JA1ABC"), (std::vector<int32_t>{0, 2}));
  EXPECT_TRUE(Find("JH1ABC").empty());
  // Every row counts, the deleted one too.
  constexpr ProgressTask kBuild = ProgressTask::BuildCallSignIndex;
  const std::vector<ProgressReport> expected = {
      {ProgressStage::Start, kBuild, 0, 3},   {ProgressStage::Advance, kBuild, 1, 3},
      {ProgressStage::Advance, kBuild, 2, 3}, {ProgressStage::Advance, kBuild, 3, 3},
      {ProgressStage::Finish, kBuild, 0, 0}};
  EXPECT_EQ(reports, expected);

  // A pass that cannot be shown fails; saying why is the business of whoever shows it.
  SetProgressCallback([](const ProgressReport& report) {
    return report.stage == ProgressStage::Start ? ProgressAnswer::Failed : ProgressAnswer::GoOn;
  });
  // Failing at Start makes the open return -1 and leaves no index, only message 15 and an empty
  // index file.
  Reopen(INDEX_CREATE);
  EXPECT_EQ(openResult_, -1);
  EXPECT_FALSE(HasIndex(log_));
  EXPECT_EQ(MessageCodes(), (std::vector<int32_t>{15}));
  EXPECT_EQ(IndexBytes().size(), 0u);
}

// The window that shows the build's progress repaints the list, which reads other rows of the
// same log between two blocks of the build.
TEST_F(IndexTest, BuildSurvivesReadsOfTheLogFromItsProgressWindow) {
  std::vector<std::string> calls;
  for (int i = 0; i < 300; ++i) calls.push_back(i % 2 ? "JA1ABC" : "JH2XYZ");
  // Captures a pointer to log_ so the callback can check whether log_ has been set yet.
  LogFile** log = &log_;
  SetProgressCallback([log](const ProgressReport& report) {
    QsoRecord record;
    // Reads the log's last record in the middle of the build, at each Advance.
    if (report.stage == ProgressStage::Advance && *log != nullptr) (void)GetRecord(*log, (*log)->recordCount - 1, &record);
    return ProgressAnswer::GoOn;
  });
  ASSERT_NE(OpenIndexed(HamlogFile(calls)), nullptr);
  ASSERT_EQ(openResult_, 0);
  EXPECT_TRUE(MessageCodes().empty());
  EXPECT_EQ(Find("JA1ABC").size(), 150u);
  EXPECT_EQ(Find("JH2XYZ").size(), 150u);
}

}  // namespace
}  // namespace zelb::test
