#include "entry_fixture.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>

#include "bench_common.h"
#include "frontend/headless/headless.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "programs/demo_log.h"
#include "shell/add_log_commands.h"
#include "shell/entry_dialogs.h"
#include "shell/main_window.h"
#include "shell/settings.h"
#include "storage/index_file.h"

namespace zelb::bench {
namespace {
namespace fs = std::filesystem;

constexpr uint32_t kAddLogRecords = 100;
constexpr uint32_t kAddLogSeed = 5;
constexpr int kFewestWorked = 3;
constexpr int kMostWorked = 10;
constexpr size_t kPartChars = 4;
// Each is checked against SQLite's full scan before the run: enough to vary the answers.
constexpr size_t kMostParts = 100;

std::string CallOf(const char* record) {
  std::string call(record + FIELD_CALL.offset, FIELD_CALL.width);
  call.erase(call.find_last_not_of(' ') + 1);
  return call;
}

// How many records of the log carry each of `calls`, read from the file itself rather than
// through the index under test.
std::map<std::string, int> CountRecords(const std::string& logPath, const std::vector<std::string>& calls) {
  std::map<std::string, int> counts;
  for (const std::string& call : calls) counts[call] = 0;
  std::ifstream in(logPath, std::ios::binary);
  std::vector<char> block(static_cast<size_t>(kRecordBytes) * 4096);
  while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
    const auto got = static_cast<size_t>(in.gcount());
    for (size_t at = 0; at + kRecordBytes <= got; at += kRecordBytes) {
      const auto found = counts.find(CallOf(block.data() + at));
      if (found != counts.end()) ++found->second;
    }
  }
  return counts;
}

std::set<std::string> CallsOfLog(const std::string& bytes) {
  std::set<std::string> calls;
  for (size_t at = 0; at + kRecordBytes <= bytes.size(); at += kRecordBytes) calls.insert(CallOf(bytes.data() + at));
  return calls;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) StopEntryBench("cannot write " + path);
}

void PickCalls(const LogSet& set, const std::string& basePath, const std::set<std::string>& addLogCalls,
               EntryFixture* fixture) {
  const std::map<std::string, int> counts = CountRecords(basePath, set.existing);
  for (const std::string& call : set.existing) {
    const int records = counts.at(call);
    if (records >= kFewestWorked && records <= kMostWorked && !addLogCalls.contains(call)) {
      fixture->workedCalls.push_back(call);
    }
  }
  for (const std::string& call : set.absent) {
    if (addLogCalls.contains(call)) continue;
    if (fixture->saveCall.empty()) fixture->saveCall = call;
    else fixture->newCalls.push_back(call);
  }
  if (fixture->workedCalls.empty() || fixture->newCalls.empty()) StopEntryBench("no calls to enter in " + basePath);
}

// The middle of a call, as an operator types part of it: it matches the call and its
// neighbours in the log.
void PickCallParts(EntryFixture* fixture) {
  std::set<std::string> seen;
  for (const std::string& call : fixture->workedCalls) {
    if (call.size() < kPartChars + 2) continue;
    const std::string part = call.substr((call.size() - kPartChars) / 2, kPartChars);
    if (seen.insert(part).second) fixture->callParts.push_back(part);
    if (fixture->callParts.size() == kMostParts) break;
  }
  if (fixture->callParts.empty()) StopEntryBench("no parts of calls to search for");
}

// The settings of a first start, with the base log named and the index on.
void WriteSettings(const std::string& basePath) {
  const std::string registry = PathOf("entry_registry.reg");
  std::remove(registry.c_str());
  SetRegistryFilePath(registry);
  ResetSettingsForTests();
  if (LoadSettings() != 0) StopEntryBench("cannot write the settings in " + registry);
  ResetSettingsForTests();
  HKEY key = nullptr;
  RegCreateKey(kSettingsKey, &key);
  const std::u16string path = PathFromUtf8(basePath);
  RegSetString(key, u"BakFile", path.c_str(), static_cast<uint32_t>(path.size() * 2));
  // One bench program at a time per folder anyway; the instance lock would only get in the way
  // of a second run while the first one's lock file lingers.
  RegSetDword(key, u"WinFlag", kDefaultWinFlag & ~WF_SINGLE_INSTANCE);
  const std::u16string contest = PathFromUtf8(ZELB_CONTEST_FILE);
  RegSetString(key, u"Contest", contest.c_str(), static_cast<uint32_t>(contest.size() * 2));
  if (RegCloseKey(key) != ERROR_SUCCESS) StopEntryBench("cannot write the settings in " + registry);
}

void StartHeadlessProgram() {
  ResetWindowSystem();
  AttachHeadless(30, 100);
  RegisterControlClasses();
  (void)StartProgram();  // what counts is below: the base log open with its index
  if (!HasIndex(ProgramBaseLog())) StopEntryBench("the program started without the base log's index");
}

void Exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    StopEntryBench(std::string(sql) + ": " + sqlite3_errmsg(db));
  }
}

// A copy of the bench's SQLite database (loaded first when missing), so that the rows a run
// adds do not reach the look-up benchmarks' copy and every run starts from the same rows.
sqlite3* OpenWritableSqlite(const LogSet& set, const std::string& path) {
  const std::string source = PathOf("log_" + std::to_string(set.records) + ".sqlite");
  if (!SqliteHolds(source, set.records) && LoadSqlite(set.logPath, source) != 0) StopEntryBench("cannot load " + source);
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
  CopyFile(source, path);
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) StopEntryBench("cannot open " + path);
  Exec(db, "PRAGMA journal_mode=WAL");
  Exec(db, "PRAGMA synchronous=FULL");
  return db;
}

}  // namespace

void StopEntryBench(const std::string& why) {
  std::fprintf(stderr, "entry bench: %s\n", why.c_str());
  std::exit(1);
}

LogFile* ProgramBaseLog() { return GetSettings().BaseLog; }
LogFile* ProgramAddLog() { return GetSettings().AddLog; }

void OpenFixtureAddLog(const EntryFixture& fixture) {
  QueueFileDialogAnswer(PathFromUtf8(fixture.addLogPath));
  if (AddLogFileCommand(MainWindow(), ADDLOG_OPEN) != 0 || ProgramAddLog() == nullptr) {
    StopEntryBench("cannot open the add log " + fixture.addLogPath);
  }
}

void CloseFixtureAddLog() { CloseAddLog(); }

HWND FixtureEntryDialog() {
  constexpr int kSlot = 1;
  EntryKey key{};
  key[0] = static_cast<char>(kSlot);
  const EntryDialogInfo* entry = FindEntryDialogByKey(ENTRY_NEW, key);
  if (entry == nullptr) {
    if (OpenNewEntryDialog(MainWindow(), ENTRY_NEW, kSlot) != 0) StopEntryBench("cannot open new-entry dialog 1");
    RunProgramLoop();
    entry = FindEntryDialogByKey(ENTRY_NEW, key);
    if (entry == nullptr) StopEntryBench("new-entry dialog 1 is not registered");
  }
  return entry->window;
}

HWND FixtureContestDialog() {
  static HWND dialog = nullptr;
  if (dialog != nullptr) return dialog;
  if (OpenNewEntryDialog(MainWindow(), ENTRY_CONTEST, 0) != 0) StopEntryBench("cannot open the contest dialog");
  RunProgramLoop();
  const EntryDialogInfo* entry = FindEntryDialogByKey(ENTRY_CONTEST, EntryKey{});
  if (entry == nullptr) StopEntryBench("the contest dialog is not registered");
  dialog = entry->window;
  return dialog;
}

void RunProgramLoop() {
  RunUntilIdle([](Message* message) {
    RouteMainLoopMessage(message);
    return true;
  });
}

EntryFixture& AcquireEntryFixture(uint32_t records) {
  static std::unique_ptr<EntryFixture> fixture;
  if (fixture) {
    if (fixture->records != records) StopEntryBench("one base log size per run");
    return *fixture;
  }
  fixture = std::make_unique<EntryFixture>();
  fixture->records = records;
  const LogSet& set = EnsureLog(records);

  // Saves lengthen the log: each run starts from a fresh copy, whose index the start builds.
  const std::string basePath = PathOf("entry_base_" + std::to_string(records) + ".TXT");
  CopyFile(set.logPath, basePath);
  fixture->addLogPath = PathOf("entry_add.TXT");
  const std::string addLog = demo::MakeDemoLog({.records = kAddLogRecords, .seed = kAddLogSeed});
  WriteFile(fixture->addLogPath, addLog);
  PickCalls(set, basePath, CallsOfLog(addLog), fixture.get());
  PickCallParts(fixture.get());

  fixture->db = OpenWritableSqlite(set, PathOf("entry_" + std::to_string(records) + ".sqlite"));
  WriteSettings(basePath);
  StartHeadlessProgram();
  return *fixture;
}

}  // namespace zelb::bench
