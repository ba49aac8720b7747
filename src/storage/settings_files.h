// The files the settings name or imply, known below the shell: the command-line programs read
// them from the settings file, the program from its settings record, and no output may take
// their place (output_file.h).
#pragma once
#include <string>
#include <vector>

namespace zelb {

inline constexpr const char16_t* kSettingsKey = u"Software\\mirvan\\ZelbCE";

// The file names the settings hold, and the settings file itself. Empty names are not set.
struct SettingsFileNames {
  std::u16string baseLog;       // "BakFile"
  std::u16string addLog;        // open only while the program runs; never saved
  std::u16string defaults;      // "DefFile" (*.ZBE)
  std::u16string master;        // "MstFile"
  std::u16string contest;       // "Contest" (*.ZBC)
  std::u16string jaall;         // "JaAll" (*.ZBJ)
  std::u16string settingsFile;  // registry.reg
};

// A file an output must never replace, and what it is, in the words of message 1520.
struct ProtectedFile {
  std::u16string path;
  std::u16string what;
};

// Every file the names name or imply: each log with the index beside it (*.ZBI, whether or
// not it exists yet), the master file with its cache (*.ZBM), the others as named.
std::vector<ProtectedFile> FilesOfSettings(const SettingsFileNames& names);

// The names from the settings file, as the program reads them at start (a name that is
// absent, empty or begins with a space is not set). ERROR_SUCCESS, also when there is no
// settings file yet; otherwise the registry's error (ERROR_BADDB for a file that does not
// parse), with nothing reported.
uint32_t ReadSettingsFileNames(SettingsFileNames* names);

}  // namespace zelb
