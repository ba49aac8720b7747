// Long seeded random runs against a plain model, with the file's structure checked after every
// batch, and the index searches against the sequential search of the log.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "storage/index_checker.h"
#include "storage/index_fixture.h"
#include "text/callsign_key.h"

namespace zelb::test {
namespace {

// Every helper draws through this one generator in a fixed order, so adding, removing or
// reordering a draw anywhere changes every later call, row and choice in the seeded runs.
uint32_t Next(std::mt19937& rng) { return static_cast<uint32_t>(rng()); }

std::string Letters(std::mt19937& rng, int n) {
  std::string text;
  // Each draw is reduced modulo 26, so draws 0 and 26 both give 'A' and 27 gives 'B'.
  for (int i = 0; i < n; ++i) text += static_cast<char>('A' + Next(rng) % 26);
  return text;
}
char Digit(std::mt19937& rng) { return static_cast<char>('0' + Next(rng) % 10); }

// Mostly Japanese calls, some foreign ones, and the kinds that cannot be packed.
std::string RandomCall(std::mt19937& rng) {
  // kind runs from 0 to 99, so the thresholds below give 55, 13, 4, 12, 7, 5 and 4 calls in a
  // hundred to the seven shapes.
  const unsigned kind = Next(rng) % 100;
  // The second letter is A through S (modulo 19), and one to three trailing letters make calls of
  // four to six characters.
  if (kind < 55) return std::string("J") + static_cast<char>('A' + Next(rng) % 19) + Digit(rng) + Letters(rng, 1 + static_cast<int>(Next(rng) % 3));
  // The second character is K, L, M or N ('K' plus 0 to 3).
  if (kind < 68) return std::string("7") + static_cast<char>('K' + Next(rng) % 4) + Digit(rng) + Letters(rng, 3);
  if (kind < 72) return std::string("8J") + Digit(rng) + Letters(rng, 1 + static_cast<int>(Next(rng) % 3));
  // One or two letters, a digit and one or two letters give foreign calls of three to five
  // characters.
  if (kind < 84) return Letters(rng, 1 + static_cast<int>(Next(rng) % 2)) + Digit(rng) + Letters(rng, 1 + static_cast<int>(Next(rng) % 2));
  if (kind < 91) return Letters(rng, 2) + Digit(rng) + Letters(rng, 3);          // KH6ABC: six, other class
  if (kind < 96) return std::string("JA") + Digit(rng) + Letters(rng, 4);         // seven characters
  return Letters(rng, 1) + Digit(rng) + Letters(rng, 2) + "/" + Digit(rng);       // W1AW/4
}

// Keeps drawing until `size` distinct calls are collected; a repeated call is dropped but its
// draws are still used, which moves every later value.
std::vector<std::string> CallPool(std::mt19937& rng, size_t size) {
  std::set<std::string> seen;
  std::vector<std::string> pool;
  while (pool.size() < size) {
    std::string call = RandomCall(rng);
    if (seen.insert(call).second) pool.push_back(call);
  }
  return pool;
}

using Model = std::map<std::string, std::set<int32_t>>;

// Answers from the model by scanning every call: mode 0 is an exact match, SEARCH_CALL_BEGINS a
// prefix and any other mode a substring. Rows from all matching calls are merged and sorted, the
// same order TakeRows gives, and a call whose set is empty adds nothing.
std::vector<int32_t> ModelRows(const Model& model, const std::string& text, int mode) {
  std::vector<int32_t> rows;
  for (const auto& [call, set] : model) {
    // For a text longer than the call, compare uses only the call's length and returns nonzero, so
    // "JA1" does not begin with "JA1A".
    const bool match = mode == 0   ? call == text
                       : mode == SEARCH_CALL_BEGINS ? call.compare(0, text.size(), text) == 0
                                                   : call.find(text) != std::string::npos;
    if (match) rows.insert(rows.end(), set.begin(), set.end());
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Splits the model the way the index does: calls that MakeCallSignKey packs go to the numeric tree
// and the rest to the text tree. Calls whose row set is empty are left out, so the checker's
// listing must hold no key without rows.
void ExpectFileMatchesModel(const std::string& bytes, const Model& model) {
  const IndexContents contents = CheckIndexFile(bytes);
  // A failed ASSERT here leaves only this helper; Run notices it through HasFailure at the end of
  // the batch.
  ASSERT_EQ(contents.error, "");
  std::map<uint32_t, std::vector<int32_t>> keys;
  std::map<std::string, std::vector<int32_t>> texts;
  for (const auto& [call, rows] : model) {
    if (rows.empty()) continue;
    CallSignKey key = 0;
    if (MakeCallSignKey(call.c_str(), &key, KEY_NORMAL) == 0) keys[key].assign(rows.begin(), rows.end());
    else texts[call].assign(rows.begin(), rows.end());
  }
  // Takes the map by value and sorts each row list, because the checker lists rows in file order
  // while the model's sets are already ascending.
  auto sorted = [](auto map) {
    for (auto& [key, rows] : map) std::sort(rows.begin(), rows.end());
    return map;
  };
  // Only trees 0 and 1 are compared; the suffix keys of tree 2 are not checked here even when
  // suffixKeys is on.
  EXPECT_TRUE(sorted(contents.keys[0]) == keys) << "tree 0 differs from the model";
  EXPECT_TRUE(sorted(contents.texts) == texts) << "tree 1 differs from the model";
}

class IndexDifferentialTest : public IndexTest {
 protected:
  // Runs the seeded sequence; with `check`, compares with the model after every batch.
  void Run(bool check) {
    // The pool, the search texts, the operations and the checks all draw from this generator. With
    // `check` the checks take extra draws, so the two modes see different operations after the
    // first batch.
    std::mt19937 rng(20240611);
    const std::vector<std::string> pool = CallPool(rng, 9000);
    std::vector<std::string> searchTexts{"J", "7", "8", "W", "JA1", "7K", "AB", "1A", "/", "8J1", "Z"};
    for (int i = 0; i < 12; ++i) {
      const std::string& call = pool[Next(rng) % pool.size()];
      const size_t start = Next(rng) % call.size();
      // The length is 1 plus a draw modulo min(4, characters left), so it never runs past the end:
      // for "JA1ABC" with start 4 the length is 1 or 2.
      searchTexts.push_back(call.substr(start, 1 + Next(rng) % std::min<size_t>(4, call.size() - start)));
    }
    Model model;
    // Every (call, row) pair now in the index, kept so that removals can choose a pair uniformly.
    std::vector<std::pair<std::string, int32_t>> live;
    // Rows only increase and are never reused, so no pair is inserted twice.
    int32_t nextRow = 0;
    // Grow, shrink nearly to nothing (emptying nodes), grow again.
    const struct { int operations; unsigned insertPercent; } phases[] = {{24000, 80}, {16000, 15}, {8000, 85}};
    int done = 0;
    for (const auto& phase : phases) {
      for (int op = 0; op < phase.operations; ++op) {
        if (live.empty() || Next(rng) % 100 < phase.insertPercent) {
          // Skewed choice: a few stations are worked many times.
          const double u = std::uniform_real_distribution<double>(0, 1)(rng);
          // Cubing u crowds choices toward the front of the pool: u = 0.5 gives 0.125 × 9000 =
          // index 1125. Since u stays below 1, the index stays below the pool size.
          const std::string& call = pool[static_cast<size_t>(u * u * u * static_cast<double>(pool.size()))];
          ASSERT_EQ(Insert(call, nextRow), 0);
          model[call].insert(nextRow);
          live.emplace_back(call, nextRow++);
        } else if (Next(rng) % 10 == 0) {
          // A row that is not the call's: nothing changes.
          const auto& [call, row] = live[Next(rng) % live.size()];
          // At most 48000 operations mean every row is below 48000, so row + 1000000 never belongs
          // to any call and the model stays unchanged.
          ASSERT_EQ(Remove(call, row + 1000000), 0);
        } else {
          const size_t at = Next(rng) % live.size();
          // Copies the pair rather than binding a reference, because the next lines overwrite
          // live[at] and then shrink the vector.
          const auto [call, row] = live[at];
          ASSERT_EQ(Remove(call, row), 0);
          model[call].erase(row);
          // Moves the last pair into the hole so the removal takes constant time; the order of
          // live does not matter.
          live[at] = live.back();
          live.pop_back();
        }
        // `done` counts across all phases, so a check run compares 24 times (48000 / 2000).
        if (!check || ++done % 2000 != 0) continue;
        ASSERT_TRUE(HasIndex(log_));
        ExpectFileMatchesModel(IndexBytes(), model);
        for (int i = 0; i < 150; ++i) {
          // The first 100 lookups use calls that still have rows; the other 50 come from the whole
          // pool, where most calls are absent or emptied.
          const std::string& call = i < 100 && !live.empty() ? live[Next(rng) % live.size()].first : pool[Next(rng) % pool.size()];
          ASSERT_EQ(Find(call), ModelRows(model, call, 0)) << call;
        }
        for (const std::string& text : searchTexts) {
          ASSERT_EQ(Search(SEARCH_CALL_CONTAINS, text), ModelRows(model, text, SEARCH_CALL_CONTAINS)) << text;
          ASSERT_EQ(Search(SEARCH_CALL_BEGINS, text), ModelRows(model, text, SEARCH_CALL_BEGINS)) << text;
        }
        // Stops the whole run after the first batch with a failure, including one that only ended
        // ExpectFileMatchesModel early.
        if (testing::Test::HasFailure()) return;
      }
    }
    // No operation in the run may have raised a message box.
    EXPECT_TRUE(RecordedMessageBoxes().empty());
  }
};

TEST_F(IndexDifferentialTest, RandomInsertsAndRemovesMatchTheModelAndKeepTheTreeSound) {
  GetStorageOptions().suffixKeys = true;
  ASSERT_NE(OpenIndexed(""), nullptr);
  ASSERT_EQ(openResult_, 0);
  Run(true);
}

TEST_F(IndexDifferentialTest, WriteThroughAndWriteBehindWriteTheSameFile) {
  GetStorageOptions().suffixKeys = true;
  ASSERT_NE(OpenIndexed(""), nullptr);
  // Both runs skip the checks, so they draw the same sequence and the two indexes receive the same
  // operations.
  Run(false);
  const std::string writeThrough = IndexBytes();
  CloseLogFile(log_);
  // The handle is cleared so the fixture no longer holds the closed log.
  log_ = nullptr;

  GetStorageOptions().indexWriteBehind = true;
  // defPage sets the cache's page count, as the counters test shows, so write-behind here works
  // through a pool of 40 pages.
  GetStorageOptions().defPage = 40;
  // OpenIndexed rewrites the log as empty, and INDEX_CREATE builds a new index over it.
  ASSERT_NE(OpenIndexed("", INDEX_CREATE), nullptr);
  Run(false);
  EXPECT_EQ(CheckIndexFile(IndexBytes()).error, "");
  std::string writeBehind = IndexBytes();
  // The logs were written at different times: the log stamps differ, nothing else may.
  ASSERT_EQ(writeBehind.size(), writeThrough.size());
  std::string expected = writeThrough;
  // Bytes 8 to 15 of the header are taken from the write-behind file; every other byte must be
  // identical.
  expected.replace(8, 8, writeBehind, 8, 8);
  EXPECT_TRUE(writeBehind == expected) << "the two write modes left different files";
}

// The index answers what the sequential search answers, apart from deleted records (which the
// index leaves out as the sequential search skips them) and seven-character calls.
TEST_F(IndexDifferentialTest, IndexSearchesAgreeWithTheSequentialSearch) {
  std::mt19937 rng(77);
  const std::vector<std::string> pool = CallPool(rng, 2500);
  std::string bytes;
  std::vector<std::string> calls;
  // Of the 8000 lines, one in 20 is marked 'D'. Of the rest, one in 3 is marked 'U', which takes a
  // second draw, and the others end in '\r'. u squared favours the pool's front less strongly than
  // the cube above.
  for (int row = 0; row < 8000; ++row) {
    const double u = std::uniform_real_distribution<double>(0, 1)(rng);
    const std::string call = pool[static_cast<size_t>(u * u * static_cast<double>(pool.size()))];
    bytes += HamlogLine(call, Next(rng) % 20 == 0 ? 'D' : (Next(rng) % 3 == 0 ? 'U' : '\r'));
    calls.push_back(call);
  }
  ASSERT_NE(OpenIndexed(bytes), nullptr);
  ASSERT_EQ(openResult_, 0);
  // Collects rows by calling SearchByCall first with SEARCH_START and then with SEARCH_CONTINUE
  // until it returns nonzero.
  auto sequential = [&](uint32_t mode, const std::string& key) {
    std::vector<int32_t> rows;
    QsoRecord record;
    for (uint32_t m = mode | SEARCH_START; SearchByCall(m, key.c_str(), log_, &record) == 0; m = mode | SEARCH_CONTINUE) {
      rows.push_back(record.row);
    }
    return rows;
  };
  // Rows whose call has seven characters are dropped from both answers before the two answers are
  // compared.
  auto withoutSevens = [&](std::vector<int32_t> rows) {
    std::erase_if(rows, [&](int32_t row) { return calls[static_cast<size_t>(row)].size() == 7; });
    return rows;
  };
  std::vector<std::string> texts{"7", "J", "JA", "7K", "1AB", "W", "8J", "/"};
  for (int i = 0; i < 6; ++i) {
    const std::string& call = pool[Next(rng) % pool.size()];
    // Adds a piece of two or three characters that starts at position 0 or 1, and the whole call,
    // cut to six characters when it has seven.
    texts.push_back(call.substr(Next(rng) % 2, 2 + Next(rng) % 2));
    texts.push_back(call.size() == 7 ? call.substr(0, 6) : call);
  }
  for (const std::string& text : texts) {
    EXPECT_EQ(withoutSevens(Find(text)), withoutSevens(sequential(SEARCH_EXACT, text))) << text;
    EXPECT_EQ(withoutSevens(Search(SEARCH_CALL_CONTAINS, text)), withoutSevens(sequential(SEARCH_CONTAINS, text))) << text;
    EXPECT_EQ(withoutSevens(Search(SEARCH_CALL_BEGINS, text)), withoutSevens(sequential(SEARCH_PREFIX, text))) << text;
  }
  // Any row the index finds for JA1ZZZ must also be found by the sequential search.
  EXPECT_FALSE(Find("JA1ZZZ").size() > 0 && sequential(SEARCH_EXACT, "JA1ZZZ").empty());
}

}  // namespace
}  // namespace zelb::test
