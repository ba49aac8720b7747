// zelbadif: ADIF exchange from the command line, by the same code as the program's menu items.
//   zelbadif export LOG.TXT -o OUT.adi [--marked] [--force]
//   zelbadif import IN.adi LOG.TXT [--into-base] [--dx-utc] [--dup-minutes N]
// Messages go to standard error as the program would show them; the exit code is 0 when the
// work was done, 1 when it failed, 2 for a wrong command line. The output never replaces a log
// or a file the settings name; another existing file only with --force.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "interchange/adif_export.h"
#include "interchange/adif_import.h"
#include "platform/console_messages.h"
#include "platform/files.h"
#include "storage/log_file.h"
#include "storage/output_file.h"

namespace {

// Exit code 2 marks a wrong command line for every caller that returns Usage().
int Usage() {
  std::fprintf(stderr,
               "usage: zelbadif export LOG.TXT -o OUT.adi [--marked] [--force]\n"
               "       zelbadif import IN.adi LOG.TXT [--into-base] [--dx-utc] [--dup-minutes N]\n"
               "  export: every record of the log (--marked: only those marked I or U) as ADIF 3.1;\n"
               "  an existing OUT.adi is replaced only with --force, never a log or a settings file;\n"
               "  import: the ADIF records appended to the log, duplicates skipped; --into-base marks\n"
               "  them 'I' as new QSOs of a base log are; --dx-utc logs DX calls in UTC, others in Japan\n"
               "  time; --dup-minutes (default 10) is how close in\n"
               "  time the same call, band and mode count as the same QSO.\n");
  return 2;
}

int Export(const std::vector<std::string>& args) {
  std::string logPath;
  std::string outPath;
  zelb::AdifExportOptions options;
  bool force = false;
  // Takes one positional argument, the log. A second one, an unknown option or a trailing -o with
  // no value all end in Usage.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o" && i + 1 < args.size()) {
      outPath = args[++i];
    } else if (args[i] == "--marked") {
      options.markedOnly = true;
    } else if (args[i] == "--force") {
      force = true;
    } else if (logPath.empty() && args[i][0] != '-') {
      logPath = args[i];
    } else {
      return Usage();
    }
  }
  if (logPath.empty() || outPath.empty()) return Usage();
  zelb::SettingsFileNames settings;
  // Settings are read first because the output rules built from them name the log and settings
  // files the output may not replace.
  if (zelb::ReadCommandLineSettings(&settings) != 0) return 1;
  options.output = zelb::CommandLineOutputRules(settings, force);
  zelb::LogFile* log = zelb::OpenLogFile(zelb::PathFromUtf8(logPath));
  if (log == nullptr) return 1;
  options.created = zelb::UtcNow();
  zelb::AdifExportSummary summary;
  const int result = zelb::ExportAdif(log, zelb::PathFromUtf8(outPath), options, &summary);
  // Closed before the result is checked, so a failed export also closes the log.
  zelb::CloseLogFile(log);
  if (result != 0) return 1;
  // The summary goes to standard output, apart from the messages on standard error; counts of zero
  // are left out.
  std::printf("zelbadif: %s: %u written", outPath.c_str(), summary.written);
  if (summary.deleted != 0) std::printf(", %u deleted left out", summary.deleted);
  if (summary.unmarked != 0) std::printf(", %u unmarked left out", summary.unmarked);
  if (summary.badMoment != 0) {
    std::printf(", %u left out for a date or time that is no moment (first at row %u)", summary.badMoment,
                summary.firstBadRow);
  }
  std::printf("\n");
  return 0;
}

int Import(const std::vector<std::string>& args) {
  std::vector<std::string> paths;
  zelb::AdifImportOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--into-base") {
      options.intoBaseLog = true;
    } else if (args[i] == "--dx-utc") {
      options.dxInUtc = true;
    } else if (args[i] == "--dup-minutes" && i + 1 < args.size()) {
      char* end = nullptr;
      const long minutes = std::strtol(args[++i].c_str(), &end, 10);
      // The whole value must be digits within a day of minutes: 15 passes, while 15m and 2000 go
      // to Usage.
      if (*end != 0 || minutes < 0 || minutes > 1440) return Usage();
      options.duplicateMinutes = static_cast<int>(minutes);
    } else if (args[i][0] != '-') {
      paths.push_back(args[i]);
    } else {
      return Usage();
    }
  }
  if (paths.size() != 2) return Usage();
  zelb::LogFile* log = zelb::OpenLogFile(zelb::PathFromUtf8(paths[1]));
  if (log == nullptr) return 1;
  zelb::AdifImportSummary summary;
  const int result = zelb::ImportAdifFile(zelb::PathFromUtf8(paths[0]), log, options, &summary);
  // Closed before the result is checked, as in Export.
  zelb::CloseLogFile(log);
  if (result != 0) return 1;
  std::printf("zelbadif: %s\n", zelb::ImportSummaryText(summary).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Set before anything can show a message, so every message goes to standard error under this
  // name.
  zelb::ShowMessagesOnStandardError("zelbadif");
  if (argc < 2) return Usage();
  // Everything after the subcommand; argc of at least 2 makes this range valid, and it is empty
  // for a bare subcommand.
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (std::strcmp(argv[1], "export") == 0) return Export(args);
  if (std::strcmp(argv[1], "import") == 0) return Import(args);
  // An unknown subcommand is a wrong command line too.
  return Usage();
}
