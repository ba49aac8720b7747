// Reorganising a 1,000,000-QSO log with every tenth record deleted (the compacted log written
// beside it, synced, renamed over it, and the index built anew) against `cp` of the same file
// in the same run, the floor for one pass over it, and against `cp` followed by `sync` of the
// copy, which like the reorganisation waits for the disk. Goal: at most 3 times the copy.
// ZELB_BENCH_REORG_RECORDS sets another size.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_common.h"
#include "platform/files.h"
#include "storage/index_file.h"
#include "storage/log_compaction.h"
#include "storage/log_file.h"
#include "storage/progress.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The bench log with the mark 'D' on every tenth record.
std::string MarkedCopy(const zelb::bench::LogSet& set) {
  const std::string path = zelb::bench::PathOf("reorganise_source.txt");
  std::string bytes = zelb::bench::ReadWholeFile(set.logPath);
  for (size_t row = 3; (row + 1) * zelb::kRecordBytes <= bytes.size(); row += 10) {
    bytes[row * zelb::kRecordBytes + zelb::kMarkOffset] = zelb::MARK_DELETED;
  }
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0) {
    std::fprintf(stderr, "could not write %s\n", path.c_str());
    std::exit(1);
  }
  return path;
}

// When the stages of a reorganisation ended, from the progress reports: the pass that writes the
// new file, then the sync and rename, then the index build.
struct Stages {
  Clock::time_point start, passEnd, buildStart;
};
Stages g_stages;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  const char* size = std::getenv("ZELB_BENCH_REORG_RECORDS");
  const auto records = static_cast<uint32_t>(size != nullptr ? std::strtoul(size, nullptr, 10) : 1000000);
  const std::string source = MarkedCopy(zelb::bench::EnsureLog(records));
  const std::string copy = zelb::bench::PathOf("reorganise_cp.txt");
  const std::string work = zelb::bench::PathOf("reorganise_work.txt");
  const std::string cp = "cp '" + source + "' '" + copy + "'";
  const std::string cpSync = "cp '" + source + "' '" + copy + "' && sync '" + copy + "'";
  std::vector<double> copies;
  std::vector<double> syncedCopies;
  std::vector<double> reorganisations;
  std::vector<double> passes;
  std::vector<double> syncs;
  zelb::SetProgressCallback([](const zelb::ProgressReport& report) {
    if (report.stage == zelb::ProgressStage::Finish && report.task == zelb::ProgressTask::ReorganiseLog) {
      g_stages.passEnd = Clock::now();
    }
    if (report.stage == zelb::ProgressStage::Start && report.task == zelb::ProgressTask::BuildCallSignIndex) {
      g_stages.buildStart = Clock::now();
    }
    return zelb::ProgressAnswer::GoOn;
  });
  for (int round = 0; round < 3; ++round) {
    std::remove(copy.c_str());
    auto start = Clock::now();
    if (std::system(cp.c_str()) != 0) return 1;
    copies.push_back(SecondsSince(start));
    std::remove(copy.c_str());
    start = Clock::now();
    if (std::system(cpSync.c_str()) != 0) return 1;
    syncedCopies.push_back(SecondsSince(start));
    std::remove(copy.c_str());

    zelb::bench::CopyFile(source, work);
    zelb::LogFile* log = zelb::OpenLogFile(zelb::PathFromUtf8(work));
    if (log == nullptr || zelb::OpenIndex(log, zelb::INDEX_OPEN) != 0) {
      zelb::bench::PrintMessageBoxes();
      return 1;
    }
    zelb::CompactionOutcome outcome;
    start = g_stages.start = Clock::now();
    const int result = zelb::CompactLog(log, false, &outcome);
    reorganisations.push_back(SecondsSince(start));
    passes.push_back(std::chrono::duration<double>(g_stages.passEnd - g_stages.start).count());
    syncs.push_back(std::chrono::duration<double>(g_stages.buildStart - g_stages.passEnd).count());
    if (result != 0 || !zelb::HasIndex(log) || outcome.keptRows != records - outcome.droppedRows.size()) {
      zelb::bench::PrintMessageBoxes();
      return 1;
    }
    zelb::CloseLogFile(log);
  }
  const double copyTime = Median(copies);
  const double syncedTime = Median(syncedCopies);
  const double reorganiseTime = Median(reorganisations);
  std::printf("reorganising %u QSOs (10 %% deleted, index rebuilt): %.3f s (pass %.3f, sync and rename %.3f, "
              "index %.3f)\n",
              records, reorganiseTime, Median(passes), Median(syncs), reorganiseTime - Median(passes) - Median(syncs));
  std::printf("cp of the file: %.3f s, ratio %.2f (goal 3: %s)\n", copyTime, reorganiseTime / copyTime,
              reorganiseTime <= 3 * copyTime ? "met" : "missed");
  std::printf("cp and sync of the copy: %.3f s, ratio %.2f\n", syncedTime, reorganiseTime / syncedTime);
  return 0;
}
