// Loading the real JCC/JCG master file (data/master/master.txt, 1720 lines): the first start,
// which builds and writes the cache, against a later start, which reads it. Goal: the first
// under 50 ms; the later one is reported as a ratio to it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "refdata/master_table.h"
#include "text/convert.h"

namespace {

const std::string& MasterCopy() {
  static const std::string path = [] {
    char folder[] = "/tmp/zelb_master_bench.XXXXXX";
    const std::string target = std::string(mkdtemp(folder)) + "/master.txt";
    FILE* in = std::fopen(ZELB_MASTER_FILE, "rb");
    FILE* out = std::fopen(target.c_str(), "wb");
    char buffer[8192];
    for (size_t got; in != nullptr && out != nullptr && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
      std::fwrite(buffer, 1, got, out);
    }
    if (in != nullptr) std::fclose(in);
    if (out != nullptr) std::fclose(out);
    return target;
  }();
  return path;
}

void Load(benchmark::State& state, bool withCache) {
  const std::u16string master = zelb::PathFromUtf8(MasterCopy());
  const std::u16string cache = zelb::ReplaceExtensionOf(master, u"ZBM");
  zelb::CloseMasterFile(zelb::LoadMasterFile(master));
  for (auto _ : state) {
    if (!withCache) {
      state.PauseTiming();
      zelb::DeletePath(cache);
      state.ResumeTiming();
    }
    zelb::MasterTable* table = zelb::LoadMasterFile(master);
    if (table == nullptr) state.SkipWithError("the master file did not load");
    benchmark::DoNotOptimize(table);
    zelb::CloseMasterFile(table);
  }
}

void FirstStart(benchmark::State& state) { Load(state, false); }
void LaterStart(benchmark::State& state) { Load(state, true); }

BENCHMARK(FirstStart)->Unit(benchmark::kMillisecond);
BENCHMARK(LaterStart)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
