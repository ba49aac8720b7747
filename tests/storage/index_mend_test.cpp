// An index that is not ours, stale, damaged or half written is never trusted nor written into.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
#include "storage/index_checker.h"
#include "storage/index_fixture.h"

namespace zelb::test {
namespace {

using checker::U32;

size_t Page(uint32_t page) { return static_cast<size_t>(page) * 1024; }

std::string ManyCall(int i) {
  return std::string("J") + static_cast<char>('A' + i % 19) + static_cast<char>('0' + i / 19 % 10) +
         static_cast<char>('A' + i / 190 % 26) + "B" + static_cast<char>('A' + i % 7);
}

std::string ManyCalls(int n) {
  std::vector<std::string> calls;
  for (int i = 0; i < n; ++i) calls.push_back(ManyCall(i));
  return HamlogFile(calls);
}

void Put32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// An index whose header cannot be read is of no use this run: it is built anew at once.
TEST_F(IndexTest, AnUnreadableHeaderIsRebuilt) {
  ASSERT_NE(OpenIndexed(ManyCalls(50) + HamlogFile({"JA1ABC", "JA1ABC"})), nullptr);
  ASSERT_EQ(openResult_, 0);
  CloseLogFile(log_);
  log_ = OpenLogFile(Utf16(logPath_));
  InjectIndexFault(FileOp::Read, ERROR_READ_FAULT);
  ClearRecordedMessageBoxes();
  EXPECT_EQ(OpenIndex(log_, INDEX_OPEN), 0);
  ClearFileFaults();
  EXPECT_TRUE(HasIndex(log_));
  EXPECT_EQ(MessageCodes(), std::vector<int32_t>{4});
  EXPECT_EQ(Find("JA1ABC"), (std::vector<int32_t>{50, 51}));
  EXPECT_EQ(CheckIndexFile(IndexBytes()).error, "");
}

// Someone else's file under the index's name, a page long or only a few bytes.
TEST_F(IndexTest, ForeignFileIsReportedAndLeftAlone) {
  for (const std::string& foreign : {"PK\x03\x04 somebody else's archive" + std::string(2000, 'x'),
                                     std::string("my notes on the index\n"), std::string("ZELB")}) {
    SCOPED_TRACE(foreign.size());
    WriteBytes(indexPath_, foreign);
    ClearRecordedMessageBoxes();
    ASSERT_NE(OpenIndexed(HamlogFile({"JA1ABC"})), nullptr);
    const bool ourStart = foreign == "ZELB";  // our own header cut short: rebuilt
    EXPECT_EQ(openResult_, ourStart ? 0 : -1);
    EXPECT_EQ(HasIndex(log_), ourStart);
    EXPECT_EQ(MessageCodes(), (ourStart ? std::vector<int32_t>{} : std::vector<int32_t>{9004, 15}));
    EXPECT_EQ(IndexBytes() == foreign, !ourStart);
    QsoRecord record;
    EXPECT_EQ(SearchByCall(SEARCH_START | SEARCH_EXACT, "JA1ABC", log_, &record), 0);
    CloseLogFile(log_);
    log_ = nullptr;
  }
}

// An index file that cannot be positioned in (a named pipe under its name, a card that
// fails): the index is off, and the program says so with the reason, once.
TEST_F(IndexTest, AnIndexFileThatCannotBeSeekedIsToldOff) {
  for (const bool pipe : {true, false}) {
    SCOPED_TRACE(pipe);
    std::remove(indexPath_.c_str());
    if (pipe) {
      ASSERT_EQ(mkfifo(indexPath_.c_str(), 0600), 0);
    } else {
      InjectIndexFault(FileOp::Seek, ERROR_NOT_READY);
    }
    ClearRecordedMessageBoxes();
    ASSERT_NE(OpenIndexed(HamlogFile({"JA1ABC", "W1AW"})), nullptr);
    ClearFileFaults();
    EXPECT_EQ(openResult_, -1);
    EXPECT_FALSE(HasIndex(log_));
    // A pipe is refused at the open (not a regular file); a failed seek says so itself.
    EXPECT_EQ(MessageCodes(), (std::vector<int32_t>{pipe ? 2 : 3, 15}));
    CloseLogFile(log_);
    log_ = nullptr;
  }
  std::remove(indexPath_.c_str());
}

TEST_F(IndexTest, EmptyOrCutShortFileIsRebuilt) {
  for (const std::string& start : {std::string(), std::string("ZELBBKIX") + std::string(30, '\0')}) {
    WriteBytes(indexPath_, start);
    ASSERT_NE(OpenIndexed(HamlogFile({"JA1ABC", "W1AW"})), nullptr);
    EXPECT_EQ(openResult_, 0);
    EXPECT_EQ(CheckIndexFile(IndexBytes()).error, "");
    EXPECT_EQ(Find("W1AW"), std::vector<int32_t>{1});
    CloseLogFile(log_);
    log_ = nullptr;
  }
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

TEST_F(IndexTest, IndexOfAReplacedOrChangedLogIsRebuilt) {
  ASSERT_NE(OpenIndexed(HamlogFile({"JA1ABC", "JA1XYZ"})), nullptr);
  ASSERT_EQ(Insert("JH1ONLY", 9), 0);  // a marker that only the old index holds
  CloseLogFile(log_);
  // A fresh copy from the desktop under the same name.
  WriteBytes(logPath_, HamlogFile({"JR2AAA", "JA1ABC", "JA1XYZ"}));
  log_ = OpenLogFile(Utf16(logPath_));
  ASSERT_EQ(OpenIndex(log_, INDEX_OPEN), 0);
  EXPECT_TRUE(Find("JH1ONLY").empty());
  EXPECT_EQ(Find("JA1ABC"), std::vector<int32_t>{1});

  // The program's own writes, flushed, keep the index in step: no rebuild.
  QsoRecord record = CallRecord("JA3NEW", 0);
  ASSERT_EQ(AppendRecord(log_, &record), 0);
  record.row = 3;
  ASSERT_EQ(InsertCallSign(log_, &record), 0);
  ASSERT_EQ(Insert("JH1ONLY", 9), 0);
  QsoRecord changed = CallRecord("JR2AAA", 0, 'U');
  ASSERT_EQ(RewriteRecord(log_, &changed), 0);  // no index change, flushed at close
  Reopen();
  EXPECT_EQ(Find("JH1ONLY"), std::vector<int32_t>{9});
  EXPECT_EQ(Find("JA3NEW"), std::vector<int32_t>{3});

  // A crash between an append and the flush that follows it.
  QsoRecord late = CallRecord("JA4LATE", 0);
  ASSERT_EQ(AppendRecord(log_, &late), 0);
  const std::string logAtCrash = ReadBytes(logPath_);
  const std::string indexAtCrash = IndexBytes();
  CloseLogFile(log_);
  log_ = nullptr;
  WriteBytes(logPath_, logAtCrash);
  WriteBytes(indexPath_, indexAtCrash);
  log_ = OpenLogFile(Utf16(logPath_));
  ASSERT_EQ(OpenIndex(log_, INDEX_OPEN), 0);
  EXPECT_EQ(Find("JA4LATE"), std::vector<int32_t>{4});
  EXPECT_TRUE(Find("JH1ONLY").empty());
}

// Damage written into a sound file: a page reference past the end, a count above the
// capacity, a sibling loop, a slot-chain loop. Each gives 9004 and no answer, and the index
// is dropped and emptied so that the next open rebuilds it.
TEST_F(IndexTest, DamagedPagesGiveMessage9004AndNoAnswer) {
  enum Damage { PastTheEnd, CountAboveCapacity, SiblingLoop, SlotLoop };
  for (Damage damage : {PastTheEnd, CountAboveCapacity, SiblingLoop, SlotLoop}) {
    ClearRecordedMessageBoxes();
    ASSERT_NE(OpenIndexed(ManyCalls(600) + HamlogFile({"JA1ABC", "JA1ABC", "JA1ABC", "JA1ABC", "JA1ABC"}),
                          INDEX_CREATE), nullptr);
    std::string bytes = IndexBytes();
    const IndexContents contents = CheckIndexFile(bytes);
    ASSERT_EQ(contents.error, "");
    const size_t root = Page(contents.roots[0]);
    ASSERT_EQ(bytes[root + 8], 0x01);
    const uint32_t firstLeaf = U32(bytes, root + 20);
    const uint32_t secondLeaf = U32(bytes, root + 28);
    std::string search = "J";
    switch (damage) {
      case PastTheEnd: Put32(bytes, root + 28, 0x00FFFF00); break;
      case CountAboveCapacity: bytes[Page(secondLeaf) + 11] = static_cast<char>(200); break;
      case SiblingLoop:
        Put32(bytes, Page(secondLeaf), firstLeaf);
        break;
      case SlotLoop: {
        // JA1ABC has five rows: slot 1 links to slot 2; make slot 2 link back to slot 1.
        const uint32_t list = U32(bytes, 28 + 12);
        Put32(bytes, Page(list) + 32 + 12, 0x81000000u | list);
        search = "JA1ABC";
        break;
      }
    }
    CloseLogFile(log_);
    WriteBytes(indexPath_, bytes);
    log_ = OpenLogFile(Utf16(logPath_));
    ASSERT_EQ(OpenIndex(log_, INDEX_OPEN), 0);
    RowList* found = damage == SlotLoop || damage == PastTheEnd ? FindCallSign(log_, "JT9ZZZ") : nullptr;
    if (damage == SlotLoop) found = FindCallSign(log_, search.c_str());
    else if (found == nullptr) found = SearchCallSigns(SEARCH_CALL_CONTAINS, log_, search.c_str());
    EXPECT_EQ(found, nullptr) << damage;
    FreeRowList(found);
    EXPECT_EQ(MessageCodes(), (std::vector<int32_t>{9004, 15})) << damage;
    EXPECT_FALSE(HasIndex(log_)) << damage;
    EXPECT_EQ(IndexBytes().size(), 0u) << damage;
    Reopen();
    EXPECT_EQ(openResult_, 0);
    EXPECT_EQ(Find("JA1ABC").size(), 5u);
    CloseLogFile(log_);
    log_ = nullptr;
  }
}

// Pages are checked once per read from the file: damage that reaches the file while the
// index is open is found once the buffers holding the checked pages are gone.
TEST_F(IndexTest, DamageReadAfterDroppedBuffersIsFound) {
  GetStorageOptions().defPage = 64;  // room for every page
  ASSERT_NE(OpenIndexed(ManyCalls(600), INDEX_CREATE), nullptr);
  ASSERT_EQ(Search(SEARCH_CALL_CONTAINS, "J").size(), 600u);  // every leaf checked and held
  std::string bytes = IndexBytes();
  const IndexContents contents = CheckIndexFile(bytes);
  ASSERT_EQ(contents.error, "");
  const uint32_t secondLeaf = U32(bytes, Page(contents.roots[0]) + 28);
  bytes[Page(secondLeaf) + 11] = static_cast<char>(200);
  WriteBytes(indexPath_, bytes);
  EXPECT_EQ(Search(SEARCH_CALL_CONTAINS, "J").size(), 600u);  // the pool still holds the sound page
  DiscardBuffers(log_);
  EXPECT_EQ(SearchCallSigns(SEARCH_CALL_CONTAINS, log_, "J"), nullptr);
  EXPECT_EQ(MessageCodes(), (std::vector<int32_t>{9004, 15}));
  EXPECT_FALSE(HasIndex(log_));
}

TEST_F(IndexTest, FailedBuildInsertOrFlushLeavesNoIndexInUse) {
  const std::string log = ManyCalls(300);
  struct Case { const char* what; bool behind; int skip; };
  // A build writes page 0 and the header first, its other pages at its final flush.
  for (const Case& c : {Case{"build start", false, 0}, Case{"build", false, 3}, Case{"insert", false, -1},
                        Case{"flush", true, -1}}) {
    ClearRecordedMessageBoxes();
    GetStorageOptions().indexWriteBehind = c.behind;
    FileFault fault;
    fault.op = FileOp::Write;
    fault.error = ERROR_DISK_FULL;
    fault.pathPart = u".ZBI";
    if (c.skip >= 0) {
      fault.skip = c.skip;
      InjectFileFault(fault);
    }
    ASSERT_NE(OpenIndexed(log, INDEX_CREATE), nullptr);
    if (c.skip < 0) {
      ASSERT_EQ(openResult_, 0) << c.what;
      InjectFileFault(fault);
      QsoRecord record = CallRecord("JA9NEW", 300);
      const int inserted = InsertCallSign(log_, &record);
      const int flushed = inserted == 0 ? FlushIndex(log_) : -1;
      EXPECT_EQ(c.behind ? flushed : inserted, -1) << c.what;
    } else {
      EXPECT_EQ(openResult_, -1) << c.what;
    }
    ClearFileFaults();
    EXPECT_EQ(MessageCodes(), (std::vector<int32_t>{5, 15})) << c.what;
    EXPECT_FALSE(HasIndex(log_)) << c.what;
    EXPECT_EQ(IndexBytes().size(), 0u) << c.what;
    EXPECT_EQ(FindCallSign(log_, "JA0AB"), nullptr);
    Reopen();
    EXPECT_EQ(openResult_, 0) << c.what;
    EXPECT_EQ(CheckIndexFile(IndexBytes()).error, "") << c.what;
    CloseLogFile(log_);
    log_ = nullptr;
  }
}

TEST_F(IndexTest, FailedPageReadGivesNoAnswerAndKeepsItsBuffer) {
  ASSERT_NE(OpenIndexed(ManyCalls(300)), nullptr);
  Reopen();
  FileFault fault;
  fault.op = FileOp::Read;
  fault.error = ERROR_READ_FAULT;
  fault.pathPart = u".ZBI";
  InjectFileFault(fault);
  EXPECT_EQ(FindCallSign(log_, "JA0AB"), nullptr);
  EXPECT_EQ(MessageCodes(), std::vector<int32_t>{4});
  IndexCounters counters{};
  ASSERT_EQ(GetIndexCounters(log_, &counters), 0);
  EXPECT_EQ(counters.usedBuffers + counters.freeBuffers, counters.cachePages);
  EXPECT_TRUE(HasIndex(log_));  // a read failure is not damage
  EXPECT_FALSE(Find("JA0ABA").empty());
}

// Another program cuts the index file short while it is open, within the root page (whose
// memory page then reads as zeros past the cut) or before it: the lookups that need the page
// tell a short read, never damage, and the program goes on.
TEST_F(IndexTest, AnIndexFileCutShortByAnotherProgramToldAsAShortRead) {
  const int count = 3000;
  ASSERT_NE(OpenIndexed(ManyCalls(count)), nullptr);
  ASSERT_EQ(openResult_, 0);
  const size_t root = Page(CheckIndexFile(IndexBytes()).roots[0]);
  ASSERT_GT(root, 0u);
  for (const size_t cut : {root + 10, root / 4096 * 4096}) {
    SCOPED_TRACE(cut);
    Reopen();  // the pool empty: the root is read after the cut
    ASSERT_EQ(openResult_, 0);
    ClearRecordedMessageBoxes();
    const pid_t other = fork();
    if (other == 0) _exit(truncate(indexPath_.c_str(), static_cast<off_t>(cut)) == 0 ? 0 : 1);
    int status = -1;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    ASSERT_EQ(status, 0);
    for (int i = 0; i < count; i += 97) FreeRowList(FindCallSign(log_, ManyCall(i).c_str()));
    const std::vector<int32_t> codes = MessageCodes();
    EXPECT_FALSE(codes.empty());
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 4), static_cast<std::ptrdiff_t>(codes.size()));
    EXPECT_TRUE(HasIndex(log_));  // a short read is not damage
  }
}

}  // namespace
}  // namespace zelb::test
