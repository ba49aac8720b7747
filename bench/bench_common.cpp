/*
 * Builds the shared inputs of the benchmarks and the SQLite side they are compared with. BenchDir
 * fixes the folder once, and PathOf places every file in it. EnsureLog writes a synthetic log and
 * a texts file of sample calls, or reuses both when the log's size matches. LoadSqlite reads that
 * log file back and inserts each live record through BindSqliteRow; SqliteRowToRecord reverses
 * that binding. Both walk kFieldOrder, so the table's columns and the record layout stay in step.
 * The rest measures the process: thread CPU time, resident memory from /proc, and an order-free
 * digest of the rows read.
 */
#include "bench_common.h"

#include <sqlite3.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <unordered_set>

#include "platform/message_box.h"
#include "platform/unicode.h"
#include "programs/demo_log.h"

namespace zelb::bench {
namespace fs = std::filesystem;

namespace {

// At most this many distinct calls of the log become look-up samples, fewer when the log has fewer
// distinct calls.
constexpr size_t kExistingSample = 1024;
constexpr size_t kAbsentSample = 256;
// Begins and contains texts come only from the first 64 existing calls, one of each per call.
constexpr size_t kTextSample = 64;

// A static holder whose destructor removes the folder recursively at normal exit; an empty path
// keeps the folder, and removal errors are ignored.
struct DirectoryRemover {
  std::string path;
  ~DirectoryRemover() {
    if (!path.empty()) {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  }
};

// Distinct calls, shuffled with a fixed seed: stations are drawn as often as the log has them,
// not weighted by their records, which is how an operator meets them.
std::vector<std::string> DistinctCalls(const std::vector<std::string>& calls) {
  std::vector<std::string> distinct;
  std::unordered_set<std::string> seen;
  for (const std::string& call : calls) {
    if (seen.insert(call).second) distinct.push_back(call);
  }
  // A fixed seed gives the same order in every run and every program.
  std::mt19937 random(99);
  std::shuffle(distinct.begin(), distinct.end(), random);
  return distinct;
}

// Invents calls of a prefix, one digit and three letters (for example "K" + '7' + "ABC" gives
// "K7ABC"), keeping those the log lacks until `count` are found. Only presence in the log is
// checked, so the same invented call can be kept twice.
std::vector<std::string> AbsentCalls(const std::vector<std::string>& calls, size_t count) {
  const std::unordered_set<std::string> present(calls.begin(), calls.end());
  std::mt19937 random(4242);
  std::vector<std::string> absent;
  while (absent.size() < count) {
    // Shapes of both classes: Japanese and other calls.
    static const char* const kPrefixes[] = {"JA", "JR", "7N", "K"};
    std::string call(kPrefixes[random() % std::size(kPrefixes)]);
    call += static_cast<char>('0' + random() % 10);
    for (int i = 0; i < 3; ++i) call += static_cast<char>('A' + random() % 26);
    if (!present.contains(call)) absent.push_back(call);
  }
  return absent;
}

// One line per text, tagged E, A, B or C for its list; ReadTexts parses this format back.
void WriteTexts(const std::string& path, const LogSet& set) {
  std::ofstream out(path, std::ios::trunc);
  for (const auto& call : set.existing) out << "E " << call << '\n';
  for (const auto& call : set.absent) out << "A " << call << '\n';
  for (const auto& text : set.beginsTexts) out << "B " << text << '\n';
  for (const auto& text : set.containsTexts) out << "C " << text << '\n';
}

bool ReadTexts(const std::string& path, LogSet* set) {
  std::ifstream in(path);
  std::string kind, text;
  // Reading with >> splits on whitespace, so this works because calls and texts hold no spaces;
  // unknown tags are skipped.
  while (in >> kind >> text) {
    if (kind == "E") set->existing.push_back(text);
    else if (kind == "A") set->absent.push_back(text);
    else if (kind == "B") set->beginsTexts.push_back(text);
    else if (kind == "C") set->containsTexts.push_back(text);
  }
  // Any empty list counts as an unusable file, which makes EnsureLog write everything again.
  return !set->existing.empty() && !set->absent.empty() && !set->beginsTexts.empty() &&
         !set->containsTexts.empty();
}

// Cuts trailing spaces only: a 6-wide "K7ABC " gives "K7ABC", leading spaces stay, and an
// all-space field gives an empty string.
std::string Trimmed(const char* field, uint32_t width) {
  uint32_t n = width;
  while (n > 0 && field[n - 1] == ' ') --n;
  return std::string(field, n);
}

// Column order of the qso table after id; BindSqliteRow binds these as parameters 2 to 16 and
// SqliteRowToRecord reads them as columns 1 to 15, so the schema must list them in this order.
const FieldSpan kFieldOrder[] = {FIELD_CALL, FIELD_PCALL, FIELD_DATE, FIELD_TIME, FIELD_HIS,
                                 FIELD_MY,   FIELD_FREQ,  FIELD_MODE, FIELD_CODE, FIELD_GL,
                                 FIELD_QSL,  FIELD_NAME,  FIELD_QTH,  FIELD_REMARKS1,
                                 FIELD_REMARKS2};

// OK, DONE and ROW all count as success, so step results pass through the same check as exec and
// prepare.
bool Check(sqlite3* db, int rc, const char* what) {
  if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
  std::fprintf(stderr, "sqlite: %s: %s\n", what, sqlite3_errmsg(db));
  return false;
}

}  // namespace

// Takes the size first to allocate once, then shrinks to the bytes actually read; a missing file
// gives an empty string.
std::string ReadWholeFile(const std::string& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  if (error) return {};
  std::string bytes(static_cast<size_t>(size), '\0');
  std::ifstream in(path, std::ios::binary);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

const std::string& BenchDir() {
  // Declared before `dir` so that the lambda can fill its path, and so that it is destroyed only
  // after `dir`.
  static DirectoryRemover remover;
  static const std::string dir = [] {
    // A given folder is created if needed and never assigned to the remover, so it survives the
    // run.
    if (const char* fixed = std::getenv("ZELB_BENCH_DIR"); fixed != nullptr && *fixed != '\0') {
      fs::create_directories(fixed);
      return std::string(fixed);
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zelb-bench-XXXXXX";
    // mkdtemp writes the unique name over the XXXXXX in place, so `pattern` becomes the folder's
    // real path.
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    remover.path = pattern;
    return pattern;
  }();
  return dir;
}

std::string PathOf(const std::string& name) { return BenchDir() + "/" + name; }

const LogSet& EnsureLog(uint32_t records) {
  // One LogSet per record count for the whole process; unique_ptr keeps each returned reference
  // valid as the map grows.
  static std::map<uint32_t, std::unique_ptr<LogSet>> sets;
  auto& slot = sets[records];
  if (slot) return *slot;
  slot = std::make_unique<LogSet>();
  LogSet& set = *slot;
  set.records = records;
  set.logPath = PathOf("log_" + std::to_string(records) + ".txt");
  const std::string textsPath = PathOf("texts_" + std::to_string(records) + ".txt");

  std::error_code error;
  const auto size = fs::file_size(set.logPath, error);
  // Reuse needs a log of exactly records × kRecordBytes bytes and a texts file with all four
  // lists; anything else writes both again.
  if (!error && size == static_cast<uintmax_t>(records) * kRecordBytes && ReadTexts(textsPath, &set)) {
    return set;
  }
  // Clears the lists that a failed ReadTexts may have partly filled.
  set = LogSet{records, set.logPath, {}, {}, {}, {}};
  const demo::DemoLogOptions options{.records = records, .seed = kLogSeed};
  {
    const std::string bytes = demo::MakeDemoLog(options);
    std::ofstream out(set.logPath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", set.logPath.c_str());
      std::exit(1);
    }
  }
  // Called with the same options as MakeDemoLog above.
  const std::vector<std::string> calls = demo::DemoCallSigns(options);
  std::vector<std::string> distinct = DistinctCalls(calls);
  // The first min(1024, distinct count) calls of the shuffled list.
  set.existing.assign(distinct.begin(), distinct.begin() + static_cast<std::ptrdiff_t>(
                                                             std::min(kExistingSample, distinct.size())));
  set.absent = AbsentCalls(calls, kAbsentSample);
  for (size_t i = 0; i < kTextSample && i < set.existing.size(); ++i) {
    const std::string& call = set.existing[i];
    // For "JA1ABC", the begins text is "JA1" and the contains text is "ABC".
    set.beginsTexts.push_back(call.substr(0, 3));
    set.containsTexts.push_back(call.substr(call.size() - 3));
  }
  WriteTexts(textsPath, set);
  return set;
}

int LoadSqlite(const std::string& logPath, const std::string& dbPath) {
  std::error_code ignored;
  // A stale database or journal would make CREATE TABLE fail, so both are removed first.
  fs::remove(dbPath, ignored);
  fs::remove(dbPath + "-journal", ignored);
  sqlite3* db = nullptr;
  if (sqlite3_open(dbPath.c_str(), &db) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: open %s failed\n", dbPath.c_str());
    sqlite3_close(db);
    return -1;
  }
  // Closes the connection on every return below. An open transaction is rolled back on close, so a
  // failed load leaves no rows.
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> owner(db, &sqlite3_close);

  // The log is read from its file, as the index build reads it.
  const std::string bytes = ReadWholeFile(logPath);

  const char* schema =
      "CREATE TABLE qso(id INTEGER PRIMARY KEY, call TEXT, pcall TEXT, date TEXT, time TEXT,"
      " his TEXT, my TEXT, freq TEXT, mode TEXT, code TEXT, gl TEXT, qsl TEXT, name TEXT,"
      " qth TEXT, remarks1 TEXT, remarks2 TEXT);";
  if (!Check(db, sqlite3_exec(db, schema, nullptr, nullptr, nullptr), "schema")) return -1;
  if (!Check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), "begin")) return -1;
  sqlite3_stmt* insert = nullptr;
  if (!Check(db, sqlite3_prepare_v2(db, kSqliteInsert, -1, &insert, nullptr), "prepare")) {
    return -1;
  }
  // Only whole records count; trailing bytes are ignored.
  const size_t count = bytes.size() / kRecordBytes;
  for (size_t row = 0; row < count; ++row) {
    const char* record = bytes.data() + row * kRecordBytes;
    // Deleted records are skipped, but every other record keeps its position in the file as its
    // id, so ids can have gaps.
    if (record[kMarkOffset] == MARK_DELETED) continue;
    BindSqliteRow(insert, static_cast<int64_t>(row), record);
    if (!Check(db, sqlite3_step(insert), "insert")) {
      sqlite3_finalize(insert);
      return -1;
    }
    // Resetting lets the next record rebind every parameter of the same prepared statement.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  // The index is built after the inserts and inside the same transaction; it is committed only if
  // both the index and COMMIT succeed.
  if (!Check(db, sqlite3_exec(db, "CREATE INDEX qso_call ON qso(call)", nullptr, nullptr, nullptr),
             "create index") ||
      !Check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), "commit")) {
    return -1;
  }
  return 0;
}

void BindSqliteRow(sqlite3_stmt* insert, int64_t row, const char* record) {
  sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(row));
  int column = 2;
  for (const FieldSpan& field : kFieldOrder) {
    const std::string text = Trimmed(record + field.offset, field.width);
    // SQLITE_TRANSIENT makes SQLite copy the text, since `text` is destroyed at the end of each
    // pass.
    sqlite3_bind_text(insert, column++, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
}

sqlite3* OpenSqlite(const std::string& dbPath) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: open %s failed\n", dbPath.c_str());
    std::exit(1);
  }
  return db;
}

sqlite3_stmt* PrepareSqlite(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s: %s\n", sql, sqlite3_errmsg(db));
    std::exit(1);
  }
  return statement;
}

bool SqliteHolds(const std::string& dbPath, uint32_t records) {
  // INDEXED BY fails to prepare when qso_call is missing, so a database whose load stopped before
  // the index reads as not whole.
  if (!fs::exists(dbPath)) return false;
  sqlite3* db = OpenSqlite(dbPath);
  sqlite3_stmt* count = nullptr;
  bool whole = false;
  if (sqlite3_prepare_v2(db, "SELECT count(*) FROM qso INDEXED BY qso_call", -1, &count, nullptr) == SQLITE_OK &&
      sqlite3_step(count) == SQLITE_ROW) {
    whole = sqlite3_column_int64(count, 0) == records;
  }
  sqlite3_finalize(count);
  sqlite3_close(db);
  return whole;
}

void SqliteRowToRecord(sqlite3_stmt* statement, QsoRecord* record) {
  record->row = static_cast<int32_t>(sqlite3_column_int64(statement, 0));
  // Filling with spaces first pads each short column to its field width; a NULL column leaves its
  // field all spaces.
  std::memset(record->bytes, ' ', kMarkOffset);
  int column = 1;
  for (const FieldSpan& field : kFieldOrder) {
    const auto* text = sqlite3_column_text(statement, column);
    // Copies at most the field width, so a longer text cannot spill into the next field.
    const auto n = std::min<uint32_t>(static_cast<uint32_t>(sqlite3_column_bytes(statement, column)),
                                      field.width);
    if (text != nullptr) std::memcpy(record->bytes + field.offset, text, n);
    ++column;
  }
  record->bytes[kMarkOffset] = 0;
  record->bytes[kLineEndOffset] = '\n';
}

namespace {
// Returns the number after the first line that starts with `key`, for example 12345 from "VmHWM:
// 12345 kB"; strtol skips the spaces and stops at "kB". Returns -1 when no line matches or the
// file cannot be read.
long StatusKiB(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const size_t keyLength = std::strlen(key);
  while (std::getline(in, line)) {
    if (line.compare(0, keyLength, key) == 0) return std::strtol(line.c_str() + keyLength, nullptr, 10);
  }
  return -1;
}
}  // namespace

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

long PeakResidentKiB() { return StatusKiB("VmHWM:"); }
long AnonResidentKiB() { return StatusKiB("RssAnon:"); }
long FileResidentKiB() { return StatusKiB("RssFile:"); }

// Hashes the row's four bytes, lowest first, and then the record bytes before the mark with
// FNV-1a. Adding the hashes (mod 2^64) makes the digest independent of the order of the rows.
void RowsDigest::Add(int32_t row, const char* columns) {
  uint64_t hash = 14695981039346656037ULL;  // FNV-1a
  auto mix = [&hash](unsigned char byte) { hash = (hash ^ byte) * 1099511628211ULL; };
  for (int shift = 0; shift < 32; shift += 8) mix(static_cast<unsigned char>(static_cast<uint32_t>(row) >> shift));
  if (columns != nullptr) {
    for (uint32_t i = 0; i < kMarkOffset; ++i) mix(static_cast<unsigned char>(columns[i]));
  }
  sum_ += hash;
}

// The low 52 bits of a sum mod 2^64 depend only on the low bits of its terms, so the digest stays
// order-free, and a double holds it exactly.
double RowsDigest::Value() const { return static_cast<double>(sum_ & ((uint64_t{1} << 52) - 1)); }

void PrintMessageBoxes() {
  SetMessageBoxPresenter([](Window*, const std::u16string& text, const std::u16string& caption,
                            uint32_t type) {
    std::fprintf(stderr, "message box %s: %s\n", EncodeUtf8Escaped(caption).c_str(), EncodeUtf8Escaped(text).c_str());
    // MB_OK boxes get IDOK and any other type gets IDCANCEL, so no box waits for a user.
    return (type & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
  });
}

bool SameFileBytes(const std::string& a, const std::string& b) {
  std::error_code error;
  // Comparing the sizes first avoids reading two files that cannot match.
  if (fs::file_size(a, error) != fs::file_size(b, error) || error) return false;
  return ReadWholeFile(a) == ReadWholeFile(b);
}

void CopyFile(const std::string& from, const std::string& to) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

std::vector<uint32_t> Sizes() {
  const char* text = std::getenv("ZELB_BENCH_SIZES");
  std::string list = text != nullptr && *text != '\0' ? text : "10000,100000,1000000";
  std::vector<uint32_t> sizes;
  std::stringstream in(list);
  std::string item;
  while (std::getline(in, item, ',')) sizes.push_back(static_cast<uint32_t>(std::stoul(item)));
  return sizes;
}

}  // namespace zelb::bench
