// Builds of logs where calls have many rows, later inserts into long chains, and a build the
// user cancels.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "storage/index_checker.h"
#include "storage/index_fixture.h"
#include "text/callsign_key.h"

namespace zelb::test {
namespace {

uint32_t PackedKey(const std::string& call) {
  CallSignKey key = 0;
  EXPECT_EQ(MakeCallSignKey(call.c_str(), &key, KEY_NORMAL), 0) << call;
  return key;
}

std::string DistinctCall(int i) {
  return std::string("JH") + static_cast<char>('0' + i % 10) + static_cast<char>('A' + i / 10 % 26) +
         static_cast<char>('A' + i / 260 % 26) + "Q";
}

struct BuildCase {
  const char* name;
  int records;
  std::function<std::string(int)> call;  // the call of a row
  std::function<bool(int)> deleted;
  bool suffixKeys;
};

// Every row of every call comes back, in log order, from a sound file; rows of deleted records
// stay out. One call spans several row-list pages, so full pages change lists mid-chain.
TEST_F(IndexTest, BuildOfCallsWithManyRowsKeepsEveryRowInLogOrder) {
  const auto never = [](int) { return false; };
  const BuildCase cases[] = {
      {"all one call", 1500, [](int) { return std::string("JA1ABC"); }, never, false},
      {"every other row one call, some deleted", 1200,
       [](int row) { return row % 2 == 0 ? std::string("JA1ABC") : DistinctCall(row); },
       [](int row) { return row % 7 == 3; }, false},
      {"a call only the text tree holds", 900,
       [](int row) { return row % 3 != 0 ? std::string("JA1ABCD") : std::string("W1AW"); }, never, false},
      {"suffix keys of several calls", 600,
       [](int row) { return std::string(row % 3 == 0 ? "JA1ABC" : row % 3 == 1 ? "JH2ABC" : "7K3ABC"); },
       never, true},
  };
  for (const BuildCase& c : cases) {
    SCOPED_TRACE(c.name);
    GetStorageOptions().suffixKeys = c.suffixKeys;
    std::string bytes;
    std::map<std::string, std::vector<int32_t>> expected;
    for (int row = 0; row < c.records; ++row) {
      const bool deleted = c.deleted(row);
      bytes += HamlogLine(c.call(row), deleted ? 'D' : '\r');
      if (!deleted) expected[c.call(row)].push_back(row);
    }
    ASSERT_NE(OpenIndexed(bytes, INDEX_CREATE), nullptr);
    ASSERT_EQ(openResult_, 0);
    const IndexContents contents = CheckIndexFile(IndexBytes());
    ASSERT_EQ(contents.error, "");
    std::map<uint32_t, std::vector<int32_t>> suffixes;
    for (const auto& [call, rows] : expected) {
      EXPECT_EQ(Find(call), rows) << call;
      if (call.size() == 7) {
        EXPECT_EQ(contents.texts.at(call), rows) << call;
        continue;
      }
      EXPECT_EQ(contents.keys[0].at(PackedKey(call)), rows) << call;
      if (c.suffixKeys) suffixes[PackedKey(call.substr(3))].push_back(rows.front());
    }
    for (auto& [key, rows] : suffixes) std::sort(rows.begin(), rows.end());
    EXPECT_EQ(contents.keys[2], suffixes);
    EXPECT_TRUE(MessageCodes().empty());
    CloseLogFile(log_);
    log_ = nullptr;
  }
}

// After a build, inserts into a long chain still skip a row it holds, reuse a value a removal
// emptied in its last slot, and put a removed row back at its end.
TEST_F(IndexTest, InsertsIntoALongChainFollowTheChainAsItStands) {
  ASSERT_NE(OpenIndexed(HamlogFile(std::vector<std::string>(10, "JA1ABC")), INDEX_CREATE), nullptr);
  ASSERT_EQ(openResult_, 0);
  struct Step {
    bool insert;
    int32_t row;
    std::vector<int32_t> chain;
  };
  const Step steps[] = {
      {true, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {true, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {false, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {true, 11, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11}},
      {false, 2, {0, 1, 3, 4, 5, 6, 7, 8, 9, 11}},
      {true, 2, {0, 1, 3, 4, 5, 6, 7, 8, 9, 11, 2}},
      {true, 12, {0, 1, 3, 4, 5, 6, 7, 8, 9, 11, 2, 12}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.insert ? "insert " : "remove ") + std::to_string(step.row));
    ASSERT_EQ(step.insert ? Insert("JA1ABC", step.row) : Remove("JA1ABC", step.row), 0);
    const IndexContents contents = CheckIndexFile(IndexBytes());
    ASSERT_EQ(contents.error, "");
    EXPECT_EQ(contents.keys[0].at(PackedKey("JA1ABC")), step.chain);
  }
  EXPECT_TRUE(MessageCodes().empty());
}

// Changes dropped before they reached the file take the chain's end with them: the next insert
// goes where the file's chain ends.
TEST_F(IndexTest, DroppedChangesAlsoDropWhereAChainEnded) {
  ASSERT_NE(OpenIndexed(HamlogFile(std::vector<std::string>(5, "JA1ABC")), INDEX_CREATE), nullptr);
  GetStorageOptions().indexWriteBehind = true;
  for (int32_t row = 5; row < 9; ++row) {
    QsoRecord record = CallRecord("JA1ABC", row);
    ASSERT_EQ(InsertCallSign(log_, &record), 0);
  }
  DiscardBuffers(log_);
  ASSERT_EQ(Insert("JA1ABC", 9), 0);
  EXPECT_TRUE(MessageCodes().empty());
  const IndexContents contents = CheckIndexFile(IndexBytes());
  ASSERT_EQ(contents.error, "");
  EXPECT_EQ(contents.keys[0].at(PackedKey("JA1ABC")), (std::vector<int32_t>{0, 1, 2, 3, 4, 9}));
}

// A cancel from the progress window, at any row, leaves no index and an empty file, with no
// failure reported (only that the log goes on without it); the next open builds the whole index.
TEST_F(IndexTest, CancelledBuildLeavesNoIndexAndAnEmptyFile) {
  std::vector<std::string> calls;
  for (int i = 0; i < 300; ++i) calls.push_back(i % 2 ? "JA1ABC" : DistinctCall(i));
  for (const uint32_t cancelAt : {1u, 150u, 300u}) {
    SCOPED_TRACE(cancelAt);
    ClearRecordedMessageBoxes();
    std::vector<ProgressReport> reports;
    SetProgressCallback([&reports, cancelAt](const ProgressReport& report) {
      reports.push_back(report);
      return report.stage == ProgressStage::Advance && report.done >= cancelAt ? ProgressAnswer::Cancelled
                                                                               : ProgressAnswer::GoOn;
    });
    ASSERT_NE(OpenIndexed(HamlogFile(calls)), nullptr);
    EXPECT_EQ(openResult_, -1);
    EXPECT_TRUE(IndexBuildCancelled(log_));
    EXPECT_FALSE(HasIndex(log_));
    EXPECT_EQ(IndexBytes().size(), 0u);
    // No failure to report; only what the cancel means: no index until the next start.
    EXPECT_EQ(MessageCodes(), std::vector<int32_t>{15});
    EXPECT_NE(RecordedMessageBoxes().back().text.find(u"作成を取り消しました"), std::u16string::npos);
    // Nothing more after the row that was cancelled but the end of the pass.
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports.back().stage, ProgressStage::Finish);
    const ProgressReport& last = reports[reports.size() - 2];
    EXPECT_EQ(last.stage, ProgressStage::Advance);
    EXPECT_EQ(last.done, cancelAt);
    SetProgressCallback({});
    Reopen(INDEX_OPEN);
    ASSERT_EQ(openResult_, 0);
    EXPECT_FALSE(IndexBuildCancelled(log_));
    EXPECT_EQ(Find("JA1ABC").size(), 150u);
    EXPECT_EQ(CheckIndexFile(IndexBytes()).error, "");
    CloseLogFile(log_);
    log_ = nullptr;
  }
  // A build that fails is no cancel.
  SetProgressCallback([](const ProgressReport& report) {
    return report.stage == ProgressStage::Start ? ProgressAnswer::Failed : ProgressAnswer::GoOn;
  });
  ClearRecordedMessageBoxes();
  ASSERT_NE(OpenIndexed(HamlogFile(calls), INDEX_CREATE), nullptr);
  EXPECT_EQ(openResult_, -1);
  EXPECT_FALSE(IndexBuildCancelled(log_));
  EXPECT_EQ(MessageCodes(), (std::vector<int32_t>{15}));
}

}  // namespace
}  // namespace zelb::test
