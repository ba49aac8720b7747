// Running out of memory anywhere in the storage passes: message 1, and the log as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "diag/messages.h"
#include "platform/memory.h"
#include "storage/index_fixture.h"

namespace zelb {
namespace {

using test::HamlogFile;
using test::MessageCodes;
using test::ReadBytes;
using test::Utf16;
using test::WriteBytes;

class MemoryFailureTest : public test::IndexTest {};

struct StoragePass {
  const char* name;
  int rows;
  std::function<int(LogFile*)> run;  // 0 when the pass went through
};

// Each allocation of each pass fails in turn (the n-th run lets n of them through); every run
// that fails has told message 1, and the log's bytes are those written before.
TEST_F(MemoryFailureTest, EveryFailedAllocationIsToldAndLosesNothing) {
  const StoragePass passes[] = {
      {"open", 3, [](LogFile*) { return 0; }},
      {"delete with progress", 60000, [](LogFile* log) { return DeleteRecord(log, 3); }},
      {"index build", 3000, [](LogFile* log) { return OpenIndex(log, INDEX_OPEN); }},
  };
  for (const StoragePass& pass : passes) {
    std::vector<std::string> calls;
    for (int i = 0; i < pass.rows; ++i) calls.push_back("JA" + std::to_string(i % 997));
    const std::string before = HamlogFile(calls);
    for (int skip = 0;; ++skip) {
      SCOPED_TRACE(testing::Message() << pass.name << ", skip " << skip);
      ASSERT_LT(skip, 50);
      ClearRecordedMessageBoxes();
      WriteBytes(logPath_, before);
      std::remove(indexPath_.c_str());
      InjectAllocFailure(skip, 1);
      log_ = OpenLogFile(Utf16(logPath_));
      const int result = log_ == nullptr ? -1 : pass.run(log_);
      const bool injected = !AllocFailurePending();
      ClearAllocFailures();
      CloseLogFile(log_);
      log_ = nullptr;
      if (result == 0 && !injected) break;  // every allocation of the pass went through
      if (result == 0) continue;           // a cache the pass could do without
      const std::vector<int32_t> codes = MessageCodes();
      EXPECT_NE(std::find(codes.begin(), codes.end(), MSG_NO_MEMORY), codes.end());
      EXPECT_EQ(ReadBytes(logPath_), before);
      EXPECT_FALSE(PathExists(ShiftFilePath(Utf16(logPath_))));
    }
  }
}

}  // namespace
}  // namespace zelb
