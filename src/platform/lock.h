// The recursive lock each log file carries: re-entry on the same thread does not block.
#pragma once
#include <mutex>

namespace zelb {
using RecursiveLock = std::recursive_mutex;
using LockGuard = std::lock_guard<std::recursive_mutex>;
}  // namespace zelb
