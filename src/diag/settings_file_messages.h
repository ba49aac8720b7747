// Failures of the settings file (the registry's text file), told the same way by every layer
// that reads or writes it.
#pragma once
#include <string>
#include <string_view>

#include "platform/errors.h"

namespace zelb {

// The file no longer parses (ERROR_BADDB): message 2000 with the line, its text and why.
void ReportSettingsFileProblem();
// "「path」: reason" for the settings file.
std::u16string SettingsFileLine(WinError error);
std::u16string SettingsFileLine(std::u16string_view reason);
// A key could not be opened or created: a file that no longer parses is told as such, anything
// else as message 66 with the file and the cause.
void ReportRegistryCreateFailure(WinError error);
// Closing a changed key writes the file, and that failed: message 5 with the file and the cause
// (or message 2000 for a file that another program left unparsable).
void ReportSettingsWriteFailure(WinError error);

}  // namespace zelb
