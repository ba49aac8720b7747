/*
 * Reads a user's file whole; on failure it reports the open failure with the path and system
 * error, and returns false.
 */
#include "interchange/input_file.h"

#include "diag/messages.h"
#include "platform/errors.h"
#include "platform/whole_file.h"

namespace zelb {

bool ReadInputFile(const std::u16string& path, std::string* bytes) {
  if (ReadWholeFile(path, bytes)) return true;
  const WinError error = GetLastError();
  ReportFileMessage(MSG_OPEN_FAILED, SEVERITY_ERROR, path, error, path, error);
  return false;
}

}  // namespace zelb
