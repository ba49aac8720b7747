// The index a reorganisation derives from the old one holds and finds exactly what a build from
// the compacted log would, and an old index that cannot serve is built anew instead.
#include "storage/index_derivation.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "storage/index_checker.h"
#include "storage/index_fixture.h"
#include "storage/log_compaction.h"
#include "text/callsign_key.h"

namespace zelb::test {
namespace {

struct Line {
  std::string call;
  char mark = '\r';
};

std::string LogOf(const std::vector<Line>& lines) {
  std::string bytes;
  for (const Line& line : lines) bytes += HamlogLine(line.call, line.mark);
  return bytes;
}

// A log big enough for three tree levels and chains over several row-list pages: half of the
// rows share fifty calls, the others spread over some 17,000 packed calls, with a call that
// does not pack (a slash) every seventh row. Rows are deleted here and there, the first and
// the last among them.
std::vector<Line> LargeLog() {
  const char* prefixes[] = {"JA1", "JH2", "7K3", "8J4", "W1", "K2"};
  std::vector<Line> lines;
  for (uint32_t i = 0; i < 40000; ++i) {
    const uint32_t n = i % 2 == 0 ? i % 50 : (i * 7919) % 17576;
    std::string letters = {static_cast<char>('A' + n % 26), static_cast<char>('A' + n / 26 % 26),
                           static_cast<char>('A' + n / 676 % 26)};
    std::string call = i % 7 == 0 ? "JA/" + letters : prefixes[n % 6] + letters;
    const bool dropped = i == 0 || i == 39999 || i % 11 == 4 || i % 13 == 5;
    lines.push_back({call, dropped ? 'D' : '\r'});
  }
  return lines;
}

// What the index's own searches give on a log: every call whole, parts of calls contained and
// begun with, and three-letter suffixes.
std::vector<std::vector<int32_t>> Answers(LogFile* log, const std::vector<Line>& lines) {
  std::set<std::string> calls;
  std::set<std::string> suffixes;
  for (const Line& line : lines) {
    calls.insert(line.call);
    if (line.call.size() >= 6) suffixes.insert(line.call.substr(3, 3));
  }
  std::vector<std::vector<int32_t>> answers;
  for (const std::string& call : calls) answers.push_back(TakeRows(FindCallSign(log, call.c_str())));
  for (const char* part : {"A", "1A", "AB", "JA1", "/AB"}) {
    answers.push_back(TakeRows(SearchCallSigns(SEARCH_CALL_CONTAINS, log, part)));
  }
  for (const char* part : {"J", "JH2", "7K", "JA/"}) {
    answers.push_back(TakeRows(SearchCallSigns(SEARCH_CALL_BEGINS, log, part)));
  }
  for (const std::string& suffix : suffixes) {
    IndexKey key;
    key.tree = TREE_SUFFIX_KEYS;
    CallSignKey packed = 0;
    if (MakeCallSignKey(suffix.c_str(), &packed, KEY_NORMAL) != 0) continue;
    key.key = packed;
    answers.push_back(TakeRows(FindKey(log, &key)));
  }
  return answers;
}

class IndexDerivationTest : public IndexTest {
 protected:
  void SetUp() override {
    SetProgressCallback([this](const ProgressReport& report) {
      if (report.stage == ProgressStage::Start && report.task == ProgressTask::BuildCallSignIndex) ++builds_;
      return ProgressAnswer::GoOn;
    });
  }
  void TearDown() override {
    SetProgressCallback({});
    IndexTest::TearDown();
  }
  int builds_ = 0;
  CompactionOutcome outcome_;
};

TEST_F(IndexDerivationTest, TheDerivedIndexHoldsAndFindsWhatABuildWould) {
  struct Case {
    const char* name;
    std::vector<Line> lines;
    bool suffixKeys;
  };
  const std::vector<Case> cases = {
      {"rows deleted all over a large log", LargeLog(), true},
      {"the same without suffix keys", LargeLog(), false},
      {"the first and the last rows dropped",
       {{"JA1AAA", 'D'}, {"JA1BBB"}, {"JA1AAA"}, {"JA/CCC"}, {"JA1AAA"}, {"JA1BBB", 'D'}}, true},
      {"every row of one call dropped",
       {{"JA1AAA"}, {"JA1BBB", 'D'}, {"JH1BBB"}, {"JA1BBB", 'D'}, {"JA1BBB", 'D'}, {"JA1AAA"}}, true},
      {"every row dropped", {{"JA1AAA", 'D'}, {"JA/BBB", 'D'}, {"JA1AAA", 'D'}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GetStorageOptions().suffixKeys = c.suffixKeys;
    ASSERT_NE(OpenIndexed(LogOf(c.lines)), nullptr);
    ASSERT_EQ(openResult_, 0);
    builds_ = 0;
    ASSERT_EQ(CompactLog(log_, false, &outcome_), 0);
    EXPECT_EQ(builds_, 0);  // derived, not built
    ASSERT_TRUE(HasIndex(log_));
    const IndexContents derived = CheckIndexFile(IndexBytes());
    EXPECT_EQ(derived.error, "");
    const auto derivedAnswers = Answers(log_, c.lines);
    EXPECT_FALSE(PathExists(DerivedIndexPath(Utf16(indexPath_))));

    Reopen(INDEX_CREATE);
    ASSERT_EQ(openResult_, 0);
    const IndexContents built = CheckIndexFile(IndexBytes());
    for (uint32_t tree = 0; tree < 3; ++tree) EXPECT_EQ(derived.keys[tree], built.keys[tree]) << "tree " << tree;
    EXPECT_EQ(derived.texts, built.texts);
    EXPECT_EQ(derived.textOrder, built.textOrder);
    EXPECT_EQ(derivedAnswers, Answers(log_, c.lines));
    CloseLogFile(log_);
    log_ = nullptr;
  }
}

TEST_F(IndexDerivationTest, TheDerivedIndexIsTakenAsItIsAtTheNextStart) {
  ASSERT_NE(OpenIndexed(LogOf({{"JA1AAA"}, {"JA1BBB", 'D'}, {"JA1AAA"}})), nullptr);
  ASSERT_EQ(CompactLog(log_, false, &outcome_), 0);
  const std::string derived = IndexBytes();
  builds_ = 0;
  Reopen();
  EXPECT_EQ(builds_, 0);
  EXPECT_EQ(IndexBytes(), derived);
  EXPECT_EQ(Find("JA1AAA"), (std::vector<int32_t>{0, 1}));
}

TEST_F(IndexDerivationTest, AnOldIndexThatCannotServeIsBuiltAnew) {
  const std::string before = LogOf({{"JA1AAA"}, {"JA1BBB", 'D'}, {"JA1CCC"}});
  ASSERT_NE(OpenIndexed(before), nullptr);
  const IndexContents sound = CheckIndexFile(IndexBytes());
  ASSERT_EQ(sound.error, "");
  CloseLogFile(log_);
  log_ = nullptr;
  // The only leaf of tree 0 names a row the log does not have (its stamp still matches).
  std::string index = IndexBytes();
  const size_t leaf = static_cast<size_t>(sound.roots[TREE_CALL_KEYS]) * kIndexPageBytes;
  index[leaf + 16 + 4] = 0x70;  // the value of its first entry
  WriteBytes(indexPath_, index);
  log_ = OpenLogFile(Utf16(logPath_));
  ASSERT_EQ(OpenIndex(log_, INDEX_OPEN), 0);
  ClearRecordedMessageBoxes();
  builds_ = 0;
  ASSERT_EQ(CompactLog(log_, false, &outcome_), 0);
  EXPECT_EQ(MessageCodes(), (std::vector<int32_t>{9004}));
  EXPECT_EQ(builds_, 1);
  EXPECT_EQ(CheckIndexFile(IndexBytes()).error, "");
  EXPECT_EQ(Find("JA1AAA"), (std::vector<int32_t>{0}));
  EXPECT_EQ(Find("JA1CCC"), (std::vector<int32_t>{1}));
  EXPECT_FALSE(PathExists(DerivedIndexPath(Utf16(indexPath_))));
}

}  // namespace
}  // namespace zelb::test
