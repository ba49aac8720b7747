// An output file: what an export writes whole under a name the user gives (ADIF, Cabrillo, a
// built directory). Every writer of one opens or writes it here, so that no output ever takes
// the place of a file the program lives on.
//
// (1) A target that is a protected file (the writer's input, an open log, or a file the
//     settings name or imply) is refused with message 1520 naming it and what it is, whatever
//     the caller allows for other files.
// (2) "Is" means one file: the same device and inode, so hard and symbolic links and other
//     spellings count; a name that does not exist yet counts by its absolute spelling
//     (platform PathsNameOneFile).
// (3) An existing file of any other kind is replaced only as the caller's rules say: after a
//     Yes to question 1521 (No is the default), at once (a command line's --force), or never
//     (a command line without it: message 1522).
// (4) Until it is whole, the target stays as it was (platform/whole_file.h).
//
// Storage convention (log_file.h): -1 after one message; 1 where the user chose not to.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/whole_file.h"
#include "storage/settings_files.h"

namespace zelb {

enum class ExistingOutput {
  Ask,      // question 1521, default No
  Replace,  // replaced without a word (--force)
  Refuse,   // message 1522
};

struct OutputRules {
  std::vector<ProtectedFile> protectedFiles;
  ExistingOutput existing = ExistingOutput::Ask;
};

// A command-line program's view of the settings: the names of the settings file that
// ZELBCE_HOME (and so on, platform/registry.h) leads to. No settings file names nothing but
// itself. 0, or -1 after message 1523 when the file is there but cannot be read, so that
// nothing is written blind.
[[nodiscard]] int ReadCommandLineSettings(SettingsFileNames* names);
// The rules of a command line: the files of the names protected, an existing other file
// replaced with --force and refused without it.
OutputRules CommandLineOutputRules(const SettingsFileNames& names, bool force);

// Whether the target may be written: 0 yes; 1 the user said No; -1 after message 1520 or
// 1522. `inputs` are protected as the rules' files are.
[[nodiscard]] int CheckOutputTarget(const std::u16string& target, const OutputRules& rules,
                                    std::span<const ProtectedFile> inputs);

// The check, then the replacement file opened beside the target: 0 with `file` open; 1 the
// user said No; -1 after a message (message 12 with the reason when it cannot be made).
[[nodiscard]] int OpenOutputFile(ReplacementFile* file, const std::u16string& target, const OutputRules& rules,
                                 std::span<const ProtectedFile> inputs);

// The check, then `bytes` written whole under the target: 0, 1 or -1 as OpenOutputFile
// (message 12 with the reason for a file that could not be written).
[[nodiscard]] int WriteOutputFile(const std::u16string& target, std::string_view bytes, const OutputRules& rules,
                                  std::span<const ProtectedFile> inputs);

}  // namespace zelb
