// How the benchmarks that compare engines are registered: "task/records/engine/round:N".
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zelb::bench {

std::string Name(const std::string& task, uint32_t records, const std::string& engine);

// Each round runs every engine of a task once, ours first and SQLite right after, and the
// rounds follow each other: every run of ours has a SQLite run beside it, under the same load
// of a shared machine, and the summary takes the ratio of each such pair.
struct EngineRun {
  std::string engine;
  std::function<void(benchmark::State&)> run;
};

void RegisterRounds(const std::string& task, uint32_t records, int rounds, const std::vector<EngineRun>& engines,
                    const std::function<void(benchmark::internal::Benchmark*)>& configure);

}  // namespace zelb::bench
