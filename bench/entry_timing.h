// How the entry benchmarks time their operations: each one alone, as the iteration's time,
// kept for the run's medians of time and CPU time.
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>
#include <utility>
#include <vector>

#include "bench_common.h"
#include "bench_summary.h"
#include "entry_summary.h"

namespace zelb::bench {

// Each operation's time and CPU time (the system calls' included), for the run's medians.
struct OperationTimes {
  std::vector<double> seconds;
  std::vector<double> cpuSeconds;
};

template <typename Operation>
void TimeOne(benchmark::State& state, OperationTimes* times, Operation&& operation) {
  using Clock = std::chrono::steady_clock;
  const double cpuStart = ThreadSeconds();
  const Clock::time_point start = Clock::now();
  operation();
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  times->cpuSeconds.push_back(ThreadSeconds() - cpuStart);
  state.SetIterationTime(elapsed);
  times->seconds.push_back(elapsed);
}

inline void ReportMedians(benchmark::State& state, OperationTimes times) {
  state.counters[kMedianCounter] = Median(std::move(times.seconds));
  state.counters[kCpuMedianCounter] = Median(std::move(times.cpuSeconds));
}

}  // namespace zelb::bench
