// The failure seam of the file services, and the retry sleep tests count instead of waiting.
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <vector>

#include "platform/file_internal.h"

namespace zelb {
namespace {

std::mutex faultMutex;
std::vector<FileFault> faults;  // in the order injected; the first that fires takes the call
// Whether `faults` holds any: the calls of a run without faults do not take the mutex.
std::atomic<bool> anyFaults{false};
std::atomic<uint64_t> sleepCount{0};
std::atomic<bool> sleepIsVirtual{false};

}  // namespace

void InjectFileFault(const FileFault& fault) {
  std::lock_guard<std::mutex> guard(faultMutex);
  faults.push_back(fault);
  anyFaults = true;
}

void ClearFileFaults() {
  std::lock_guard<std::mutex> guard(faultMutex);
  faults.clear();
  anyFaults = false;
}

bool TakeFileFault(FileOp op, const std::u16string& path, uint64_t position, uint32_t n,
                   uint32_t* allowed, WinError* error) {
  if (!anyFaults.load(std::memory_order_relaxed)) return false;
  std::lock_guard<std::mutex> guard(faultMutex);
  for (auto it = faults.begin(); it != faults.end(); ++it) {
    if (it->op != op || it->count == 0) continue;
    if (!it->pathPart.empty() && path.find(it->pathPart) == std::u16string::npos) continue;
    if (op == FileOp::Open && it->access != 0 && !(n & it->access)) continue;  // n: the access asked for
    // A full card only stops the writes that reach past its end.
    const bool limited = op == FileOp::Write && it->limit >= 0;
    if (limited && position + n <= static_cast<uint64_t>(it->limit)) continue;
    if (it->skip > 0) {
      --it->skip;
      continue;
    }
    if (allowed) {
      *allowed = 0;
      if (limited && static_cast<uint64_t>(it->limit) > position) {
        *allowed = static_cast<uint32_t>(static_cast<uint64_t>(it->limit) - position);
      }
    }
    *error = it->kills ? kKilledAfterWrite : it->error;
    const bool killsNow = it->kills && (allowed == nullptr || *allowed == 0);
    if (it->count > 0 && --it->count == 0) faults.erase(it);
    if (killsNow) EndAsKilled();
    anyFaults = !faults.empty();
    return true;
  }
  return false;
}

void EndAsKilled() {
  ::raise(SIGKILL);
  ::_exit(137);  // not reached
}

void PlatformSleep(uint32_t milliseconds) {
  ++sleepCount;
  if (sleepIsVirtual) return;
  timespec wait{static_cast<time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

void SetSleepIsVirtual(bool isVirtual) { sleepIsVirtual = isVirtual; }
uint64_t SleepCount() { return sleepCount; }
void ResetSleepCount() { sleepCount = 0; }

}  // namespace zelb
