// zelbcabrillo CONTEST.ZBC LOG.TXT -o OUTPUT.log: writes the contest contacts of a log (those
// whose REMARKS2 holds the contest dialog's exchange) as a Cabrillo 3.0 log, under the header
// of the contest file's [CABRILLO] section. The output is written whole or not at all.
#include <cstdio>
#include <cstring>
#include <string>

#include "cabrillo/cabrillo_export.h"
#include "platform/console_messages.h"
#include "platform/files.h"
#include "storage/log_file.h"

int main(int argc, char** argv) {
  if (argc != 5 || std::strcmp(argv[3], "-o") != 0) {
    std::fprintf(stderr,
                 "usage: zelbcabrillo CONTEST.ZBC LOG.TXT -o OUTPUT.log\n"
                 "  CONTEST.ZBC: the contest file, with a [CABRILLO] section after its definition;\n"
                 "  LOG.TXT: the log the contest contacts were registered into (the add log).\n");
    return 2;
  }
  zelb::ShowMessagesOnStandardError("zelbcabrillo");
  zelb::LogFile* log = zelb::OpenLogFile(zelb::PathFromUtf8(argv[2]));
  if (log == nullptr) {
    return 1;
  }
  zelb::CabrilloExportSummary summary;
  const int result = zelb::ExportCabrillo(zelb::PathFromUtf8(argv[1]), log, zelb::PathFromUtf8(argv[4]), &summary);
  zelb::CloseLogFile(log);
  if (result != 0) {
    return 1;
  }
  std::printf("zelbcabrillo: %s: %u contest contacts (%u other records left out)\n", argv[4], summary.written,
              summary.leftOut);
  return 0;
}
