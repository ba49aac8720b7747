// The end of a benchmark run: every run kept as it is reported, then the table of our times
// against SQLite's, the goals, and how the build grows from size to size.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zelb::bench {

struct Result {
  double seconds = 0;  // per iteration
  double load = 0;     // the 1-minute load average as the run ended
  std::map<std::string, double> counters;
};

// Keeps every run of every benchmark, by "task/records/engine", in the order they ran, and
// prints each as it comes.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  CollectingReporter();
  void ReportRuns(const std::vector<Run>& runs) override;

  std::map<std::string, std::vector<Result>> results;
  std::vector<std::string> order;
};

// A build setting other than the default, for the lines on tuned builds.
struct TunedBuild {
  std::string engine;
  uint32_t defPage = 0;
  bool writeBehind = false;
};

double Median(std::vector<double> values);  // 0 for none
std::string FormatSeconds(double seconds);   // "1.23 s", "4.56 ms" or "7.8 us"

// The machine's load average over 1, 5 and 15 minutes, and its core count.
std::string LoadAverageText();

// Prints the table, the goals and the build scaling. False when an engine read other rows
// than SQLite did for the same task (their counts or their digests differ).
bool PrintSummary(const CollectingReporter& reporter, const std::vector<TunedBuild>& tuned,
                  const std::string& loadAtStart);

}  // namespace zelb::bench
