// The worked-before search: every base-log record of a call (or of calls containing or
// beginning with a text) into the history list.
#pragma once
#include "platform/ui/window.h"

namespace zelb {

inline constexpr uint32_t HISTORY_EXACT = 0x10;
inline constexpr uint32_t HISTORY_CONTAINS = 0x20;
inline constexpr uint32_t HISTORY_PREFIX = 0x40;

// 0 when the call was found, -1 when not. With a window, its title tells the result.
int SearchCallHistory(HWND window, uint32_t mode, const char* call);

}  // namespace zelb
