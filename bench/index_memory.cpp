// Resident memory of a process that opens a log with its index and runs the look-ups and
// searches: its own memory should not grow with the log beyond the page buffers and the row
// cache. The log is read through a mapping of the file, whose pages the kernel keeps or drops
// as it needs the room: they are told apart (RssFile) from the process's own memory (RssAnon),
// which is what the goal counts. Each measurement runs in a fresh child process, so that
// making the logs does not count.
//
// Environment: ZELB_BENCH_SIZES, ZELB_BENCH_DIR (as for zelb_index_bench).
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "bench_common.h"
#include "platform/files.h"
#include "storage/callsign_index.h"
#include "storage/index_file.h"
#include "storage/log_file.h"
#include "storage/row_list.h"
#include "storage/storage_options.h"

namespace zelb::bench {
namespace {

struct MemoryConfig {
  const char* name;
  uint32_t defPage;
  int32_t rowCache;
};

const MemoryConfig kConfigs[] = {
    {"default (DefPage 0, RowCache 0)", 0, 0},
    {"DefPage 256, RowCache 256", 256, 256},
    {"DefPage 1024, RowCache 256", 1024, 256},
};

// Runs `work` in a child process and waits for it; the child never returns into main, so the
// bench folder is removed only by the parent.
template <typename Work>
void InChild(Work work) {
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    std::exit(1);
  }
  if (pid == 0) {
    const int code = work();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "child failed\n");
    std::exit(1);
  }
}

int ReadEverything(LogFile* log, RowList* list, uint64_t* rows) {
  QsoRecord record;
  for (const RowList* block = list; block != nullptr; block = block->next) {
    for (uint32_t i = 0; i < block->count; ++i) {
      if (GetRecord(log, static_cast<uint32_t>(block->rows[i]), &record) != 0) return -1;
      ++*rows;
    }
  }
  FreeRowList(list);
  return 0;
}

constexpr long kGoalKiB = 16 * 1024;  // the process's own memory with the index open

int Measure(uint32_t records, const MemoryConfig& config) {
  PrintMessageBoxes();
  const LogSet& set = EnsureLog(records);  // reads the texts file only
  const long before = AnonResidentKiB();
  StorageOptions& options = GetStorageOptions();
  options = StorageOptions{};
  options.defPage = config.defPage;
  options.rowCache = config.rowCache;
  LogFile* log = OpenLogFile(PathFromUtf8(set.logPath));
  if (log == nullptr || OpenIndex(log, INDEX_OPEN) != 0 || !HasIndex(log)) return 1;
  const long opened = AnonResidentKiB();
  uint64_t rows = 0;
  for (int round = 0; round < 3; ++round) {
    for (const auto& call : set.existing) {
      if (ReadEverything(log, FindCallSign(log, call.c_str()), &rows) != 0) return 1;
    }
    for (const auto& call : set.absent) {
      if (ReadEverything(log, FindCallSign(log, call.c_str()), &rows) != 0) return 1;
    }
  }
  const long lookedUp = AnonResidentKiB();
  for (const auto& text : set.containsTexts) {
    if (ReadEverything(log, SearchCallSigns(SEARCH_CALL_CONTAINS, log, text.c_str()), &rows) != 0) return 1;
  }
  for (const auto& text : set.beginsTexts) {
    if (ReadEverything(log, SearchCallSigns(SEARCH_CALL_BEGINS, log, text.c_str()), &rows) != 0) return 1;
  }
  const long searched = AnonResidentKiB();
  const long mapped = FileResidentKiB();
  IndexCounters counters{};
  GetIndexCounters(log, &counters);
  CloseLogFile(log);
  std::printf("%9u  %-32s %8ld %8ld %10ld %9ld %8ld %8ld %8u %9u %10lu  %s\n", records, config.name, before, opened,
              lookedUp, searched, mapped, PeakResidentKiB(), counters.cachePages, counters.dataPages,
              static_cast<unsigned long>(rows), searched < kGoalKiB ? "met" : "MISSED");
  return 0;
}

}  // namespace
}  // namespace zelb::bench

int main() {
  using namespace zelb::bench;
  std::printf("bench folder: %s\n", BenchDir().c_str());
  const std::vector<uint32_t> sizes = Sizes();
  // The logs and their index files first, each in its own process.
  for (const uint32_t records : sizes) {
    InChild([records] {
      PrintMessageBoxes();
      const LogSet& set = EnsureLog(records);
      zelb::GetStorageOptions() = zelb::StorageOptions{};
      zelb::LogFile* log = zelb::OpenLogFile(zelb::PathFromUtf8(set.logPath));
      if (log == nullptr || zelb::OpenIndex(log, zelb::INDEX_OPEN) != 0) return 1;
      zelb::CloseLogFile(log);
      return 0;
    });
  }
  std::printf("\nResident memory in KiB. The process's own (RssAnon): before opening the log, after\n"
              "opening it with its index, after 3 rounds of look-ups of every sampled call (records read\n"
              "in full), after the contains and begins-with searches (records read). Then the pages of\n"
              "the mapped files after the searches (RssFile), which the kernel drops when it needs the\n"
              "room, and the peak of both together (VmHWM). Goal: under 16 MB of its own after the\n"
              "searches, whatever the log's size.\n\n");
  std::printf("%9s  %-32s %8s %8s %10s %9s %8s %8s %8s %9s %10s  %s\n", "records", "settings", "start", "opened",
              "looked-up", "searched", "mapped", "peak", "buffers", "pages", "rows read", "goal");
  for (const uint32_t records : sizes) {
    for (const MemoryConfig& config : kConfigs) {
      InChild([records, &config] { return Measure(records, config); });
    }
  }
  return 0;
}
