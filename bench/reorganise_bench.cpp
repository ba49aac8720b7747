// Reorganising a 1,000,000-QSO log with every tenth record deleted (the compacted log written
// beside it, synced, renamed over it, and its index derived from the old one) against `cp` of the same file
// in the same run, the floor for one pass over it, and against `cp` followed by `sync` of the
// copy, which like the reorganisation waits for the disk. Goal: at most 3 times the copy.
// ZELB_BENCH_REORG_RECORDS sets another size. The load averages are printed with the times:
// the copies and the syncs share the disk with whatever else runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_common.h"
#include "platform/files.h"
#include "storage/callsign_index.h"
#include "storage/index_file.h"
#include "storage/log_compaction.h"
#include "storage/log_file.h"
#include "storage/progress.h"
#include "storage/qso_record.h"
#include "storage/row_list.h"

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

// When the pass that writes the new file ended, from the progress reports; after it come the
// index derivation (while the disk takes the new file), the sync and the renames.
struct Stages {
  Clock::time_point start, passEnd;
};
Stages g_stages;
int g_builds = 0;  // full index builds: the derivation is meant to spare them

// The call of a row, without its trailing spaces.
std::string CallAt(zelb::LogFile* log, uint32_t row) {
  zelb::QsoRecord record;
  if (zelb::GetRecord(log, row, &record) != 0) return {};
  std::string call(record.bytes + zelb::FIELD_CALL.offset, zelb::FIELD_CALL.width);
  while (!call.empty() && call.back() == ' ') call.pop_back();
  return call;
}

// The index finds the first, middle and last rows of the compacted log under their calls, and
// every row it gives for them carries that call.
bool IndexFindsRows(zelb::LogFile* log) {
  for (uint32_t row : {0u, log->recordCount / 2, log->recordCount - 1}) {
    const std::string call = CallAt(log, row);
    zelb::RowList* rows = zelb::FindCallSign(log, call.c_str());
    bool found = false;
    bool right = rows != nullptr;
    for (const zelb::RowList* block = rows; block != nullptr; block = block->next) {
      for (uint32_t i = 0; i < block->count; ++i) {
        found = found || block->rows[i] == static_cast<int32_t>(row);
        right = right && CallAt(log, static_cast<uint32_t>(block->rows[i])) == call;
      }
    }
    zelb::FreeRowList(rows);
    if (!found || !right) {
      std::fprintf(stderr, "the index does not find row %u under %s\n", row, call.c_str());
      return false;
    }
  }
  return true;
}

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
  zelb::SetProgressCallback([](const zelb::ProgressReport& report) {
    if (report.stage == zelb::ProgressStage::Finish && report.task == zelb::ProgressTask::ReorganiseLog) {
      g_stages.passEnd = Clock::now();
    }
    if (report.stage == zelb::ProgressStage::Start && report.task == zelb::ProgressTask::BuildCallSignIndex) {
      ++g_builds;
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
    // A log has long been on the disk: the copy's writes are not to compete with the timed ones.
    if (std::system(("sync '" + work + "'").c_str()) != 0) return 1;
    zelb::LogFile* log = zelb::OpenLogFile(zelb::PathFromUtf8(work));
    if (log == nullptr || zelb::OpenIndex(log, zelb::INDEX_OPEN) != 0) {
      zelb::bench::PrintMessageBoxes();
      return 1;
    }
    zelb::CompactionOutcome outcome;
    g_builds = 0;
    start = g_stages.start = Clock::now();
    const int result = zelb::CompactLog(log, false, &outcome);
    reorganisations.push_back(SecondsSince(start));
    passes.push_back(std::chrono::duration<double>(g_stages.passEnd - g_stages.start).count());
    if (result != 0 || !zelb::HasIndex(log) || outcome.keptRows != records - outcome.droppedRows.size() ||
        g_builds != 0 || !IndexFindsRows(log)) {
      zelb::bench::PrintMessageBoxes();
      return 1;
    }
    zelb::CloseLogFile(log);
  }
  const double copyTime = Median(copies);
  const double syncedTime = Median(syncedCopies);
  const double reorganiseTime = Median(reorganisations);
  double load[3] = {};
  if (getloadavg(load, 3) != 3) load[0] = load[1] = load[2] = -1;
  std::printf("load averages %.2f %.2f %.2f\n", load[0], load[1], load[2]);
  std::printf("reorganising %u QSOs (10 %% deleted, index derived): %.3f s (pass %.3f, index, sync and renames "
              "%.3f)\n",
              records, reorganiseTime, Median(passes), reorganiseTime - Median(passes));
  std::printf("cp of the file: %.3f s, ratio %.2f (goal 3: %s)\n", copyTime, reorganiseTime / copyTime,
              reorganiseTime <= 3 * copyTime ? "met" : "missed");
  std::printf("cp and sync of the copy: %.3f s, ratio %.2f\n", syncedTime, reorganiseTime / syncedTime);
  return 0;
}
