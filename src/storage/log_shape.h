// Whether a file is a Turbo HAMLOG backup text in the shape this program relies on: lines of
// exactly 202 bytes (200 columns, the CR or change mark, the LF), addressed by row x 202.
// One line of another length shifts every later row, so a log is checked whole when it is
// opened and record by record as it is read; a log out of shape is never written.
#pragma once
#include <cstdint>
#include <string>

#include "platform/files.h"
#include "storage/qso_record.h"

namespace zelb {

enum class LogShape {
  Whole,          // every line 202 bytes
  TrailingBytes,  // whole lines, then fewer than 202 bytes with no LF (a cut-off append)
  BadLine,        // line `line` is `lineBytes` long
  NotBackupText,  // the first line is already not 202 bytes: `reason` says how
};

struct LogShapeReport {
  LogShape shape = LogShape::Whole;
  uint32_t line = 0;           // 1-based, BadLine and NotBackupText
  uint64_t lineBytes = 0;      // the length of that line, its LF included (to the end: none)
  uint32_t trailingBytes = 0;  // TrailingBytes
  std::u16string reason;       // NotBackupText
};

// True when the 202 bytes read for a record end in the line's LF.
inline bool RecordLineIsWhole(const char* bytes) { return bytes[kLineEndOffset] == '\n'; }

// Reads the file (its file pointer is not used) and describes its shape: 0, or -1 after
// message 4 when a read failed.
[[nodiscard]] int CheckLogShape(PlatformFile* file, const std::u16string& path, uint64_t size, LogShapeReport* report);

// Reports what the check found for the log at `path`: nothing for a whole log, message 13
// (a warning) for trailing bytes, 11 or 10 for a log that must not be opened. True when the
// log may be used.
bool ReportLogShape(const std::u16string& path, const LogShapeReport& report);

}  // namespace zelb
