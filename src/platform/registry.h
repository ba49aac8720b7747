// The settings store: keys under HKEY_LOCAL_MACHINE with DWORD and string values, kept in a
// UTF-8 text file in the registry-export format so that users can read and edit it.
// Key and value names compare without regard to case. A change reaches the file atomically
// (temporary file, fsync, rename) when the changed key is closed; a file that cannot be parsed
// is never written over. The file is written through the file services, so an injected file
// fault whose path part matches "registry" reaches it too.
#pragma once
#include <cstdint>
#include <string>

#include "platform/errors.h"

namespace zelb {

struct RegistryKey;  // opaque open key
using HKEY = RegistryKey*;

// All calls return ERROR_SUCCESS or a Windows error code. A registry file that cannot be
// parsed makes every call fail with ERROR_BADDB; RegistryProblem() then says where.
WinError RegOpenKey(const std::u16string& path, HKEY* key);    // fails when absent (2)
WinError RegCreateKey(const std::u16string& path, HKEY* key);  // creates the missing keys
WinError RegCloseKey(HKEY key);                                // writes the file if changed
WinError RegQueryDword(HKEY key, const std::u16string& name, uint32_t* value);
// Copies the stored string (no terminator stored) into `buffer`; *bytes is the capacity in
// bytes on entry and the stored byte count on return. ERROR_MORE_DATA when it does not fit.
WinError RegQueryString(HKEY key, const std::u16string& name, char16_t* buffer, uint32_t* bytes);
WinError RegSetDword(HKEY key, const std::u16string& name, uint32_t value);
// Stores `bytes` bytes of UTF-16 text (an odd count is rounded down).
WinError RegSetString(HKEY key, const std::u16string& name, const char16_t* text, uint32_t bytes);
WinError RegDeleteValue(HKEY key, const std::u16string& name);
// Deletes a key that has no subkeys; fails when it is absent or still has subkeys.
WinError RegDeleteKey(const std::u16string& path);

// An open key that closes itself. Close() says what closing gave: closing a changed key writes
// the file, so that is where a full disk shows.
struct RegKeyHolder {
  HKEY key = nullptr;
  RegKeyHolder() = default;
  RegKeyHolder(RegKeyHolder&& other) noexcept : key(other.key) { other.key = nullptr; }
  RegKeyHolder(const RegKeyHolder&) = delete;
  RegKeyHolder& operator=(const RegKeyHolder&) = delete;
  RegKeyHolder& operator=(RegKeyHolder&&) = delete;
  ~RegKeyHolder() {
    if (key != nullptr) RegCloseKey(key);
  }
  WinError Close() {
    const WinError result = key != nullptr ? RegCloseKey(key) : ERROR_SUCCESS;
    key = nullptr;
    return result;
  }
};

// Where the file lives: $ZELBCE_HOME/registry.reg, else $XDG_CONFIG_HOME/zelbce/registry.reg,
// else ~/.config/zelbce/registry.reg.
std::string RegistryFilePath();
// Points the registry at another file and forgets what was loaded (tests, tools).
void SetRegistryFilePath(const std::string& path);
// ERROR_BAD_FILE_TYPE when the settings file is no regular file (a FIFO, a device, a link to
// one): every call then works on settings held in memory for this run, starting empty, and
// the file is never read or written (RegDeleteKey fails with this code). ERROR_SUCCESS
// otherwise. Known once the first call has looked at the file.
WinError RegistryFileRefused();
// After ERROR_BADDB: the file, the 1-based line and that line's text.
struct RegistryProblem {
  std::string file;
  int line = 0;
  std::string text;
  std::string reason;
};
RegistryProblem LastRegistryProblem();

// Test seam: the next `count` calls of the kind fail with `error` after `skip` pass.
enum class RegOp { Open, Create, Query, Set, Close, Delete };
void InjectRegistryFault(RegOp op, WinError error, int skip = 0, int count = 1);
void ClearRegistryFaults();

}  // namespace zelb
