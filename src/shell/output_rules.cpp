/*
 * Builds the rules that menu output follows: the paths of the open logs and of each file the
 * settings name go through FilesOfSettings to protect them, and replacing any other existing file
 * is asked about.
 */
#include "shell/output_rules.h"

#include "entry/default_values.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "shell/settings.h"
#include "storage/log_file.h"

namespace zelb {

OutputRules MenuOutputRules() {
  const Settings& s = GetSettings();
  SettingsFileNames names;
  // A log that is not open adds an empty path.
  names.baseLog = s.BaseLog != nullptr ? s.BaseLog->path : std::u16string();
  names.addLog = s.AddLog != nullptr ? s.AddLog->path : std::u16string();
  names.defaults = DefaultsFileName();
  // When no master file is named, the path of the loaded one is used.
  names.master = s.MstFile.empty() ? LoadedMasterPath(s) : s.MstFile;
  names.contest = s.Contest;
  names.jaall = s.JaAll;
  names.settingsFile = PathFromUtf8(RegistryFilePath());
  return {FilesOfSettings(names), ExistingOutput::Ask};
}

}  // namespace zelb
