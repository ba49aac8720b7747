// zelbcabrillo CONTEST.ZBC LOG.TXT -o OUTPUT.log [--force]: writes the contest contacts of a
// log (those whose REMARKS2 holds the contest dialog's exchange) as a Cabrillo 3.0 log, under
// the header of the contest file's [CABRILLO] section. The output is written whole or not at
// all; it never replaces a log or a file the settings name, another existing file only with
// --force.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cabrillo/cabrillo_export.h"
#include "platform/console_messages.h"
#include "platform/files.h"
#include "storage/log_file.h"
#include "storage/output_file.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: zelbcabrillo CONTEST.ZBC LOG.TXT -o OUTPUT.log [--force]\n"
               "  CONTEST.ZBC: the contest file, with a [CABRILLO] section after its definition;\n"
               "  LOG.TXT: the log the contest contacts were registered into (the add log);\n"
               "  --force: replace an existing OUTPUT.log (never a log or a settings file).\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> paths;
  std::string outPath;
  bool force = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-o" && i + 1 < argc) {
      outPath = argv[++i];
    } else if (arg == "--force") {
      force = true;
    } else if (!arg.empty() && arg[0] != '-') {
      paths.push_back(arg);
    } else {
      return Usage();
    }
  }
  if (paths.size() != 2 || outPath.empty()) return Usage();
  zelb::ShowMessagesOnStandardError("zelbcabrillo");
  zelb::SettingsFileNames settings;
  if (zelb::ReadCommandLineSettings(&settings) != 0) return 1;
  zelb::LogFile* log = zelb::OpenLogFile(zelb::PathFromUtf8(paths[1]));
  if (log == nullptr) {
    return 1;
  }
  zelb::CabrilloExportSummary summary;
  const int result = zelb::ExportCabrillo(zelb::PathFromUtf8(paths[0]), log, zelb::PathFromUtf8(outPath),
                                          zelb::CommandLineOutputRules(settings, force), &summary);
  zelb::CloseLogFile(log);
  if (result != 0) {
    return 1;
  }
  std::printf("zelbcabrillo: %s: %u contest contacts (%u other records left out)\n", outPath.c_str(),
              summary.written, summary.leftOut);
  return 0;
}
