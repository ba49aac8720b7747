// A kill -9 at any moment of a physical delete, a reorganisation or an index build: the log is byte for byte the
// old or the new one, and the index is either right or rebuilt at the next open.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "storage/index_checker.h"
#include "storage/index_derivation.h"
#include "storage/index_fixture.h"
#include "storage/log_compaction.h"

namespace zelb::test {
namespace {

std::vector<std::string> Calls(int n) {
  std::vector<std::string> calls;
  for (int i = 0; i < n; ++i) {
    // Half the log is one station, the rest spread over many.
    calls.push_back(i % 2 == 0 ? "JA1ZZZ" : "J" + std::string(1, static_cast<char>('A' + i % 23)) +
                                                std::to_string(i % 10) + "A" + static_cast<char>('A' + i / 230 % 26));
  }
  return calls;
}

// Runs `work` in a child and kills it `delay` after the child says it starts.
template <typename Work>
void KillDuring(Work work, std::chrono::microseconds delay) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    (void)!write(ready[1], "g", 1);
    work();
    _exit(0);
  }
  char go = 0;
  ASSERT_EQ(read(ready[0], &go, 1), 1);
  usleep(static_cast<useconds_t>(delay.count()));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(ready[0]);
  close(ready[1]);
}

template <typename Work>
std::chrono::microseconds TimeOf(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
}

class KillTest : public IndexTest {};

TEST_F(KillTest, ADeleteKilledAnywhereLeavesTheOldOrTheNewLog) {
  const std::vector<std::string> calls = Calls(40000);
  const std::string before = HamlogFile(calls);
  std::vector<std::string> rest = calls;
  rest.erase(rest.begin() + 7);
  const std::string after = HamlogFile(rest);
  auto deleteRow = [this] {
    LogFile* log = OpenLogFile(Utf16(logPath_));
    (void)DeleteRecord(log, 7);  // killed on the way
    CloseLogFile(log);
  };
  WriteBytes(logPath_, before);
  const auto took = TimeOf(deleteRow);
  ASSERT_EQ(ReadBytes(logPath_), after);
  int old = 0;
  for (int point = 0; point < 8; ++point) {
    SCOPED_TRACE(point);
    WriteBytes(logPath_, before);
    KillDuring(deleteRow, took * point / 6);
    const std::string now = ReadBytes(logPath_);
    EXPECT_TRUE(now == before || now == after) << now.size();
    old += now == before;
    // The next open takes the log as it is and clears what the killed delete left.
    log_ = OpenLogFile(Utf16(logPath_));
    ASSERT_NE(log_, nullptr);
    EXPECT_FALSE(PathExists(ShiftFilePath(Utf16(logPath_))));
    CloseLogFile(log_);
    log_ = nullptr;
  }
  EXPECT_GT(old, 0);  // some kill did land before the rename
}

TEST_F(KillTest, AReorganisationKilledAnywhereLeavesTheOldOrTheNewLog) {
  const std::vector<std::string> calls = Calls(30000);
  std::string before;
  std::string after;
  for (size_t i = 0; i < calls.size(); ++i) {
    before += HamlogLine(calls[i], i % 10 == 1 ? 'D' : i % 10 == 2 ? 'U' : '\r');
    if (i % 10 != 1) after += HamlogLine(calls[i]);
  }
  auto reorganise = [this] {
    LogFile* log = OpenLogFile(Utf16(logPath_));
    (void)OpenIndex(log, INDEX_OPEN);
    CompactionOutcome outcome;
    (void)CompactLog(log, false, &outcome);  // killed on the way
    CloseLogFile(log);
  };
  WriteBytes(logPath_, before);
  const auto took = TimeOf(reorganise);
  ASSERT_EQ(ReadBytes(logPath_), after);
  int old = 0;
  for (int point = 0; point < 8; ++point) {
    SCOPED_TRACE(point);
    WriteBytes(logPath_, before);
    KillDuring(reorganise, took * point / 6);
    const std::string now = ReadBytes(logPath_);
    ASSERT_TRUE(now == before || now == after) << now.size();
    old += now == before;
    // The next start takes the log as it is, clears the new file a killed run left, and its
    // index finds the rows where the file has them.
    Reopen();
    ASSERT_EQ(openResult_, 0);
    EXPECT_FALSE(PathExists(ShiftFilePath(Utf16(logPath_))));
    EXPECT_FALSE(PathExists(DerivedIndexPath(Utf16(indexPath_))));
    EXPECT_EQ(CheckIndexFile(IndexBytes()).error, "");
    const std::vector<int32_t> rows = Find(calls[3]);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], now == before ? 3 : 2);
    CloseLogFile(log_);
    log_ = nullptr;
  }
  EXPECT_GT(old, 0);  // some kill did land before the rename
}

TEST_F(KillTest, ABuildKilledAnywhereIsRebuiltRightAtTheNextOpen) {
  const std::vector<std::string> calls = Calls(20000);
  WriteBytes(logPath_, HamlogFile(calls));
  GetStorageOptions().indexWriteBehind = true;
  auto build = [this] {
    LogFile* log = OpenLogFile(Utf16(logPath_));
    OpenIndex(log, INDEX_CREATE);
    CloseLogFile(log);
  };
  const auto took = TimeOf(build);
  for (int point = 0; point < 8; ++point) {
    SCOPED_TRACE(point);
    KillDuring(build, took * point / 6);
    Reopen();
    ASSERT_EQ(openResult_, 0);
    EXPECT_EQ(CheckIndexFile(IndexBytes()).error, "");
    for (const std::string& call : {calls[0], calls[1], calls[19999]}) {
      EXPECT_EQ(Find(call).size(), static_cast<size_t>(std::count(calls.begin(), calls.end(), call))) << call;
    }
    CloseLogFile(log_);
    log_ = nullptr;
  }
}

// The same for a build that fails at any of its writes, seeks or reads, or at its sync.
TEST_F(KillTest, ABuildFailingAnywhereIsRebuiltRightAtTheNextOpen) {
  const std::vector<std::string> calls = Calls(3000);
  WriteBytes(logPath_, HamlogFile(calls));
  for (FileOp op : {FileOp::Write, FileOp::Seek, FileOp::Read, FileOp::SetEnd}) {
    for (int skip = 0;; skip += 1 + skip / 4) {
      SCOPED_TRACE(testing::Message() << "op " << static_cast<int>(op) << ", skip " << skip);
      log_ = OpenLogFile(Utf16(logPath_));
      ASSERT_NE(log_, nullptr);
      FileFault fault;
      fault.op = op;
      fault.error = op == FileOp::Write ? ERROR_DISK_FULL : ERROR_GEN_FAILURE;
      fault.skip = skip;
      InjectFileFault(fault);
      const int built = OpenIndex(log_, INDEX_CREATE);
      ClearFileFaults();
      EXPECT_EQ(HasIndex(log_), built == 0);
      Reopen();
      ASSERT_EQ(openResult_, 0);
      EXPECT_EQ(CheckIndexFile(IndexBytes()).error, "");
      EXPECT_EQ(Find("JA1ZZZ").size(), 1500u);
      EXPECT_EQ(Find(calls[2999]).size(), static_cast<size_t>(std::count(calls.begin(), calls.end(), calls[2999])));
      CloseLogFile(log_);
      log_ = nullptr;
      if (built == 0) break;  // the fault no longer reaches the build
      ASSERT_LT(skip, 5000);
    }
  }
}

}  // namespace
}  // namespace zelb::test
