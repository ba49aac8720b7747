// ADIF export of a 1,000,000-QSO log (goal: at most 2 s) and import of 100,000 ADIF records
// into a copy of that log with its call-sign index, every record checked for a duplicate
// through the index (goal: at most 5 s). Three rounds each, the median printed, with the load
// average before and after. ZELB_BENCH_ADIF_RECORDS and ZELB_BENCH_ADIF_IMPORT set other sizes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_common.h"
#include "interchange/adif_export.h"
#include "interchange/adif_import.h"
#include "platform/files.h"
#include "storage/index_file.h"
#include "storage/log_file.h"
#include "storage/storage_options.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::string LoadAverage() {
  FILE* file = std::fopen("/proc/loadavg", "r");
  char text[64] = "?";
  if (file != nullptr) {
    if (std::fgets(text, sizeof text, file) == nullptr) text[0] = 0;
    std::fclose(file);
  }
  std::string load(text);
  return load.substr(0, load.find(' '));
}

uint32_t SizeFrom(const char* name, uint32_t fallback) {
  const char* value = std::getenv(name);
  return value != nullptr ? static_cast<uint32_t>(std::strtoul(value, nullptr, 10)) : fallback;
}

zelb::LogFile* OpenOrExit(const std::string& path) {
  zelb::LogFile* log = zelb::OpenLogFile(zelb::PathFromUtf8(path));
  if (log == nullptr) {
    zelb::bench::PrintMessageBoxes();
    std::exit(1);
  }
  return log;
}

}  // namespace

int main(int argc, char** argv) {
  // "export" or "import" runs that half alone (for a profile).
  const std::string only = argc > 1 ? argv[1] : "";
  const uint32_t records = SizeFrom("ZELB_BENCH_ADIF_RECORDS", 1000000);
  const uint32_t imported = SizeFrom("ZELB_BENCH_ADIF_IMPORT", 100000);
  // The default settings: index pages written at the flush that ends a change ("キャッシング").
  zelb::GetStorageOptions().indexWriteBehind = true;
  const std::string loadBefore = LoadAverage();
  const zelb::bench::LogSet& big = zelb::bench::EnsureLog(records);
  const zelb::bench::LogSet& small = zelb::bench::EnsureLog(imported);

  // Export.
  const std::string exportPath = zelb::bench::PathOf("export.adi");
  std::vector<double> exports;
  std::vector<double> exportCpu;
  zelb::AdifExportSummary exportSummary;
  for (int round = 0; round < 3 && only != "import"; ++round) {
    zelb::LogFile* log = OpenOrExit(big.logPath);
    const auto start = Clock::now();
    const double cpuStart = zelb::bench::ThreadSeconds();
    // The export of the round before is replaced, as with --force.
    const zelb::AdifExportOptions options{false, zelb::UtcNow(), {{}, zelb::ExistingOutput::Replace}};
    if (zelb::ExportAdif(log, zelb::PathFromUtf8(exportPath), options, &exportSummary) != 0) {
      zelb::bench::PrintMessageBoxes();
      return 1;
    }
    exports.push_back(SecondsSince(start));
    exportCpu.push_back(zelb::bench::ThreadSeconds() - cpuStart);
    zelb::CloseLogFile(log);
  }
  const long exportBytes = exports.empty() ? 0 : static_cast<long>(zelb::bench::ReadWholeFile(exportPath).size());

  // The file to import: the smaller log's QSOs as ADIF.
  const std::string importPath = zelb::bench::PathOf("import.adi");
  {
    zelb::LogFile* log = OpenOrExit(small.logPath);
    zelb::AdifExportSummary summary;
    const zelb::AdifExportOptions options{false, zelb::UtcNow(), {{}, zelb::ExistingOutput::Replace}};
    if (zelb::ExportAdif(log, zelb::PathFromUtf8(importPath), options, &summary) != 0) return 1;
    zelb::CloseLogFile(log);
  }

  // Import into a copy of the big log with its index, built before the clock starts.
  const std::string work = zelb::bench::PathOf("import_work.txt");
  std::vector<double> imports;
  std::vector<double> importCpu;
  zelb::AdifImportSummary importSummary;
  for (int round = 0; round < 3 && only != "export"; ++round) {
    zelb::bench::CopyFile(big.logPath, work);
    zelb::LogFile* log = OpenOrExit(work);
    if (zelb::OpenIndex(log, zelb::INDEX_CREATE) != 0 || !zelb::HasIndex(log)) {
      zelb::bench::PrintMessageBoxes();
      return 1;
    }
    const auto start = Clock::now();
    const double cpuStart = zelb::bench::ThreadSeconds();
    if (zelb::ImportAdifFile(zelb::PathFromUtf8(importPath), log, {}, &importSummary) != 0) {
      zelb::bench::PrintMessageBoxes();
      return 1;
    }
    imports.push_back(SecondsSince(start));
    importCpu.push_back(zelb::bench::ThreadSeconds() - cpuStart);
    zelb::CloseLogFile(log);
  }
  const double exportTime = exports.empty() ? 0 : Median(exports);
  const double importTime = imports.empty() ? 0 : Median(imports);
  std::printf("ADIF export of %u QSOs (%u written, %ld bytes): %.3f s, CPU %.3f s (goal 2: %s)\n", records,
              exportSummary.written, exportBytes, exportTime, exportCpu.empty() ? 0 : Median(exportCpu),
              exportTime <= 2 ? "met" : "missed");
  std::printf("ADIF import of %u records into %u indexed QSOs (%s): %.3f s, CPU %.3f s (goal 5: %s)\n", imported,
              records, zelb::ImportSummaryText(importSummary).c_str(), importTime,
              importCpu.empty() ? 0 : Median(importCpu), importTime <= 5 ? "met" : "missed");
  std::printf("load average %s at the start, %s at the end\n", loadBefore.c_str(), LoadAverage().c_str());
  return 0;
}
