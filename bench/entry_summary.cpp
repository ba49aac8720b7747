/*
 * Prints the closing table of an entry benchmark run from the results a CollectingReporter
 * gathered. Run names have the form task/size/engine. PrintEntrySummary walks kGoals in order, and
 * for each goal it walks the reporter's names in reporter order and hands every non-SQLite run of
 * that goal's task to PrintStep. PrintStep finds the matching "sqlite" run of the same task and
 * size, pairs the rounds by position and prints both medians, the median ratio with its range, and
 * which goals were met.
 */
#include "entry_summary.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

namespace zelb::bench {
namespace {

// One row kind of the table: the task whose runs it shows, its label, the counter compared, and up
// to two goals, each off when 0.
struct StepGoal {
  const char* task;
  const char* what;
  const char* counter;  // the median compared
  double ratio;         // our median over SQLite's, at most; 0 for no such goal
  double seconds;       // our median, below; 0 for no such goal
};

// A save waits mostly for the disk's flush, the same for both: its CPU time shows the rest.
const StepGoal kGoals[] = {
    {"save_qso", "save a new QSO", kMedianCounter, 1.0, 0},
    {"save_qso", "save a new QSO, CPU time", kCpuMedianCounter, 0, 0},
    {"call_worked", "Enter in CALL, worked 3-10 times", kMedianCounter, 0.5, 2e-3},
    {"call_new", "Enter in CALL, never worked", kMedianCounter, 0.5, 2e-3},
    {"contest_search", "contest search, 4 chars of a call", kMedianCounter, 0.1, 5e-3},
};

// One value per run, in the order the reporter kept them, so that entry i of ours and entry i of
// SQLite's belong to the same round.
std::vector<double> RoundMedians(const std::vector<Result>& runs, const char* counter) {
  std::vector<double> medians;
  for (const Result& run : runs) medians.push_back(run.counters.at(counter));
  return medians;
}

void PrintStep(const CollectingReporter& reporter, const StepGoal& goal, const std::string& records,
               const std::string& engine) {
  // The key is built as PrintEntrySummary split it, for example "call_new/10000/dialog" and
  // "call_new/10000/sqlite".
  const auto& ours = reporter.results.at(std::string(goal.task) + "/" + records + "/" + engine);
  const auto sqliteRuns = reporter.results.find(std::string(goal.task) + "/" + records + "/sqlite");
  const double oursMedian = Median(RoundMedians(ours, goal.counter));
  std::string goals;
  char text[96];
  // The time goal depends on our median alone, so it is printed even when no SQLite run exists.
  if (goal.seconds > 0) {
    std::snprintf(text, sizeof text, "< %s: %s  ", FormatSeconds(goal.seconds).c_str(),
                  oursMedian < goal.seconds ? "met" : "MISSED");
    goals += text;
  }
  // No SQLite run for this task and size, so the sqlite, ratio and range columns show dashes.
  if (sqliteRuns == reporter.results.end()) {
    std::printf("%-34s %-13s %10s %10s %7s %13s  %s\n", goal.what, engine.c_str(), FormatSeconds(oursMedian).c_str(),
                "-", "-", "-", goals.c_str());
    return;
  }
  std::vector<double> ratios;
  // Rounds are paired by index, and rounds one side has beyond the other's count are dropped. For
  // example, ours 1.2, 1.0, 1.1 ms against SQLite 3.0, 2.0, 2.2 ms gives ratios 0.4, 0.5, 0.5.
  for (size_t i = 0; i < std::min(ours.size(), sqliteRuns->second.size()); ++i) {
    ratios.push_back(ours[i].counters.at(goal.counter) / sqliteRuns->second[i].counters.at(goal.counter));
  }
  const double ratio = Median(ratios);
  const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
  // The ratio goal is checked on the median of the per-round ratios, not on our median over
  // SQLite's median.
  if (goal.ratio > 0) {
    std::snprintf(text, sizeof text, "ratio <= %.1f: %s", goal.ratio, ratio <= goal.ratio ? "met" : "MISSED");
    goals += text;
  }
  char range[32];
  std::snprintf(range, sizeof range, "%.3f-%.3f", *low, *high);
  std::printf("%-34s %-13s %10s %10s %7.3f %13s  %s\n", goal.what, engine.c_str(), FormatSeconds(oursMedian).c_str(),
              FormatSeconds(Median(RoundMedians(sqliteRuns->second, goal.counter))).c_str(), ratio, range, goals.c_str());
}

}  // namespace

void PrintEntrySummary(const CollectingReporter& reporter, const std::string& loadAtStart) {
  std::printf("\nLoad average at the start: %s\n", loadAtStart.c_str());
  std::printf("Load average at the end:   %s\n", LoadAverageText().c_str());
  std::printf("Median of one operation (of each round, then of the rounds); ratio: our median over SQLite's in\n"
              "the same round, the median of the rounds (and their range). Engines: dialog, the program's\n"
              "new-entry dialog (the contest dialog for the contest search); storage, the storage calls it\n"
              "makes; storage_noadd, those with no add log open.\n");
  // The size of the last header printed. A header appears only when the size differs from the row
  // printed before it.
  std::string records;
  for (const StepGoal& goal : kGoals) {
    for (const std::string& name : reporter.order) {
      std::stringstream in(name);
      std::string task, size, engine;
      std::getline(in, task, '/');
      std::getline(in, size, '/');
      std::getline(in, engine, '/');
      // SQLite runs get no row of their own: PrintStep reads them as the comparison.
      if (task != goal.task || engine == "sqlite") continue;
      if (records != size) {
        records = size;
        std::printf("\nBase log of %s QSOs:\n%-34s %-13s %10s %10s %7s %13s  %s\n", records.c_str(), "step",
                    "engine", "ours", "sqlite", "ratio", "range", "goals");
      }
      PrintStep(reporter, goal, size, engine);
    }
  }
}

}  // namespace zelb::bench
