// The call-sign index against SQLite holding the same records with an index on the call:
// worked-before look-ups, contains and begins-with searches, and the index build, on synthetic
// logs of several sizes. The engines take turns in rounds (ours, SQLite, ours, ...), so that
// each ratio compares runs made under the same load. Ends with a table of the times, their
// ratios to SQLite and the load average, and exits with 1 when the index and SQLite read
// different rows for the same question.
//
// Environment: ZELB_BENCH_SIZES (comma list, default 10000,100000,1000000), ZELB_BENCH_DIR.
// Builds only, so that a normal run stays short:
//   ZELB_BENCH_BUILD_SIZES=10000000  also builds logs of these sizes (default settings)
//   ZELB_BENCH_SKEW=one,half         also builds each size with every record ("one") or every
//                                    other record ("half") carrying the same call sign, and
//                                    times single inserts into that call
// The summary then compares the build times of each distribution from size to size.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench_common.h"
#include "bench_rounds.h"
#include "bench_summary.h"
#include "platform/files.h"
#include "storage/callsign_index.h"
#include "storage/index_file.h"
#include "storage/log_file.h"
#include "storage/progress.h"
#include "storage/row_list.h"
#include "storage/storage_options.h"

namespace zelb::bench {
namespace {
namespace fs = std::filesystem;

// defPage and writeBehind go into the storage options before a log is opened. name keys the reuse
// in AcquireIndexedLog and forms the engine name.
struct IndexConfig {
  uint32_t defPage = 0;
  bool writeBehind = false;
  std::string name;  // "" for the default settings
};

const IndexConfig kDefaultConfig{0, false, ""};
const IndexConfig kPoolConfig{256, false, "dp256"};

// Resets every option to StorageOptions{} first, so a setting left by an earlier config never
// carries into the next one; only these two fields then differ from the defaults.
void ApplyConfig(const IndexConfig& config) {
  StorageOptions& options = GetStorageOptions();
  options = StorageOptions{};
  options.defPage = config.defPage;
  options.indexWriteBehind = config.writeBehind;
}

// One log open with its index at a time; switching size or settings closes the previous one.
struct OpenIndexedLog {
  LogFile* log = nullptr;
  uint32_t records = 0;
  // The config's name, compared with the requested one to decide reuse.
  std::string config;
};

// Keeps the last opened log in a static. The same size and config name return it unchanged;
// anything else closes it and opens the requested one. For example, a 10,000-record default
// look-up followed by a 10,000-record dp256 look-up closes and reopens the same file.
LogFile* AcquireIndexedLog(uint32_t records, const IndexConfig& config) {
  static OpenIndexedLog current;
  if (current.log != nullptr && current.records == records && current.config == config.name) {
    return current.log;
  }
  if (current.log != nullptr) CloseLogFile(current.log);
  // Cleared before the new open so that current never refers to the closed log.
  current = {};
  const LogSet& set = EnsureLog(records);
  // The config is applied after EnsureLog and before OpenLogFile, so the open sees it.
  ApplyConfig(config);
  LogFile* log = OpenLogFile(PathFromUtf8(set.logPath));
  // Mode 2 builds the index on first use and reuses it after.
  if (log == nullptr || OpenIndex(log, INDEX_OPEN) != 0 || !HasIndex(log)) {
    // Any failure ends the whole process with status 1, so no benchmark runs on a log without its
    // index.
    std::fprintf(stderr, "cannot open %s with its index\n", set.logPath.c_str());
    std::exit(1);
  }
  current = {log, records, config.name};
  return log;
}

// Two connections to the same file. Only prefixIds uses the case-sensitive one, so LIKE on db
// stays case-insensitive for the other queries. Statements are prepared once per size and reused
// through bind, step and reset.
struct SqliteSet {
  sqlite3* db = nullptr;
  sqlite3* caseSensitiveDb = nullptr;  // LIKE 'X%' may then use the index
  sqlite3_stmt* lookup = nullptr;
  sqlite3_stmt* likeIds = nullptr;
  sqlite3_stmt* likeRecords = nullptr;
  sqlite3_stmt* prefixIds = nullptr;
  uint32_t records = 0;
};

// Same reuse as AcquireIndexedLog, keyed on size only. On a size change all four statements are
// finalized before both connections close, since sqlite3_close refuses a connection that still has
// unfinalized statements.
SqliteSet& AcquireSqlite(uint32_t records) {
  static SqliteSet current;
  if (current.db != nullptr && current.records == records) return current;
  if (current.db != nullptr) {
    for (sqlite3_stmt* statement : {current.lookup, current.likeIds, current.likeRecords, current.prefixIds}) {
      sqlite3_finalize(statement);
    }
    sqlite3_close(current.db);
    sqlite3_close(current.caseSensitiveDb);
    current = {};
  }
  const LogSet& set = EnsureLog(records);
  const std::string path = PathOf("log_" + std::to_string(records) + ".sqlite");
  // Loads the SQLite file from the log only when SqliteHolds reports it does not already hold
  // `records` rows; a failed load exits.
  if (!SqliteHolds(path, records) && LoadSqlite(set.logPath, path) != 0) std::exit(1);
  current.records = records;
  current.db = OpenSqlite(path);
  current.caseSensitiveDb = OpenSqlite(path);
  sqlite3_exec(current.caseSensitiveDb, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr);
  current.lookup = PrepareSqlite(current.db, "SELECT * FROM qso WHERE call = ?");
  current.likeIds = PrepareSqlite(current.db, "SELECT id FROM qso WHERE call LIKE ?");
  current.likeRecords = PrepareSqlite(current.db, "SELECT * FROM qso WHERE call LIKE ?");
  current.prefixIds = PrepareSqlite(current.caseSensitiveDb, "SELECT id FROM qso WHERE call LIKE ?");
  return current;
}

// ---- look-ups ---------------------------------------------------------------------------

// Every iteration looks up the whole sample, so that each engine does the same work.
void IndexLookup(benchmark::State& state, uint32_t records, bool existing, IndexConfig config) {
  // For each call in the sample, walks the RowList chain block by block and reads every row with
  // GetRecord. The first iteration is the one that has read no rows yet, so with absent calls
  // every iteration counts as first while the digest stays empty.
  const LogSet& set = EnsureLog(records);
  LogFile* log = AcquireIndexedLog(records, config);
  const auto& calls = existing ? set.existing : set.absent;
  QsoRecord record;
  uint64_t rows = 0;
  uint64_t check = 0;
  RowsDigest digest;  // of the first iteration
  for (auto _ : state) {
    const bool first = rows == 0;
    for (const std::string& call : calls) {
      RowList* list = FindCallSign(log, call.c_str());
      for (const RowList* block = list; block != nullptr; block = block->next) {
        for (uint32_t i = 0; i < block->count; ++i) {
          if (GetRecord(log, static_cast<uint32_t>(block->rows[i]), &record) != 0) std::exit(1);
          // Summing one byte of each record into check, which goes to DoNotOptimize, keeps the
          // reads from being dropped.
          check += static_cast<unsigned char>(record.bytes[FIELD_DATE.offset + 5]);
          if (first) digest.Add(record.row, record.bytes);
          ++rows;
        }
      }
      FreeRowList(list);
    }
  }
  benchmark::DoNotOptimize(check);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * calls.size()));
  // Average rows found per call. For example, 3 iterations over 100 calls that read 1,500 rows
  // give 5.
  state.counters["rows_per_call"] = static_cast<double>(rows) / static_cast<double>(state.iterations() * calls.size());
  // Built from row numbers and record bytes, the same way as SqliteLookup's. The summary compares
  // the two, and main exits 1 when they differ.
  state.counters["rows_digest"] = digest.Value();
}

void SqliteLookup(benchmark::State& state, uint32_t records, bool existing) {
  const LogSet& set = EnsureLog(records);
  SqliteSet& sql = AcquireSqlite(records);
  const auto& calls = existing ? set.existing : set.absent;
  QsoRecord record;
  uint64_t rows = 0;
  uint64_t check = 0;
  RowsDigest digest;  // of the first iteration
  for (auto _ : state) {
    const bool first = rows == 0;
    for (const std::string& call : calls) {
      // SQLITE_STATIC is enough because the call string outlives the step loop and the reset.
      sqlite3_bind_text(sql.lookup, 1, call.data(), static_cast<int>(call.size()), SQLITE_STATIC);
      while (sqlite3_step(sql.lookup) == SQLITE_ROW) {
        SqliteRowToRecord(sql.lookup, &record);
        check += static_cast<unsigned char>(record.bytes[FIELD_DATE.offset + 5]);
        if (first) digest.Add(record.row, record.bytes);
        ++rows;
      }
      // The reset lets the statement be rebound for the next call.
      sqlite3_reset(sql.lookup);
    }
  }
  benchmark::DoNotOptimize(check);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * calls.size()));
  state.counters["rows_per_call"] = static_cast<double>(rows) / static_cast<double>(state.iterations() * calls.size());
  state.counters["rows_digest"] = digest.Value();
}

// ---- partial searches -------------------------------------------------------------------

std::vector<std::string> SearchTexts(const LogSet& set, int mode) {
  // The first kSearchBatch texts of the mode's list, or all of them when the list is shorter.
  const auto& all = mode == SEARCH_CALL_CONTAINS ? set.containsTexts : set.beginsTexts;
  return {all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(kSearchBatch, all.size()))};
}

// `readRecords`: also read every record found (GetRecord), as the list of results does.
void IndexSearch(benchmark::State& state, uint32_t records, int mode, bool readRecords, IndexConfig config) {
  const LogSet& set = EnsureLog(records);
  LogFile* log = AcquireIndexedLog(records, config);
  const std::vector<std::string> texts = SearchTexts(set, mode);
  QsoRecord record;
  uint64_t rows = 0;
  RowsDigest digest;  // of the first iteration
  bool first = true;
  for (auto _ : state) {
    for (const std::string& text : texts) {
      // Unlike the look-up, the first iteration is marked by an explicit flag, since a search may
      // find no rows.
      RowList* list = SearchCallSigns(mode, log, text.c_str());
      for (const RowList* block = list; block != nullptr; block = block->next) {
        for (uint32_t i = 0; i < block->count; ++i) {
          const int32_t row = block->rows[i];
          if (readRecords && GetRecord(log, static_cast<uint32_t>(row), &record) != 0) std::exit(1);
          // Without readRecords only row numbers enter the digest (nullptr bytes), matching
          // SqlSearch::Ids, which passes nullptr too.
          if (first) digest.Add(row, readRecords ? record.bytes : nullptr);
        }
      }
      rows += RowListCount(list);
      FreeRowList(list);
    }
    first = false;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * texts.size()));
  state.counters["rows_per_search"] = static_cast<double>(rows) / static_cast<double>(state.iterations() * texts.size());
  state.counters["rows_digest"] = digest.Value();
}

enum class SqlSearch { Ids, Records, IdsCaseSensitive };

void SqliteSearch(benchmark::State& state, uint32_t records, int mode, SqlSearch kind) {
  const LogSet& set = EnsureLog(records);
  SqliteSet& sql = AcquireSqlite(records);
  const std::vector<std::string> texts = SearchTexts(set, mode);
  // Ids and Records use the case-insensitive connection; IdsCaseSensitive uses the statement
  // prepared on the case-sensitive one.
  sqlite3_stmt* statement = kind == SqlSearch::Ids ? sql.likeIds
                            : kind == SqlSearch::Records ? sql.likeRecords : sql.prefixIds;
  QsoRecord record;
  uint64_t rows = 0;
  int64_t check = 0;
  RowsDigest digest;  // of the first iteration
  bool first = true;
  for (auto _ : state) {
    for (const std::string& text : texts) {
      // A contains search becomes "%TEXT%" and a begins search "TEXT%". SQLITE_TRANSIENT makes
      // SQLite keep its own copy of the pattern.
      const std::string pattern = (mode == SEARCH_CALL_CONTAINS ? "%" : "") + text + "%";
      sqlite3_bind_text(statement, 1, pattern.data(), static_cast<int>(pattern.size()), SQLITE_TRANSIENT);
      while (sqlite3_step(statement) == SQLITE_ROW) {
        // Every kind reads the row number from column 0; only Records also converts the whole row.
        const auto row = static_cast<int32_t>(sqlite3_column_int64(statement, 0));
        if (kind == SqlSearch::Records) SqliteRowToRecord(statement, &record);
        else check += row;
        if (first) digest.Add(row, kind == SqlSearch::Records ? record.bytes : nullptr);
        ++rows;
      }
      sqlite3_reset(statement);
    }
    first = false;
  }
  benchmark::DoNotOptimize(check);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * texts.size()));
  state.counters["rows_per_search"] = static_cast<double>(rows) / static_cast<double>(state.iterations() * texts.size());
  state.counters["rows_digest"] = digest.Value();
}

// ---- builds -----------------------------------------------------------------------------

// A copy of the log under another name, so that its index file is not the one the look-ups use
// (a hard link would not do: the log is open there, and sharing is checked per file). A skewed
// copy gives every record ("one") or every other record ("half") the same call sign.
std::string BuildLogPath(uint32_t records, const std::string& skew) {
  // The copy is reused when its size equals the source log's. Skewed copies keep the size too, so
  // one built earlier is reused as well. A missing file sets error, so it is then made.
  const LogSet& set = EnsureLog(records);
  const std::string path = PathOf("build_" + (skew.empty() ? "" : skew + "_") + std::to_string(records) + ".txt");
  std::error_code error;
  if (fs::file_size(path, error) == fs::file_size(set.logPath) && !error) return path;
  if (skew.empty()) {
    CopyFile(set.logPath, path);
    return path;
  }
  std::ifstream in(set.logPath, std::ios::binary);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // Reads 4096 records at a time. The loop also runs for a final short read that returned bytes.
  std::vector<char> block(static_cast<size_t>(kRecordBytes) * 4096);
  uint64_t row = 0;
  while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
    const auto got = static_cast<size_t>(in.gcount());
    // Only whole records inside the bytes read are edited; a trailing partial record is written as
    // read.
    for (size_t at = 0; at + kRecordBytes <= got; at += kRecordBytes, ++row) {
      // "one" rewrites every record's call; "half" rewrites rows 0, 2, 4, and so on. For 10,000
      // records that is 5,000.
      if (skew == "one" || row % 2 == 0) std::memcpy(block.data() + at + FIELD_CALL.offset, "JA1ZZZ ", FIELD_CALL.width);
    }
    out.write(block.data(), static_cast<std::streamsize>(got));
  }
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
  return path;
}

// Swaps the last three characters of the path, so "build_10000.txt" becomes "build_10000.ZBI".
std::string IndexPathOf(const std::string& logPath) {
  return logPath.substr(0, logPath.size() - 3) + "ZBI";
}

// Each iteration reopens the copy and times only OpenIndex with INDEX_CREATE, taking wall time for
// the manual iteration time and thread CPU time separately. The counters come from the last
// iteration that completed.
void IndexBuild(benchmark::State& state, uint32_t records, IndexConfig config, std::string skew) {
  const std::string logPath = BuildLogPath(records, skew);
  const std::string indexPath = IndexPathOf(logPath);
  const std::string reference =
      PathOf("build_" + (skew.empty() ? "" : skew + "_") + std::to_string(records) + "_default.ZBI");
  IndexCounters counters{};
  double cpuSeconds = 0;
  // Someone following the progress, as the program's window does: the longest the build
  // leaves it without news.
  std::chrono::steady_clock::time_point lastNews;
  double longestSilence = 0;
  // Measures the longest gap between two progress reports. A Start report only resets the clock,
  // so time spent between builds is never counted.
  SetProgressCallback([&](const ProgressReport& report) {
    const auto now = std::chrono::steady_clock::now();
    if (report.stage != ProgressStage::Start) {
      longestSilence = std::max(longestSilence, std::chrono::duration<double>(now - lastNews).count());
    }
    lastNews = now;
    return ProgressAnswer::GoOn;
  });
  for (auto _ : state) {
    ApplyConfig(config);
    LogFile* log = OpenLogFile(PathFromUtf8(logPath));
    if (log == nullptr) std::exit(1);
    const double cpuStart = ThreadSeconds();
    const auto start = std::chrono::steady_clock::now();
    const int result = OpenIndex(log, INDEX_CREATE);
    const auto end = std::chrono::steady_clock::now();
    cpuSeconds += ThreadSeconds() - cpuStart;
    // A failed build marks the benchmark as an error and stops the loop after closing the log.
    if (result != 0 || !HasIndex(log)) {
      state.SkipWithError("index build failed");
      CloseLogFile(log);
      break;
    }
    GetIndexCounters(log, &counters);
    CloseLogFile(log);
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  // Options go back to the defaults so that whatever opens a log next starts from them.
  ApplyConfig(kDefaultConfig);
  // The default settings store their index as the reference. Tuned configs compare against it, and
  // same_bytes is 0 when no default build of this size and skew has run yet.
  if (config.name.empty()) CopyFile(indexPath, reference);
  // 1 when the file is byte for byte the one the default settings build.
  state.counters["same_bytes"] = fs::exists(reference) && SameFileBytes(indexPath, reference) ? 1 : 0;
  state.counters["pages"] = counters.dataPages;
  // Mean CPU time per build. The max with 1 avoids dividing by zero when no iteration ran.
  state.counters["cpu_s"] = cpuSeconds / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["silent_s"] = longestSilence;
  // The callback captures this function's locals by reference, so it is cleared before they go
  // away.
  SetProgressCallback({});
  state.counters["buffers"] = counters.cachePages;
}

// Single inserts, as the entry dialog makes them, into the call of a skewed log that already has
// records / 2 or `records` rows: each iteration adds the next row and flushes. The first insert
// after the open learns where the chain ends and is timed on its own.
void IndexInsert(benchmark::State& state, uint32_t records, std::string skew) {
  // Builds the index, then closes and reopens it with INDEX_OPEN, so the inserts go into an opened
  // index and not a freshly built one.
  const std::string logPath = BuildLogPath(records, skew);
  ApplyConfig(kDefaultConfig);
  LogFile* log = OpenLogFile(PathFromUtf8(logPath));
  if (log == nullptr || OpenIndex(log, INDEX_CREATE) != 0 || CloseIndex(log) != 0 || OpenIndex(log, INDEX_OPEN) != 0) {
    std::fprintf(stderr, "cannot build the index of %s\n", logPath.c_str());
    std::exit(1);
  }
  QsoRecord record;
  if (GetRecord(log, 0, &record) != 0) std::exit(1);
  // Every insert reuses record 0 with the skewed call and a new row number past the log's end.
  std::memcpy(record.bytes + FIELD_CALL.offset, "JA1ZZZ ", FIELD_CALL.width);
  auto insert = [&](int32_t row) {
    record.row = row;
    if (InsertCallSign(log, &record) != 0 || FlushIndex(log) != 0) {
      std::fprintf(stderr, "insert failed\n");
      std::exit(1);
    }
  };
  int32_t row = static_cast<int32_t>(records);
  const auto start = std::chrono::steady_clock::now();
  insert(row++);
  // The first insert is timed outside the state loop; the loop times the rest.
  state.counters["first_ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  for (auto _ : state) insert(row++);
  CloseLogFile(log);  // the index now names rows past the log's end: built afresh next time
  std::error_code ignored;
  // Removing the index file makes the next run build it afresh from the log.
  fs::remove(IndexPathOf(logPath), ignored);
}

// The old file is removed before each load so that every iteration loads from scratch; the removal
// is not timed.
void SqliteBuild(benchmark::State& state, uint32_t records) {
  const LogSet& set = EnsureLog(records);
  const std::string path = PathOf("build_" + std::to_string(records) + ".sqlite");
  for (auto _ : state) {
    std::error_code ignored;
    fs::remove(path, ignored);
    const auto start = std::chrono::steady_clock::now();
    const int result = LoadSqlite(set.logPath, path);
    const auto end = std::chrono::steady_clock::now();
    if (result != 0) {
      state.SkipWithError("sqlite load failed");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  std::error_code ignored;
  fs::remove(path, ignored);
}

// ---- registration -----------------------------------------------------------------------

const std::vector<IndexConfig> kBuildConfigs = {
    kDefaultConfig,          {0, true, "dp0_wb"},      {64, true, "dp64_wb"},
    {256, true, "dp256_wb"}, {1024, true, "dp1024_wb"}, {1024, false, "dp1024_wt"},
    {4096, true, "dp4096_wb"}, {8192, true, "dp8192_wb"}, {8192, false, "dp8192_wt"},
};

// Reads a comma list from the variable, or from fallback when the variable is unset. Empty items
// are skipped, so "10000,,1000000" gives two sizes and an empty fallback gives none. std::stoul
// throws on a non-number.
std::vector<uint32_t> SizesFrom(const char* variable, const char* fallback) {
  const char* text = std::getenv(variable);
  std::stringstream in(text != nullptr ? text : fallback);
  std::vector<uint32_t> sizes;
  std::string item;
  while (std::getline(in, item, ',')) {
    if (!item.empty()) sizes.push_back(static_cast<uint32_t>(std::stoul(item)));
  }
  return sizes;
}

// Keeps only "one" and "half", in the given order and with repeats. Anything else is reported on
// stderr and ignored.
std::vector<std::string> Skews() {
  const char* text = std::getenv("ZELB_BENCH_SKEW");
  std::stringstream in(text != nullptr ? text : "");
  std::vector<std::string> skews;
  std::string item;
  while (std::getline(in, item, ',')) {
    if (item == "one" || item == "half") skews.push_back(item);
    else if (!item.empty()) std::fprintf(stderr, "ZELB_BENCH_SKEW: unknown distribution %s\n", item.c_str());
  }
  return skews;
}

// "" gives "index" and "dp256" gives "index_dp256".
std::string EngineName(const IndexConfig& config) {
  return config.name.empty() ? "index" : "index_" + config.name;
}

// For each size, registers the look-ups (existing and absent calls), the contains and begins
// searches (row numbers only or whole records), and the builds, each with the default and tuned
// configs against SQLite in rounds.
void RegisterAll() {
  constexpr int kRounds = 3;
  for (const uint32_t records : Sizes()) {
    // From 1,000,000 records on, builds run once per iteration in a single round, and searches get
    // a longer MinTime.
    const bool large = records >= 1000000;
    for (const bool existing : {true, false}) {
      std::vector<EngineRun> engines;
      for (const IndexConfig& config : {kDefaultConfig, kPoolConfig}) {
        engines.push_back({EngineName(config), [=](benchmark::State& state) { IndexLookup(state, records, existing, config); }});
      }
      engines.push_back({"sqlite", [=](benchmark::State& state) { SqliteLookup(state, records, existing); }});
      RegisterRounds(existing ? "lookup_existing" : "lookup_absent", records, kRounds, engines,
                     [](auto* b) { b->Unit(benchmark::kMicrosecond)->MinTime(0.3); });
    }
    for (const int mode : {SEARCH_CALL_CONTAINS, SEARCH_CALL_BEGINS}) {
      const std::string base = mode == SEARCH_CALL_CONTAINS ? "contains" : "begins";
      for (const bool readRecords : {false, true}) {
        std::vector<EngineRun> engines;
        for (const IndexConfig& config : {kDefaultConfig, kPoolConfig}) {
          engines.push_back({EngineName(config), [=](benchmark::State& state) {
                               IndexSearch(state, records, mode, readRecords, config);
                             }});
        }
        const SqlSearch kind = readRecords ? SqlSearch::Records : SqlSearch::Ids;
        engines.push_back({"sqlite", [=](benchmark::State& state) { SqliteSearch(state, records, mode, kind); }});
        // sqlite_cslike is added only for begins searches that return row numbers, the one case
        // where the case-sensitive LIKE 'X%' may use the index.
        if (mode == SEARCH_CALL_BEGINS && !readRecords) {
          engines.push_back({"sqlite_cslike", [=](benchmark::State& state) {
                               SqliteSearch(state, records, mode, SqlSearch::IdsCaseSensitive);
                             }});
        }
        RegisterRounds(base + (readRecords ? "_records" : "_ids"), records, kRounds, engines,
                       [large](auto* b) { b->Unit(benchmark::kMillisecond)->MinTime(large ? 0.5 : 0.2); });
      }
    }
    // For example, 10,000 records get 5 build iterations, 100,000 get 2 and 1,000,000 get 1.
    const int buildIterations = large ? 1 : records >= 100000 ? 2 : 5;
    std::vector<EngineRun> builds;
    for (const IndexConfig& config : kBuildConfigs) {
      builds.push_back({EngineName(config), [=](benchmark::State& state) { IndexBuild(state, records, config, ""); }});
    }
    builds.push_back({"sqlite", [=](benchmark::State& state) { SqliteBuild(state, records); }});
    RegisterRounds("build", records, large ? 1 : kRounds, builds, [buildIterations](auto* b) {
      b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(buildIterations);
    });
  }
  // The build-only cases: one run each, with the default settings.
  std::vector<uint32_t> buildSizes = Sizes();
  // Build-only sizes already among Sizes() are skipped. buildSizes collects both lists so that the
  // skewed builds and inserts run on every size.
  for (const uint32_t records : SizesFrom("ZELB_BENCH_BUILD_SIZES", "")) {
    if (std::find(buildSizes.begin(), buildSizes.end(), records) != buildSizes.end()) continue;
    buildSizes.push_back(records);
    benchmark::RegisterBenchmark(Name("build", records, "index").c_str(), IndexBuild, records, kDefaultConfig,
                                 std::string())
        ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
  }
  for (const std::string& skew : Skews()) {
    for (const uint32_t records : buildSizes) {
      benchmark::RegisterBenchmark(Name("build_" + skew, records, "index").c_str(), IndexBuild, records,
                                   kDefaultConfig, skew)
          ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
      // Single inserts use automatic timing in microseconds, with a fixed 1,000 iterations per
      // skew and size.
      benchmark::RegisterBenchmark(Name("insert_" + skew, records, "index").c_str(), IndexInsert, records, skew)
          ->Unit(benchmark::kMicrosecond)->Iterations(1000);
    }
  }
}

}  // namespace
}  // namespace zelb::bench

// Flags are parsed before registration. The load average is read before the runs, and the summary
// receives it along with the tuned configs, meaning every build config except the default one.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  zelb::bench::PrintMessageBoxes();
  std::printf("bench folder: %s\n", zelb::bench::BenchDir().c_str());
  zelb::bench::RegisterAll();
  const std::string loadBefore = zelb::bench::LoadAverageText();
  zelb::bench::CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::vector<zelb::bench::TunedBuild> tuned;
  for (const auto& config : zelb::bench::kBuildConfigs) {
    if (!config.name.empty()) tuned.push_back({zelb::bench::EngineName(config), config.defPage, config.writeBehind});
  }
  const bool rowsAgree = zelb::bench::PrintSummary(reporter, tuned, loadBefore);
  benchmark::Shutdown();
  // The process exits 1 when the summary found that the index and SQLite read different rows.
  if (!rowsAgree) {
    std::fprintf(stderr, "zelb_index_bench: the index and SQLite read different rows (see the table)\n");
    return 1;
  }
  return 0;
}
