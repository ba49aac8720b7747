// W/C marking over a 1,000,000-QSO log against SQLite computing the same marks. The log is the
// benchmarks' synthetic one with its codes replaced by codes of the real JARL list
// (data/master/master.txt), some blank, some of no place, and 2 % of the QSOs deleted. SQLite
// holds the QSOs that count (not deleted), with the code as text and the band bit and the
// confirmed flag worked out at insert, so that its query has no more to do than ours:
//   SELECT code, band, max(confirmed) FROM qso GROUP BY code, band
// Timed: our whole pass (reading the master file's codes, reading every record, marking) against
// SQLite's query with every result row stepped through. Making a ward's marks its city's too is
// done for SQLite afterwards, untimed, to check that both give the same marks (the run fails
// when they do not). Goal: ours <= 1x SQLite.
//
// Environment: ZELB_BENCH_DIR (as for zelb_index_bench).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_common.h"
#include "platform/files.h"
#include "programs/demo_log.h"
#include "refdata/band_bits.h"
#include "refdata/master_table.h"
#include "refdata/wc_marking.h"
#include "storage/log_file.h"
#include "text/convert.h"

namespace zelb::bench {
namespace {

constexpr uint32_t kRecords = 1000000;
constexpr size_t kMasterLine = 70;

std::vector<std::string> MasterCodes() {
  const std::string text = ReadWholeFile(ZELB_MASTER_FILE);
  std::vector<std::string> codes;
  for (size_t at = 0; at + kMasterLine <= text.size(); at += kMasterLine) codes.push_back(text.substr(at, 6));
  return codes;
}

// The demo log's QSOs with codes of the real list; written once into the bench folder.
std::string EnsureWcLog() {
  const std::string path = PathOf("wc_log_" + std::to_string(kRecords) + ".txt");
  std::error_code error;
  if (std::filesystem::file_size(path, error) == uint64_t{kRecords} * kRecordBytes && !error) return path;
  std::string bytes = demo::MakeDemoLog(demo::DemoLogOptions{.records = kRecords, .seed = kLogSeed});
  const std::vector<std::string> codes = MasterCodes();
  std::mt19937 random(kLogSeed);
  for (size_t row = 0; row < kRecords; ++row) {
    char* record = bytes.data() + row * kRecordBytes;
    const auto roll = random() % 100;
    const std::string code = roll < 3 ? "      " : roll < 5 ? "9999  " : codes[random() % codes.size()];
    std::copy(code.begin(), code.end(), record + FIELD_CODE.offset);
    if (random() % 50 == 0) record[kMarkOffset] = MARK_DELETED;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
  return path;
}

struct Fixture {
  MasterTable* master = nullptr;
  LogFile* log = nullptr;
  std::string dbPath;
  WcCodeMap map;
};

bool Check(sqlite3* db, int code, const char* what) {
  if (code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW) return true;
  std::fprintf(stderr, "sqlite: %s: %s\n", what, sqlite3_errmsg(db));
  return false;
}

void LoadWcSqlite(const std::string& logPath, const std::string& dbPath) {
  std::filesystem::remove(dbPath);
  sqlite3* db = nullptr;
  if (sqlite3_open(dbPath.c_str(), &db) != SQLITE_OK) std::exit(1);
  const std::string bytes = ReadWholeFile(logPath);
  bool ok = Check(db, sqlite3_exec(db, "CREATE TABLE qso(code TEXT, band INTEGER, confirmed INTEGER); BEGIN",
                                   nullptr, nullptr, nullptr), "schema");
  sqlite3_stmt* insert = nullptr;
  ok = ok && Check(db, sqlite3_prepare_v2(db, "INSERT INTO qso VALUES(?,?,?)", -1, &insert, nullptr), "prepare");
  for (size_t row = 0; ok && row < bytes.size() / kRecordBytes; ++row) {
    const char* record = bytes.data() + row * kRecordBytes;
    if (record[kMarkOffset] == MARK_DELETED) continue;
    const std::string_view code = CodeTextOf(std::string_view(record + FIELD_CODE.offset, FIELD_CODE.width));
    sqlite3_bind_text(insert, 1, code.data(), static_cast<int>(code.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 2, BandBitOf(std::string_view(record + FIELD_FREQ.offset, FIELD_FREQ.width)));
    sqlite3_bind_int(insert, 3, record[FIELD_QSL.offset + 2] != ' ' ? 1 : 0);
    ok = Check(db, sqlite3_step(insert), "insert");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  ok = ok && Check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), "commit");
  sqlite3_close(db);
  if (!ok) std::exit(1);
}

Fixture& Setup() {
  static Fixture fixture = [] {
    Fixture f;
    const std::string logPath = EnsureWcLog();
    const std::string masterPath = PathOf("master.txt");
    CopyFile(ZELB_MASTER_FILE, masterPath);
    f.master = LoadMasterFile(PathFromUtf8(masterPath));
    f.log = OpenLogFile(PathFromUtf8(logPath));
    if (f.master == nullptr || f.log == nullptr || ReadWcCodeMap(f.master, &f.map) != 0) {
      PrintMessageBoxes();
      std::exit(1);
    }
    f.dbPath = PathOf("wc_" + std::to_string(kRecords) + ".db");
    LoadWcSqlite(logPath, f.dbPath);
    return f;
  }();
  return fixture;
}

std::vector<WcMarkWord> g_ours;
std::vector<WcMarkWord> g_sqlite;

void CompareWhenBothRan(benchmark::State& state) {
  if (g_ours.empty() || g_sqlite.empty()) return;
  if (g_ours != g_sqlite) {
    state.SkipWithError("SQLite and our pass gave different marks");
    std::exit(1);
  }
  size_t marked = 0;
  for (WcMarkWord word : g_ours) marked += word != 0;
  state.counters["places_marked"] = static_cast<double>(marked);
}

void WcMarkingOurs(benchmark::State& state) {
  Fixture& f = Setup();
  for (auto _ : state) {
    state.PauseTiming();
    std::fill(f.master->index.marks.begin(), f.master->index.marks.end(), 0);
    state.ResumeTiming();
    if (MarkLogRecords(f.log, f.master) != 0) state.SkipWithError("the pass failed");
  }
  g_ours = f.master->index.marks;
  CompareWhenBothRan(state);
}

void WcMarkingSqlite(benchmark::State& state) {
  Fixture& f = Setup();
  sqlite3* db = OpenSqlite(f.dbPath);
  struct Group {
    std::string code;
    int band;
    int confirmed;
  };
  std::vector<Group> groups;
  for (auto _ : state) {
    groups.clear();
    sqlite3_stmt* query = PrepareSqlite(db, "SELECT code, band, max(confirmed) FROM qso GROUP BY code, band");
    while (sqlite3_step(query) == SQLITE_ROW) {
      groups.push_back(Group{reinterpret_cast<const char*>(sqlite3_column_text(query, 0)), sqlite3_column_int(query, 1),
                             sqlite3_column_int(query, 2)});
    }
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  g_sqlite.assign(f.master->count, 0);
  for (const Group& group : groups) {
    const WcPlace* place = FindWcPlace(f.map, group.code);
    if (place == nullptr || group.band == 0) continue;
    const auto bit = static_cast<WcMarkWord>(group.band);
    const WcMarkWord word = group.confirmed != 0 ? bit | (bit << 16) : bit;
    g_sqlite[static_cast<size_t>(place->line)] |= word;
    if (place->parent >= 0) g_sqlite[static_cast<size_t>(place->parent)] |= word;
  }
  state.counters["groups"] = static_cast<double>(groups.size());
  CompareWhenBothRan(state);
}

BENCHMARK(WcMarkingOurs)->Name("wc_marking/1000000/ours")->Unit(benchmark::kMillisecond)->Repetitions(3)
    ->ReportAggregatesOnly(false);
BENCHMARK(WcMarkingSqlite)->Name("wc_marking/1000000/sqlite")->Unit(benchmark::kMillisecond)->Repetitions(3)
    ->ReportAggregatesOnly(false);

}  // namespace
}  // namespace zelb::bench

BENCHMARK_MAIN();
