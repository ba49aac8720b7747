#include "contest_bench.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "bench_common.h"
#include "bench_rounds.h"
#include "entry_fixture.h"
#include "entry_timing.h"
#include "platform/ui/dialog.h"
#include "platform/unicode.h"
#include "resources/contest_controls.h"
#include "storage/callsign_index.h"
#include "storage/index_file.h"
#include "storage/row_list.h"
#include "text/convert.h"

namespace zelb::bench {
namespace {

constexpr int kRounds = 3;
constexpr int kSearchesPerRun = 100;
constexpr int kButtons = 6;
constexpr size_t kButtonChars = 6;
constexpr const char* kLikeQuery = "SELECT id, call FROM qso WHERE call LIKE ?";

// The found-call buttons as the dialog fills them: the latest call first, a call already shown
// not again, six at most; each cut to the button's six characters.
class FoundCalls {
 public:
  void Put(const std::string& call) {
    const std::string shown = call.substr(0, kButtonChars);
    if (std::find(calls_.begin(), calls_.end(), shown) != calls_.end()) return;
    calls_.insert(calls_.begin(), shown);
    if (calls_.size() > kButtons) calls_.pop_back();
  }
  const std::vector<std::string>& Calls() const { return calls_; }

 private:
  std::vector<std::string> calls_;
};

std::string TrimmedCall(const QsoRecord& record) {
  std::string call(record.bytes + FIELD_CALL.offset, FIELD_CALL.width);
  call.erase(call.find_last_not_of(' ') + 1);
  return call;
}

// The rows found, in the order the index lists them.
struct StorageAnswer {
  std::vector<int32_t> rows;
  FoundCalls found;
};

// What the dialog's search does through the index: the rows, each read, deleted ones skipped.
StorageAnswer SearchThroughStorage(LogFile* base, const std::string& part) {
  StorageAnswer answer;
  RowList* rows = SearchCallSigns(SEARCH_CALL_CONTAINS, base, part.c_str());
  QsoRecord record;
  for (const RowList* block = rows; block != nullptr; block = block->next) {
    for (uint32_t i = 0; i < block->count; ++i) {
      if (GetRecord(base, static_cast<uint32_t>(block->rows[i]), &record) != 0) StopEntryBench("a search read failed");
      if (record.bytes[kMarkOffset] == MARK_DELETED) continue;
      answer.rows.push_back(block->rows[i]);
      answer.found.Put(TrimmedCall(record));
    }
  }
  FreeRowList(rows);
  return answer;
}

struct SqliteAnswer {
  std::vector<int32_t> rows;
  std::vector<std::string> calls;  // of each row
};

SqliteAnswer SearchThroughSqlite(sqlite3_stmt* like, const std::string& part) {
  const std::string pattern = "%" + part + "%";
  sqlite3_bind_text(like, 1, pattern.data(), static_cast<int>(pattern.size()), SQLITE_TRANSIENT);
  SqliteAnswer answer;
  while (sqlite3_step(like) == SQLITE_ROW) {
    answer.rows.push_back(sqlite3_column_int(like, 0));
    const auto* call = reinterpret_cast<const char*>(sqlite3_column_text(like, 1));
    answer.calls.emplace_back(call != nullptr ? call : "");
  }
  sqlite3_reset(like);
  return answer;
}

// The part typed into ECAL: its change runs the search, whatever the loop then delivers
// included.
void TypePart(HWND dialog, const std::string& part) {
  SetDlgItemText(dialog, IDC_CONTEST_ECAL, WidenText(part));
  RunProgramLoop();
}

std::vector<std::string> ShownCalls(HWND dialog) {
  std::vector<std::string> shown;
  for (int button = 0; button < kButtons; ++button) {
    const std::u16string text = GetDlgItemText(dialog, IDC_CONTEST_BCL0 + button);
    if (!text.empty()) shown.push_back(EncodeUtf8Escaped(text));
  }
  return shown;
}

std::string Joined(const std::vector<std::string>& calls) {
  std::string text;
  for (const std::string& call : calls) text += (text.empty() ? "" : " ") + call;
  return text;
}

// The index lists a part's rows call by call, not by row, so the latest six calls the buttons
// show are the last six of that order. Against SQLite's rows: the same rows, the shown calls
// among theirs, and as many as they have distinct calls, up to six.
bool PartAgrees(HWND dialog, sqlite3_stmt* like, const std::string& part) {
  StorageAnswer ours = SearchThroughStorage(ProgramBaseLog(), part);
  SqliteAnswer sqlite = SearchThroughSqlite(like, part);
  TypePart(dialog, part);
  const std::vector<std::string> shown = ShownCalls(dialog);
  std::set<std::string> sqliteCalls;
  for (const std::string& call : sqlite.calls) sqliteCalls.insert(call.substr(0, kButtonChars));
  // Both list by call: ours by the index's key, SQLite's by its call index, which covers the query.
  std::sort(ours.rows.begin(), ours.rows.end());
  std::sort(sqlite.rows.begin(), sqlite.rows.end());
  const bool sameRows = ours.rows == sqlite.rows;
  const bool amongTheirs =
      std::all_of(shown.begin(), shown.end(), [&](const std::string& call) { return sqliteCalls.contains(call); });
  const bool asMany = shown.size() == std::min<size_t>(kButtons, sqliteCalls.size());
  if (sameRows && amongTheirs && asMany && shown == ours.found.Calls() && !shown.empty()) return true;
  std::fprintf(stderr, "entry bench: contest search %s: our rows %zu, SQLite's %zu; buttons \"%s\", storage \"%s\"\n",
               part.c_str(), ours.rows.size(), sqlite.rows.size(), Joined(shown).c_str(),
               Joined(ours.found.Calls()).c_str());
  return false;
}

bool SearchesAgree(const EntryFixture& fixture) {
  HWND dialog = FixtureContestDialog();
  sqlite3_stmt* like = PrepareSqlite(fixture.db, kLikeQuery);
  bool agree = true;
  for (const std::string& part : fixture.callParts) agree = PartAgrees(dialog, like, part) && agree;
  sqlite3_finalize(like);
  return agree;
}

// The fixture, with the answers checked before the first search is timed. Only then does the
// contest dialog open: with it open beside new-entry dialog 1, focus moving between the two
// runs ECAL's actions, a search each time, which the entry steps would measure too.
const EntryFixture& CheckedFixture(uint32_t records) {
  const EntryFixture& fixture = AcquireEntryFixture(records);
  static const bool agree = SearchesAgree(fixture);
  if (!agree) StopEntryBench("our contest searches and SQLite's differ: the times would compare nothing");
  return fixture;
}

void DialogSearch(benchmark::State& state, uint32_t records) {
  const EntryFixture& fixture = CheckedFixture(records);
  HWND dialog = FixtureContestDialog();
  const std::vector<std::string>& parts = fixture.callParts;
  OperationTimes times;
  size_t next = 0;
  for (auto _ : state) {
    const std::string& part = parts[next++ % parts.size()];
    TimeOne(state, &times, [&] { TypePart(dialog, part); });
  }
  ReportMedians(state, std::move(times));
}

void StorageSearch(benchmark::State& state, uint32_t records) {
  const EntryFixture& fixture = CheckedFixture(records);
  const std::vector<std::string>& parts = fixture.callParts;
  OperationTimes times;
  size_t next = 0;
  for (auto _ : state) {
    const std::string& part = parts[next++ % parts.size()];
    StorageAnswer answer;
    TimeOne(state, &times, [&] { answer = SearchThroughStorage(ProgramBaseLog(), part); });
    benchmark::DoNotOptimize(answer);
  }
  ReportMedians(state, std::move(times));
}

void SqliteSearch(benchmark::State& state, uint32_t records) {
  const EntryFixture& fixture = CheckedFixture(records);
  const std::vector<std::string>& parts = fixture.callParts;
  sqlite3_stmt* like = PrepareSqlite(fixture.db, kLikeQuery);
  OperationTimes times;
  size_t next = 0;
  for (auto _ : state) {
    const std::string& part = parts[next++ % parts.size()];
    SqliteAnswer answer;
    TimeOne(state, &times, [&] { answer = SearchThroughSqlite(like, part); });
    benchmark::DoNotOptimize(answer);
  }
  sqlite3_finalize(like);
  ReportMedians(state, std::move(times));
}

}  // namespace

void RegisterContestSearch(uint32_t records) {
  RegisterRounds("contest_search", records, kRounds,
                 {{"dialog", [=](benchmark::State& state) { DialogSearch(state, records); }},
                  {"storage", [=](benchmark::State& state) { StorageSearch(state, records); }},
                  {"sqlite", [=](benchmark::State& state) { SqliteSearch(state, records); }}},
                 [](auto* b) { b->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(kSearchesPerRun); });
}

}  // namespace zelb::bench
