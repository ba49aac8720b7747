// What the benchmark programs share: the synthetic logs in one temporary folder, the call
// signs and texts they look up, the SQLite copy of a log, and the process's resident memory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "storage/qso_record.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zelb::bench {

inline constexpr uint32_t kLogSeed = 1;
inline constexpr size_t kLookupBatch = 256;  // calls per look-up iteration
inline constexpr size_t kSearchBatch = 8;    // texts per search iteration

// The folder holding every file of a run: $ZELB_BENCH_DIR when set (kept, so that a second
// program reuses the logs), otherwise a fresh folder under $TMPDIR that is removed at exit.
const std::string& BenchDir();

struct LogSet {
  uint32_t records = 0;
  std::string logPath;                     // the log, written once
  std::vector<std::string> existing;       // distinct calls of the log, in a fixed random order
  std::vector<std::string> absent;         // calls of the same shapes that the log lacks
  std::vector<std::string> beginsTexts;    // first three characters of existing calls
  std::vector<std::string> containsTexts;  // last three characters of existing calls
};

// Writes the log of `records` records (and its list of texts) on first use; later calls and
// later programs with the same folder reuse the files.
const LogSet& EnsureLog(uint32_t records);

std::string PathOf(const std::string& name);  // a file in the bench folder

// The log's records into a new SQLite database: one transaction of prepared inserts, then the
// index on the call. Deletes an existing file first. 0, or -1 after printing the error.
int LoadSqlite(const std::string& logPath, const std::string& dbPath);
sqlite3* OpenSqlite(const std::string& dbPath);  // read-only; exits on failure
sqlite3_stmt* PrepareSqlite(sqlite3* db, const char* sql);  // exits on failure
// The database exists and its call index holds `records` rows (a load that stopped holds none).
bool SqliteHolds(const std::string& dbPath, uint32_t records);
// The table's insert statement, as LoadSqlite prepares it.
inline constexpr const char* kSqliteInsert = "INSERT INTO qso VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
// Binds the row number and the 15 fields of a record (trailing spaces cut) to that statement.
void BindSqliteRow(sqlite3_stmt* insert, int64_t row, const char* record);

// Reads all columns of the current row back into the record's fixed-width layout, as a
// program using SQLite as its log store would have to.
void SqliteRowToRecord(sqlite3_stmt* statement, QsoRecord* record);

// An order-free digest of the rows an engine read: each row's number and, where read, its 200
// columns. Two engines that read the same rows give the same digest in any order. 52 bits,
// so that a benchmark counter (a double) holds it exactly.
class RowsDigest {
 public:
  void Add(int32_t row, const char* columns = nullptr);
  double Value() const;

 private:
  uint64_t sum_ = 0;
};

// CPU time of this thread, system calls included: on a machine that other work shares, it
// moves less than the clock.
double ThreadSeconds();

// From /proc/self/status, in KiB: VmHWM is the peak of every resident page of the process,
// RssAnon only its own memory (heap, stacks, anonymous mappings) and RssFile the pages of
// mapped files, which the kernel may drop at any time and reads back from the file.
long PeakResidentKiB();
long AnonResidentKiB();
long FileResidentKiB();

// Prints each message box of the storage layer to stderr, so that failures show in the output.
void PrintMessageBoxes();

std::string ReadWholeFile(const std::string& path);
bool SameFileBytes(const std::string& a, const std::string& b);
void CopyFile(const std::string& from, const std::string& to);

// The log sizes to measure: $ZELB_BENCH_SIZES (comma-separated), else 10k, 100k and 1M.
std::vector<uint32_t> Sizes();

}  // namespace zelb::bench
