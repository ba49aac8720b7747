/*
 * Gathers every finished run and turns them into the comparison printed at the end.
 * CollectingReporter keeps each iteration run under "task/records/engine", together with its
 * per-iteration seconds, counters and load. PrintSummary then rebuilds Series views that point
 * into the reporter's map, and pairs each engine with SQLite's series of the same task and size.
 * The table, the goals, the tuned builds and the build scaling all read medians from those views.
 * Ratios pair the i-th run of each side, which relies on rounds being registered so that each
 * round runs every engine once.
 */
#include "bench_summary.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace zelb::bench {

// Takes a copy to sort: {3, 1, 2} gives 2, and {4, 1, 3, 2} sorts to 1 2 3 4 and gives (2 + 3) / 2
// = 2.5.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Picks the unit by size: 0.0042 gives "4.20 ms" and 0.00005 gives "50.0 us".
std::string FormatSeconds(double seconds) {
  char text[32];
  if (seconds >= 1) std::snprintf(text, sizeof text, "%.2f s", seconds);
  else if (seconds >= 1e-3) std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
  else std::snprintf(text, sizeof text, "%.1f us", seconds * 1e6);
  return text;
}

namespace {

double OneMinuteLoad() {
  double load[1] = {0};
  // 0 when getloadavg cannot give the value.
  return getloadavg(load, 1) == 1 ? load[0] : 0;
}

// The runs of one benchmark: task/records/engine.
struct Series {
  // Kept as text split from the name; sizes are matched as strings, and numbers are parsed only
  // for the scaling.
  std::string task, records, engine;
  // Points into the reporter's results, so it stays valid only while the reporter and its map are
  // left alone.
  const std::vector<Result>* runs = nullptr;

  double Seconds() const {
    std::vector<double> seconds;
    for (const Result& run : *runs) seconds.push_back(run.seconds);
    return Median(seconds);
  }
  // Checks the first run only; Counter then reads the key from every run.
  bool Has(const std::string& key) const { return !runs->empty() && runs->front().counters.contains(key); }
  double Counter(const std::string& key) const {
    std::vector<double> values;
    for (const Result& run : *runs) values.push_back(run.counters.at(key));
    return Median(values);
  }
};

// Our time over SQLite's for each round (the runs side by side), as the median and the range.
struct Ratio {
  double median = 0, low = 0, high = 0;
};

// Pairs runs by position, which matches rounds because every engine runs once per round; extra
// runs of one side are ignored. Ratios 0.2, 0.3 and 0.25 give median 0.25 and range 0.2 to 0.3.
Ratio RatioOf(const Series& ours, const Series& sqlite) {
  std::vector<double> ratios;
  for (size_t i = 0; i < std::min(ours.runs->size(), sqlite.runs->size()); ++i) {
    ratios.push_back((*ours.runs)[i].seconds / (*sqlite.runs)[i].seconds);
  }
  if (ratios.empty()) return {};
  const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
  return {Median(ratios), *low, *high};
}

const Series* Find(const std::vector<Series>& all, const std::string& task, const std::string& records,
                   const std::string& engine) {
  for (const Series& series : all) {
    if (series.task == task && series.records == records && series.engine == engine) return &series;
  }
  return nullptr;
}

// Both engines answer the same question: every run of each must have read the same rows.
bool RowsAgree(const Series& ours, const Series& sqlite) {
  // A key that either side lacks is skipped. The rest must equal SQLite's first run exactly in
  // every run of both engines.
  for (const char* key : {"rows_per_call", "rows_per_search", "rows_digest"}) {
    if (!ours.Has(key) || !sqlite.Has(key)) continue;
    const double expected = sqlite.runs->front().counters.at(key);
    for (const Series* series : {&ours, &sqlite}) {
      for (const Result& run : *series->runs) {
        if (run.counters.at(key) != expected) return false;
      }
    }
  }
  return true;
}

void PrintGoal(const std::vector<Series>& all, const char* what, const std::string& task,
               const std::string& records, double limit, double stretch) {
  // Goals compare only the engines named "index" and "sqlite"; a stretch of 0 prints no stretch.
  const Series* ours = Find(all, task, records, "index");
  const Series* sqlite = Find(all, task, records, "sqlite");
  if (ours == nullptr || sqlite == nullptr) return;
  const Ratio ratio = RatioOf(*ours, *sqlite);
  std::printf("  %-34s %9s  ratio %6.3f (%5.3f-%5.3f)  goal %5.2f: %-6s", what, records.c_str(), ratio.median,
              ratio.low, ratio.high, limit, ratio.median <= limit ? "met" : "MISSED");
  if (stretch > 0) std::printf("  stretch %4.2f: %s", stretch, ratio.median <= stretch ? "met" : "missed");
  std::printf("\n");
}

// The build of each distribution from one size to the next: how much longer for how many more
// records. A build that grows linearly keeps the two factors close.
void PrintBuildScaling(const std::vector<Series>& all) {
  bool header = false;
  for (const char* task : {"build", "build_half", "build_one"}) {
    struct Run {
      double records, seconds, cpu;
      bool operator<(const Run& other) const { return records < other.records; }
    };
    std::vector<Run> runs;
    for (const Series& series : all) {
      if (series.task != task || series.engine != "index") continue;
      // The CPU factor prints 0 when the first size has no cpu_s counter.
      runs.push_back({std::stod(series.records), series.Seconds(), series.Has("cpu_s") ? series.Counter("cpu_s") : 0});
    }
    // Sizes sorted numerically, so each line compares neighbouring sizes. 10000 to 100000 records
    // (x10) with 0.8 s to 9 s (x11.25) is met, since 11.25 is at most 15.
    std::sort(runs.begin(), runs.end());
    for (size_t i = 1; i < runs.size(); ++i) {
      if (!header) {
        std::printf("\nBuild scaling (default settings; goal: at most 1.5 times the factor of the records):\n");
        header = true;
      }
      const Run& from = runs[i - 1];
      const Run& to = runs[i];
      const double records = to.records / from.records;
      const double time = to.seconds / from.seconds;
      std::printf("  %-10s %9.0f -> %9.0f  %10s -> %10s  records x%5.1f  time x%6.1f: %-6s  (CPU time x%6.1f)\n",
                  task, from.records, to.records, FormatSeconds(from.seconds).c_str(), FormatSeconds(to.seconds).c_str(),
                  records, time, time <= 1.5 * records ? "met" : "MISSED", from.cpu > 0 ? to.cpu / from.cpu : 0.0);
    }
  }
}

// Of the tuned builds: the first within twice SQLite's time, and the fastest, with whether
// each wrote the file the default build writes.
void PrintTunedBuilds(const std::vector<Series>& all, const std::string& records, const std::vector<TunedBuild>& tuned) {
  const Series* sqlite = Find(all, "build", records, "sqlite");
  if (sqlite == nullptr) return;
  const TunedBuild* smallest = nullptr;
  const TunedBuild* fastest = nullptr;
  double fastestSeconds = 0;
  for (const TunedBuild& config : tuned) {
    const Series* build = Find(all, "build", records, config.engine);
    if (build == nullptr) continue;
    // Tuned builds are checked in the given order, so "first within twice" depends on that order,
    // not on speed.
    if (smallest == nullptr && build->Seconds() <= 2.0 * sqlite->Seconds()) smallest = &config;
    if (fastest == nullptr || build->Seconds() < fastestSeconds) {
      fastest = &config;
      fastestSeconds = build->Seconds();
    }
  }
  for (const auto& [label, config] : {std::pair{"first tuned build within twice", smallest},
                                      std::pair{"fastest tuned build", fastest}}) {
    if (config == nullptr) continue;
    const Series* build = Find(all, "build", records, config->engine);
    // The median of same_bytes must be exactly 1 for the file to count as the default build's.
    const bool same = build->Has("same_bytes") && build->Counter("same_bytes") == 1;
    std::printf("  %-34s %9s  ratio %6.3f  DefPage %u, write-%s; file %s the default build's\n", label,
                records.c_str(), RatioOf(*build, *sqlite).median, config->defPage,
                config->writeBehind ? "behind" : "through", same ? "identical to" : "DIFFERS FROM");
  }
}

}  // namespace

// Colours are used only when stdout is a terminal.
CollectingReporter::CollectingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

void CollectingReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    // Aggregates such as means and medians, and runs that reported an error, are left out so that
    // only real iterations reach the ratios.
    if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
    // task/records/engine, without "/round:N" and the like
    std::stringstream in(run.run_name.str());
    std::string task, records, engine;
    std::getline(in, task, '/');
    std::getline(in, records, '/');
    std::getline(in, engine, '/');
    const std::string name = task + "/" + records + "/" + engine;
    Result result;
    // The adjusted time is per iteration in the run's unit; dividing by its multiplier gives
    // seconds, for example 250 us / 1e6 = 0.00025 s.
    result.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    result.load = OneMinuteLoad();
    for (const auto& [key, counter] : run.counters) result.counters[key] = counter.value;
    // `order` records each name the first time it appears, so the summary follows the order of
    // registration.
    if (!results.contains(name)) order.push_back(name);
    results[name].push_back(result);
  }
  // The console output is printed as usual after collecting.
  ConsoleReporter::ReportRuns(runs);
}

std::string LoadAverageText() {
  double load[3] = {0, 0, 0};
  char text[96];
  if (getloadavg(load, 3) != 3) return "unknown";
  std::snprintf(text, sizeof text, "%.2f %.2f %.2f (1, 5, 15 min) on %ld cores", load[0], load[1], load[2],
                sysconf(_SC_NPROCESSORS_ONLN));
  return text;
}

bool PrintSummary(const CollectingReporter& reporter, const std::vector<TunedBuild>& tuned,
                  const std::string& loadAtStart) {
  std::vector<Series> all;
  // SQLite series are built too, because Find looks them up as partners, but they get no line of
  // their own.
  for (const std::string& name : reporter.order) {
    Series series;
    std::stringstream in(name);
    std::getline(in, series.task, '/');
    std::getline(in, series.records, '/');
    std::getline(in, series.engine, '/');
    series.runs = &reporter.results.at(name);
    all.push_back(series);
  }

  std::printf("\nLoad average at the start: %s\n", loadAtStart.c_str());
  std::printf("Load average at the end:   %s\n", LoadAverageText().c_str());
  std::printf("Ratio: our time over SQLite's in the same round, the median of the rounds (and their range).\n");
  std::printf("\n%-18s %9s %-18s %11s %11s %7s %13s  %s\n", "task", "records", "engine", "time/iter", "sqlite",
              "ratio", "range", "notes");
  bool rowsAgree = true;
  for (const Series& series : all) {
    if (series.engine == "sqlite") continue;
    std::string notes;
    for (const auto& [key, value] : series.runs->front().counters) {
      // Throughput and the raw digest are left out of the notes; every other counter is shown as
      // its median over the runs.
      if (key == "items_per_second" || key == "rows_digest") continue;
      char item[64];
      std::snprintf(item, sizeof item, "%s=%.4g ", key.c_str(), series.Counter(key));
      notes += item;
    }
    // Start values any real load replaces, so the range is exactly that of the runs.
    double lowLoad = 1e9, highLoad = 0;
    for (const Result& run : *series.runs) {
      lowLoad = std::min(lowLoad, run.load);
      highLoad = std::max(highLoad, run.load);
    }
    char load[48];
    std::snprintf(load, sizeof load, "load %.1f-%.1f ", lowLoad, highLoad);
    notes += load;
    const Series* sqlite = Find(all, series.task, series.records, "sqlite");
    if (sqlite == nullptr) {
      std::printf("%-18s %9s %-18s %11s %11s %7s %13s  %s\n", series.task.c_str(), series.records.c_str(),
                  series.engine.c_str(), FormatSeconds(series.Seconds()).c_str(), "-", "-", "-", notes.c_str());
      continue;
    }
    // Row agreement is checked only for tasks that count rows, and one failure makes the whole
    // summary return false.
    if (series.Has("rows_per_call") || series.Has("rows_per_search")) {
      const bool agree = RowsAgree(series, *sqlite);
      rowsAgree = rowsAgree && agree;
      notes += agree ? "rows agree" : "ROWS DIFFER FROM SQLITE";
    }
    const Ratio ratio = RatioOf(series, *sqlite);
    char range[32];
    std::snprintf(range, sizeof range, "%.3f-%.3f", ratio.low, ratio.high);
    std::printf("%-18s %9s %-18s %11s %11s %7.3f %13s  %s\n", series.task.c_str(), series.records.c_str(),
                series.engine.c_str(), FormatSeconds(series.Seconds()).c_str(), FormatSeconds(sqlite->Seconds()).c_str(),
                ratio.median, range, notes.c_str());
  }

  std::printf("\nGoals (index with the default settings against SQLite):\n");
  // Each size in the order it first appears among the series.
  std::vector<std::string> sizes;
  for (const Series& series : all) {
    if (std::find(sizes.begin(), sizes.end(), series.records) == sizes.end()) sizes.push_back(series.records);
  }
  for (const std::string& records : sizes) {
    PrintGoal(all, "worked-before look-up, existing", "lookup_existing", records, 0.2, 0.1);
    PrintGoal(all, "worked-before look-up, absent", "lookup_absent", records, 0.1, 0);
    PrintGoal(all, "contains search (row ids)", "contains_ids", records, 0.1, 0);
    PrintGoal(all, "contains search (records read)", "contains_records", records, 0.05, 0);
    PrintGoal(all, "begins-with search (row ids)", "begins_ids", records, 0.1, 0);
    PrintGoal(all, "begins-with search (records read)", "begins_records", records, 0.05, 0);
    PrintGoal(all, "index build", "build", records, 0.3, 0);
    PrintTunedBuilds(all, records, tuned);
  }
  PrintBuildScaling(all);
  // The false return lets the caller mark the whole run as failed.
  if (!rowsAgree) std::printf("\nERROR: the index and SQLite read different rows: the times above compare nothing.\n");
  return rowsAgree;
}

}  // namespace zelb::bench
