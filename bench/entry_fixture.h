// What the entry benchmarks run on: the program started headless, as a user starts it, on a
// fresh copy of the bench's base log with its index; a small add log; a writable SQLite copy of
// the same rows (WAL, synchronous=FULL) in the same folder; the calls to enter, and the parts
// of calls to search for.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/window.h"
#include "storage/log_file.h"

struct sqlite3;

namespace zelb::bench {

struct EntryFixture {
  uint32_t records = 0;              // QSOs of the base log before the first save
  std::string addLogPath;            // 100 QSOs, none of the calls below
  sqlite3* db = nullptr;             // read-write, WAL, synchronous=FULL
  std::vector<std::string> workedCalls;  // each in 3 to 10 records of the base log
  std::vector<std::string> newCalls;     // in no record
  std::string saveCall;              // every saved QSO's call: in no record before the run
  std::vector<std::string> callParts;  // 4-character middles of worked calls, distinct
};

// Ends the run with exit status 1, saying why on stderr.
[[noreturn]] void StopEntryBench(const std::string& why);

// Sets everything up on the first call; the program stays started until the process ends.
// Exits with a message on stderr when something cannot be made.
EntryFixture& AcquireEntryFixture(uint32_t records);

// The program's open logs (its settings record holds them).
LogFile* ProgramBaseLog();
LogFile* ProgramAddLog();
// The add log is opened through the file dialog as a user opens it, and closed by the menu
// command's function: with it open new QSOs go there, without it into the base log.
void OpenFixtureAddLog(const EntryFixture& fixture);
void CloseFixtureAddLog();

// New-entry dialog 1, opened on the first call as Ctrl+1 opens it. It saves where new QSOs go
// at its next save: into the add log while one is open, else into the base log.
HWND FixtureEntryDialog();
// The contest dialog, opened on the first call as Ctrl+0 opens it, on the contest file the
// settings name (the source tree's ALL JA1 example).
HWND FixtureContestDialog();
// Runs the program's message loop until nothing is queued (what a dialog step posted).
void RunProgramLoop();

}  // namespace zelb::bench
