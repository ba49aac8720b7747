// Writing a log as an ADIF file: the records read in row order, turned into ADIF text
// (adif_writer.h) and written to a hidden file beside the target, which is synced and then
// takes the target's name. A failure at any step, or a cancel, leaves the target as it was:
// never half a file under its name. The target is an output file (storage/output_file.h): the
// log itself and the files of the rules are never replaced.
#pragma once
#include <cstdint>
#include <string>

#include "interchange/qso_fields.h"
#include "storage/log_file.h"
#include "storage/output_file.h"

namespace zelb {

struct AdifExportOptions {
  bool markedOnly = false;  // only the records marked 'I' (added) or 'U' (updated)
  UtcMoment created{};      // for the header's CREATED_TIMESTAMP
  OutputRules output{};     // what the target may not be, and what to do when it exists
};

struct AdifExportSummary {
  uint32_t written = 0;
  uint32_t deleted = 0;     // marked 'D', never written
  uint32_t unmarked = 0;    // left out by markedOnly
  uint32_t badMoment = 0;   // DATE and TIME make no moment
  uint32_t firstBadRow = 0;  // 1-based row of the first of those, 0 when none
};

// 0 with the summary; -1 after a message naming the file and the reason (the log unreadable,
// the target refused or not creatable, a full disk), or without one when the user cancelled
// the progress window (ProgressTask::ExportAdif) or chose not to replace the target.
[[nodiscard]] int ExportAdif(LogFile* log, const std::u16string& target, const AdifExportOptions& options,
                             AdifExportSummary* summary);

// The moment now, from the platform clock, in UTC.
UtcMoment UtcNow();

}  // namespace zelb
