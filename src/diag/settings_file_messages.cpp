/*
 * Turns failures of the settings file into numbered messages. A parse problem recorded by the
 * registry layer becomes message 2000 with its line, its file and text, and the reason as a last
 * line. Any other error becomes message 66 or 5, with a last line naming the settings file and the
 * cause.
 */
#include "diag/settings_file_messages.h"

#include "diag/messages.h"
#include "platform/files.h"
#include "platform/registry.h"

namespace zelb {

void ReportSettingsFileProblem() {
  const RegistryProblem problem = LastRegistryProblem();
  const std::u16string where = PathFromUtf8(problem.file) + u": " + PathFromUtf8(problem.text);
  const MessageArg args[] = {MessageArg{int64_t{problem.line}}, MessageArg{std::u16string_view(where)}};
  ReportMessageArgs(MSG_SYNTAX, SEVERITY_ERROR, args, 2, PathFromUtf8(problem.reason));
}

std::u16string SettingsFileLine(WinError error) {
  return FileFailureLine(PathFromUtf8(RegistryFilePath()), error);
}

std::u16string SettingsFileLine(std::u16string_view reason) {
  return FileReasonLine(PathFromUtf8(RegistryFilePath()), reason);
}

void ReportRegistryCreateFailure(WinError error) {
  // ERROR_BADDB alone does not mean there is a parse problem to show; only a recorded line number
  // above 0 does, and otherwise the error is told like any other.
  if (error == ERROR_BADDB && LastRegistryProblem().line > 0) {
    ReportSettingsFileProblem();
    return;
  }
  ReportMessageArgs(MSG_REGISTRY_CREATE, SEVERITY_ERROR, nullptr, 0, SettingsFileLine(error));
}

void ReportSettingsWriteFailure(WinError error) {
  if (error == ERROR_BADDB && LastRegistryProblem().line > 0) {
    ReportSettingsFileProblem();
    return;
  }
  ReportMessageArgs(MSG_WRITE_FAILED, SEVERITY_ERROR, nullptr, 0, SettingsFileLine(error));
}

}  // namespace zelb
