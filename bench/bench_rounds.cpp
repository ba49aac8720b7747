/*
 * Registers one benchmark per round and engine, rounds outermost, so each engine runs once in
 * round 1 before any runs in round 2.
 */
#include "bench_rounds.h"

namespace zelb::bench {

std::string Name(const std::string& task, uint32_t records, const std::string& engine) {
  return task + "/" + std::to_string(records) + "/" + engine;
}

void RegisterRounds(const std::string& task, uint32_t records, int rounds, const std::vector<EngineRun>& engines,
                    const std::function<void(benchmark::internal::Benchmark*)>& configure) {
  for (int round = 1; round <= rounds; ++round) {
    for (const EngineRun& engine : engines) {
      // For example "build/100000/sqlite/round:2"; the summary drops the part after the engine.
      const std::string name = Name(task, records, engine.engine) + "/round:" + std::to_string(round);
      configure(benchmark::RegisterBenchmark(name.c_str(), engine.run));
    }
  }
}

}  // namespace zelb::bench
