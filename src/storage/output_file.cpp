/*
 * Checks an export target before anything is written. CheckOutputTarget refuses a target that
 * names a protected file, then settles an existing one by the rules. OpenOutputFile and
 * WriteOutputFile create nothing until that check returns 0, and pass its 1 or -1 on unchanged.
 * ReadCommandLineSettings and CommandLineOutputRules build the rules a command-line program uses.
 */
#include "storage/output_file.h"

#include "diag/messages.h"
#include "diag/settings_file_messages.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/registry.h"

namespace zelb {
namespace {

// The first entry that PathsNameOneFile calls the same file as the target, so the order of `files`
// decides which description is shown.
const ProtectedFile* FindProtected(const std::u16string& target, std::span<const ProtectedFile> files) {
  for (const ProtectedFile& file : files) {
    if (PathsNameOneFile(target, file.path)) return &file;
  }
  return nullptr;
}

}  // namespace

int ReadCommandLineSettings(SettingsFileNames* names) {
  const uint32_t error = ReadSettingsFileNames(names);
  if (error == ERROR_SUCCESS) return 0;
  // ERROR_BADDB carries no reason of its own, so the text comes from the registry layer's last
  // recorded problem; any other code is described directly.
  const std::u16string why = error == ERROR_BADDB ? SettingsFileLine(PathFromUtf8(LastRegistryProblem().reason))
                                                  : SettingsFileLine(error);
  const MessageArg args[] = {MessageArg{std::u16string_view(names->settingsFile)}};
  ReportMessageArgs(MSG_OUTPUT_SETTINGS_UNREAD, SEVERITY_ERROR, args, 1, why);
  return -1;
}

OutputRules CommandLineOutputRules(const SettingsFileNames& names, bool force) {
  return {FilesOfSettings(names), force ? ExistingOutput::Replace : ExistingOutput::Refuse};
}

int CheckOutputTarget(const std::u16string& target, const OutputRules& rules, std::span<const ProtectedFile> inputs) {
  // What the settings call a file says more than "the input" where it is both.
  const ProtectedFile* kept = FindProtected(target, rules.protectedFiles);
  // Inputs are looked at only when no settings file matched.
  if (kept == nullptr) kept = FindProtected(target, inputs);
  if (kept != nullptr) {
    ReportMessage(MSG_OUTPUT_PROTECTED, SEVERITY_ERROR, target, kept->what);
    return -1;
  }
  // A target that does not exist yet needs no permission to replace.
  if (!PathExists(target)) return 0;
  switch (rules.existing) {
    case ExistingOutput::Replace: return 0;
    case ExistingOutput::Ask:
      // Only a Yes gives 0; No, the default button, gives 1 with no message, so the caller stops
      // quietly.
      return AskMessage(MSG_OUTPUT_EXISTS, SEVERITY_WARNING, MB_YESNO | MB_DEFBUTTON2, target) == IDYES ? 0 : 1;
    case ExistingOutput::Refuse: break;
  }
  ReportMessage(MSG_OUTPUT_NEEDS_FORCE, SEVERITY_ERROR, target);
  return -1;
}

int OpenOutputFile(ReplacementFile* file, const std::u16string& target, const OutputRules& rules,
                   std::span<const ProtectedFile> inputs) {
  // Both 1 and -1 stop here, so nothing is created after a No or a refusal.
  if (const int checked = CheckOutputTarget(target, rules, inputs); checked != 0) return checked;
  if (!file->Open(target)) {
    ReportMessageWithReason(MSG_CREATE_FAILED, SEVERITY_ERROR, GetLastError(), target);
    return -1;
  }
  return 0;
}

int WriteOutputFile(const std::u16string& target, std::string_view bytes, const OutputRules& rules,
                    std::span<const ProtectedFile> inputs) {
  if (const int checked = CheckOutputTarget(target, rules, inputs); checked != 0) return checked;
  if (!WriteWholeFile(target, bytes)) {
    ReportMessageWithReason(MSG_CREATE_FAILED, SEVERITY_ERROR, GetLastError(), target);
    return -1;
  }
  return 0;
}

}  // namespace zelb
