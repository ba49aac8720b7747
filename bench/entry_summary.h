// The end of an entry benchmark run: for each step and each of our engines, the median time of
// one operation against SQLite's, their ratio in each round, and the goals.
#pragma once
#include <string>

#include "bench_summary.h"

namespace zelb::bench {

// Every run reports its median operation (seconds) and the median of their CPU times.
inline constexpr const char* kMedianCounter = "median_s";
inline constexpr const char* kCpuMedianCounter = "cpu_s";

void PrintEntrySummary(const CollectingReporter& reporter, const std::string& loadAtStart);

}  // namespace zelb::bench
