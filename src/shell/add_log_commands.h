// New, open and close of the add log, the second log file that new contacts go into.
#pragma once
#include <cstdint>
#include <string>

#include "platform/ui/window.h"

namespace zelb {

inline constexpr uint32_t ADDLOG_NEW = 1;
inline constexpr uint32_t ADDLOG_OPEN = 2;
inline constexpr uint32_t ADDLOG_OPEN_OR_CREATE = 4;
inline constexpr uint32_t ADDLOG_SELECT_OPEN = 8;  // not supported: message 9800

// A menu command: a failure is told and ends there.
int AddLogFileCommand(HWND owner, uint32_t mode);
void CloseAddLog();
[[nodiscard]] int CreateEmptyFile(const std::u16string& name);
int FileExists(const std::u16string& name);

}  // namespace zelb
