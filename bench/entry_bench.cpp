// The entry steps an operator waits for, on an indexed base log (1,000,000 QSOs unless
// ZELB_BENCH_SIZES says otherwise: its largest size), against SQLite holding the same rows in a
// table with an index on the call, in the same folder:
//   save_qso     a new QSO saved into the base log: append, the log's data sync, index insert
//                and flush; SQLite: one INSERT as its own transaction, WAL, synchronous=FULL
//   call_worked  Enter in CALL for a call worked 3 to 10 times: duplicate check in a small add
//                log, the history through the index (count, cards, the latest row) and the
//                title; SQLite: one SELECT of the same facts through its call index
//   call_new     the same for a call never worked
//   contest_search  part of a call typed into the contest dialog (contest_bench.h)
// Engines: "dialog", new-entry dialog 1 of the program started headless (SaveNewQso with its
// fields filled, ProcessCallSign with the call in CALL); "storage", the storage calls the
// dialog makes, in its order ("storage_noadd": with no add log open); "sqlite". They take
// turns in rounds, and each run reports its median operation. The run fails (exit status 1)
// when the engines answer a call with different titles, a part of a call with different rows
// or buttons, or a save is missing.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_common.h"
#include "bench_rounds.h"
#include "bench_summary.h"
#include "contest_bench.h"
#include "entry_fixture.h"
#include "entry_summary.h"
#include "entry_timing.h"
#include "entry/entry_record.h"
#include "platform/unicode.h"
#include "shell/entry_dialog.h"
#include "storage/callsign_index.h"
#include "storage/index_file.h"
#include "storage/row_list.h"
#include "text/convert.h"

namespace zelb::bench {
namespace {

// A sync's time follows the disk's other work, which changes from second to second on a shared
// machine: many short rounds keep each pair of save runs close together.
constexpr int kSaveRounds = 9;
constexpr int kSavesPerRun = 50;
constexpr int kCallRounds = 3;
constexpr int kCallsPerRun = 2000;

// Saves made by each side, to find them all again at the end.
int g_savedByUs = 0;
int g_savedBySqlite = 0;

void PutField(QsoRecord* record, FieldSpan field, const std::string& text) {
  text.copy(record->bytes + field.offset, std::min<size_t>(text.size(), field.width));
}

// The n-th saved QSO: the same station worked again, a minute later each time.
QsoRecord SavedQso(const std::string& call, int n) {
  QsoRecord record;
  ClearRecord(&record);
  char date[8];
  char time[8];
  std::snprintf(date, sizeof date, "2612%02d", 1 + n / 1440 % 28);
  std::snprintf(time, sizeof time, "%02d%02dJ", n / 60 % 24, n % 60);
  PutField(&record, FIELD_CALL, call);
  PutField(&record, FIELD_DATE, date);
  PutField(&record, FIELD_TIME, time);
  PutField(&record, FIELD_HIS, "59");
  PutField(&record, FIELD_MY, "59");
  PutField(&record, FIELD_FREQ, "7");
  PutField(&record, FIELD_MODE, "SSB");
  PutField(&record, FIELD_QSL, "J");
  record.bytes[kMarkOffset] = MARK_ADDED;
  return record;
}

// ---- the title of Enter in CALL ----------------------------------------------------------

struct CallFacts {
  int earlier = 0;       // QSOs with the call in the base log
  int cards = 0;         // of them, those whose QSL has a third character other than a space
  std::string lastDate;  // DATE and the first four characters of TIME of the latest by row
  std::string lastTime;
};

std::u16string TitleOf(const CallFacts& facts) {
  if (facts.earlier == 0) return u"ﾌｧｰｽﾄQSOです";
  return DecimalText(facts.earlier + 1) + u" 回目のQSOです(" + DecimalText(facts.cards) + u"枚) Last: " +
         FieldToWide(facts.lastDate.data(), facts.lastDate.size()) + u" " +
         FieldToWide(facts.lastTime.data(), facts.lastTime.size());
}

std::u16string DuplicateTitle(const QsoRecord& earlier) {
  return u"「" + FieldToWide(earlier.bytes + FIELD_DATE.offset, FIELD_DATE.width) + u" " +
         FieldToWide(earlier.bytes + FIELD_TIME.offset, 4) + u"」に交信しています";
}

// The add log's first record of the call: through its index when it has one, else read in turn.
bool FindInAddLog(LogFile* add, const char* call, QsoRecord* record) {
  if (add == nullptr) return false;
  if (!HasIndex(add)) return SearchByCall(SEARCH_EXACT | SEARCH_START, call, add, record) == 0;
  RowList* rows = FindCallSign(add, call);
  const bool found = rows != nullptr && GetRecord(add, static_cast<uint32_t>(rows->rows[0]), record) == 0;
  FreeRowList(rows);
  return found;
}

std::u16string EnterCallThroughStorage(LogFile* base, LogFile* add, const char* call) {
  QsoRecord record;
  if (FindInAddLog(add, call, &record)) return DuplicateTitle(record);
  CallFacts facts;
  int32_t lastRow = -1;
  RowList* rows = FindCallSign(base, call);
  for (const RowList* block = rows; block != nullptr; block = block->next) {
    for (uint32_t i = 0; i < block->count; ++i) {
      if (GetRecord(base, static_cast<uint32_t>(block->rows[i]), &record) != 0) StopEntryBench("a history read failed");
      ++facts.earlier;
      if (record.bytes[FIELD_QSL.offset + 2] != ' ') ++facts.cards;
      if (record.row > lastRow) {
        lastRow = record.row;
        facts.lastDate.assign(record.bytes + FIELD_DATE.offset, FIELD_DATE.width);
        facts.lastTime.assign(record.bytes + FIELD_TIME.offset, 4);
      }
    }
  }
  FreeRowList(rows);
  return TitleOf(facts);
}

// SQLite's answer: with one max() in the query, the bare columns come from the row holding it.
constexpr const char* kFactsQuery =
    "SELECT count(*), sum(substr(qsl, 3, 1) NOT IN ('', ' ')), max(id), date, time FROM qso WHERE call = ?";

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text != nullptr ? std::string(text) : std::string();
}

std::u16string EnterCallThroughSqlite(sqlite3_stmt* facts, const std::string& call) {
  sqlite3_bind_text(facts, 1, call.data(), static_cast<int>(call.size()), SQLITE_STATIC);
  if (sqlite3_step(facts) != SQLITE_ROW) StopEntryBench("the facts query gave no row");
  CallFacts answer;
  answer.earlier = sqlite3_column_int(facts, 0);
  answer.cards = sqlite3_column_int(facts, 1);
  answer.lastDate = ColumnText(facts, 3);
  answer.lastTime = ColumnText(facts, 4).substr(0, 4);
  sqlite3_reset(facts);
  return TitleOf(answer);
}

// The dialog's step: the call typed into a cleared dialog, then Enter in CALL.
void TypeCall(HWND dialog, const std::string& call) {
  SendEntryCommand(dialog, ECMD_CLEAR);
  SetEntryField(dialog, 1, WidenText(call));
  RunProgramLoop();
}

std::u16string EnterCallThroughDialog(HWND dialog) {
  ProcessCallSign(dialog);
  return GetWindowText(dialog);
}

// Every engine must answer every call of the run alike, and as its kind says.
bool TitlesAgree(const EntryFixture& fixture) {
  OpenFixtureAddLog(fixture);
  HWND dialog = FixtureEntryDialog();
  sqlite3_stmt* facts = PrepareSqlite(fixture.db, kFactsQuery);
  const std::u16string firstQso = TitleOf({});
  bool agree = true;
  for (const bool worked : {true, false}) {
    for (const std::string& call : worked ? fixture.workedCalls : fixture.newCalls) {
      const std::u16string ours = EnterCallThroughStorage(ProgramBaseLog(), ProgramAddLog(), call.c_str());
      const std::u16string sqlite = EnterCallThroughSqlite(facts, call);
      TypeCall(dialog, call);
      const std::u16string shown = EnterCallThroughDialog(dialog);
      if (ours != sqlite || shown != u"L1: " + ours || (ours == firstQso) == worked) {
        std::fprintf(stderr, "entry bench: %s: dialog \"%s\", storage \"%s\", SQLite \"%s\"\n", call.c_str(),
                     EncodeUtf8Escaped(shown).c_str(), EncodeUtf8Escaped(ours).c_str(),
                     EncodeUtf8Escaped(sqlite).c_str());
        agree = false;
      }
    }
  }
  sqlite3_finalize(facts);
  return agree;
}

// ---- the benchmarks -----------------------------------------------------------------------

// The QSO typed into the dialog's fields, then Save: only the save is timed. No add log is
// open, so the dialog saves into the base log (WF_BASE_LOG_UPDATE is on by default).
void DialogSave(benchmark::State& state, uint32_t records) {
  const EntryFixture& fixture = AcquireEntryFixture(records);
  if (ProgramAddLog() != nullptr) CloseFixtureAddLog();
  HWND dialog = FixtureEntryDialog();
  OperationTimes times;
  for (auto _ : state) {
    EntryFieldTexts fields;
    FieldsFromRecord(SavedQso(fixture.saveCall, g_savedByUs), &fields);
    for (int number = 1; number <= kEntryFieldCount; ++number) SetEntryField(dialog, number, fields[number - 1]);
    RunProgramLoop();
    TimeOne(state, &times, [&] {
      if (SaveNewQso(dialog) != SaveResult::Saved) StopEntryBench("the dialog did not save");
    });
    ++g_savedByUs;
    RunProgramLoop();
  }
  ReportMedians(state, std::move(times));
}

void StorageSave(benchmark::State& state, uint32_t records) {
  const EntryFixture& fixture = AcquireEntryFixture(records);
  LogFile* log = ProgramBaseLog();
  OperationTimes times;
  for (auto _ : state) {
    QsoRecord record = SavedQso(fixture.saveCall, g_savedByUs);
    TimeOne(state, &times, [&] {
      record.row = static_cast<int32_t>(log->recordCount);
      if (AppendRecord(log, &record) != 0 || SyncLogData(log) != 0 || InsertCallSign(log, &record) != 0 ||
          FlushIndex(log) != 0) {
        StopEntryBench("a save into the base log failed");
      }
    });
    ++g_savedByUs;
  }
  ReportMedians(state, std::move(times));
}

void SqliteSave(benchmark::State& state, uint32_t records) {
  const EntryFixture& fixture = AcquireEntryFixture(records);
  sqlite3_stmt* insert = PrepareSqlite(fixture.db, kSqliteInsert);
  OperationTimes times;
  for (auto _ : state) {
    const QsoRecord record = SavedQso(fixture.saveCall, g_savedBySqlite);
    TimeOne(state, &times, [&] {
      // Outside a transaction each statement is one: written and synced before step returns.
      BindSqliteRow(insert, static_cast<int64_t>(records) + g_savedBySqlite, record.bytes);
      if (sqlite3_step(insert) != SQLITE_DONE) StopEntryBench(sqlite3_errmsg(fixture.db));
      sqlite3_reset(insert);
    });
    ++g_savedBySqlite;
  }
  sqlite3_finalize(insert);
  ReportMedians(state, std::move(times));
}

const std::vector<std::string>& CallsToEnter(const EntryFixture& fixture, bool worked) {
  return worked ? fixture.workedCalls : fixture.newCalls;
}

// The call typed into a cleared dialog, then Enter in CALL: only ProcessCallSign is timed.
void DialogEnterCall(benchmark::State& state, uint32_t records, bool worked) {
  const EntryFixture& fixture = AcquireEntryFixture(records);
  if (ProgramAddLog() == nullptr) OpenFixtureAddLog(fixture);
  HWND dialog = FixtureEntryDialog();
  const std::vector<std::string>& calls = CallsToEnter(fixture, worked);
  OperationTimes times;
  size_t next = 0;
  for (auto _ : state) {
    TypeCall(dialog, calls[next++ % calls.size()]);
    std::u16string title;
    TimeOne(state, &times, [&] { title = EnterCallThroughDialog(dialog); });
    benchmark::DoNotOptimize(title);
    RunProgramLoop();
  }
  ReportMedians(state, std::move(times));
}

// `withAddLog` false: no add log is open, as when new QSOs go into the base log, and the
// duplicate check has nothing to read.
void StorageEnterCall(benchmark::State& state, uint32_t records, bool worked, bool withAddLog) {
  const EntryFixture& fixture = AcquireEntryFixture(records);
  if (ProgramAddLog() == nullptr) OpenFixtureAddLog(fixture);
  LogFile* add = withAddLog ? ProgramAddLog() : nullptr;
  const std::vector<std::string>& calls = CallsToEnter(fixture, worked);
  OperationTimes times;
  size_t next = 0;
  for (auto _ : state) {
    const std::string& call = calls[next++ % calls.size()];
    std::u16string title;
    TimeOne(state, &times, [&] { title = EnterCallThroughStorage(ProgramBaseLog(), add, call.c_str()); });
    benchmark::DoNotOptimize(title);
  }
  ReportMedians(state, std::move(times));
}

void SqliteEnterCall(benchmark::State& state, uint32_t records, bool worked) {
  const EntryFixture& fixture = AcquireEntryFixture(records);
  const std::vector<std::string>& calls = CallsToEnter(fixture, worked);
  sqlite3_stmt* facts = PrepareSqlite(fixture.db, kFactsQuery);
  OperationTimes times;
  size_t next = 0;
  for (auto _ : state) {
    const std::string& call = calls[next++ % calls.size()];
    std::u16string title;
    TimeOne(state, &times, [&] { title = EnterCallThroughSqlite(facts, call); });
    benchmark::DoNotOptimize(title);
  }
  sqlite3_finalize(facts);
  ReportMedians(state, std::move(times));
}

// Every save of the run is in the base log's index and in SQLite's table.
bool SavesLanded(const EntryFixture& fixture) {
  RowList* rows = FindCallSign(ProgramBaseLog(), fixture.saveCall.c_str());
  const auto ours = static_cast<int>(RowListCount(rows));
  FreeRowList(rows);
  sqlite3_stmt* count = PrepareSqlite(fixture.db, "SELECT count(*) FROM qso WHERE call = ?");
  sqlite3_bind_text(count, 1, fixture.saveCall.data(), static_cast<int>(fixture.saveCall.size()), SQLITE_STATIC);
  const int sqlite = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int(count, 0) : -1;
  sqlite3_finalize(count);
  std::printf("\nSaved QSOs found again: ours %d of %d, SQLite %d of %d\n", ours, g_savedByUs, sqlite, g_savedBySqlite);
  return ours == g_savedByUs && sqlite == g_savedBySqlite;
}

void RegisterAll(uint32_t records) {
  RegisterRounds("save_qso", records, kSaveRounds,
                 {{"dialog", [=](benchmark::State& state) { DialogSave(state, records); }},
                  {"storage", [=](benchmark::State& state) { StorageSave(state, records); }},
                  {"sqlite", [=](benchmark::State& state) { SqliteSave(state, records); }}},
                 [](auto* b) { b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kSavesPerRun); });
  for (const bool worked : {true, false}) {
    RegisterRounds(worked ? "call_worked" : "call_new", records, kCallRounds,
                   {{"dialog", [=](benchmark::State& state) { DialogEnterCall(state, records, worked); }},
                    {"storage", [=](benchmark::State& state) { StorageEnterCall(state, records, worked, true); }},
                    {"storage_noadd", [=](benchmark::State& state) { StorageEnterCall(state, records, worked, false); }},
                    {"sqlite", [=](benchmark::State& state) { SqliteEnterCall(state, records, worked); }}},
                   [](auto* b) { b->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(kCallsPerRun); });
  }
}

}  // namespace
}  // namespace zelb::bench

int main(int argc, char** argv) {
  using namespace zelb::bench;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PrintMessageBoxes();
  const std::vector<uint32_t> sizes = Sizes();
  const uint32_t records = *std::max_element(sizes.begin(), sizes.end());
  std::printf("bench folder: %s\n", BenchDir().c_str());
  const EntryFixture& fixture = AcquireEntryFixture(records);
  std::printf("calls entered: %zu worked 3 to 10 times, %zu never worked; saves as %s; %zu parts searched\n",
              fixture.workedCalls.size(), fixture.newCalls.size(), fixture.saveCall.c_str(), fixture.callParts.size());
  if (!TitlesAgree(fixture)) {
    std::fprintf(stderr, "entry bench: our titles and SQLite's differ: the times would compare nothing\n");
    return 1;
  }
  RegisterAll(records);
  RegisterContestSearch(records);
  const std::string loadBefore = LoadAverageText();
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const bool savesLanded = SavesLanded(fixture);
  PrintEntrySummary(reporter, loadBefore);
  benchmark::Shutdown();
  if (!savesLanded) {
    std::fprintf(stderr, "entry bench: a saved QSO is missing (see above)\n");
    return 1;
  }
  return 0;
}
