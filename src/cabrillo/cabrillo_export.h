// The Cabrillo export of a contest: the header from the contest file's [CABRILLO] section and
// a QSO line for every contest contact of a log (a record whose REMARKS2 holds the exchange the
// contest dialog writes), in time order, written whole to the output file.
//
// Storage convention (storage/log_file.h): 0, or -1 after one message naming the file or the
// row and the reason, or without one when the user chose not to replace the output; on -1 the
// output file is as it was. The output is checked as storage/output_file.h says, the log and
// the contest file protected with the rules' files.
#pragma once
#include <cstdint>
#include <string>

#include "storage/log_file.h"
#include "storage/output_file.h"

namespace zelb {

struct CabrilloExportSummary {
  uint32_t written = 0;  // QSO lines
  uint32_t leftOut = 0;  // records without an exchange, and deleted ones
};

[[nodiscard]] int ExportCabrillo(const std::u16string& contestPath, LogFile* log, const std::u16string& outputPath,
                                 const OutputRules& rules, CabrilloExportSummary* summary);

}  // namespace zelb
