#include "rig/rig_poller.h"

#include <hamlib/rig.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdarg>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace zelb {
namespace {

struct Poller {
  std::mutex lock;
  std::condition_variable wake;
  bool stop = false;
  RigState state;
  HWND window = nullptr;
  uint32_t message = 0;
  std::thread worker;
};

Poller& ThePoller() {
  static Poller poller;
  return poller;
}

// hamlib writes its diagnostics to standard error, which is the terminal the program draws on.
int SilentHamlib(enum rig_debug_level_e, rig_ptr_t, const char*, va_list) { return RIG_OK; }

// Waits up to `ms`; true when asked to stop.
bool PauseOrStop(int ms) {
  Poller& poller = ThePoller();
  std::unique_lock<std::mutex> hold(poller.lock);
  return poller.wake.wait_for(hold, std::chrono::milliseconds(ms), [&] { return poller.stop; });
}

void Publish(const RigState& state) {
  Poller& poller = ThePoller();
  {
    std::lock_guard<std::mutex> hold(poller.lock);
    if (poller.state == state) return;
    poller.state = state;
  }
  PostMessageFromThread(poller.window, poller.message);
}

void SetConf(RIG* rig, const char* name, const std::string& value) {
  const token_t token = rig_token_lookup(rig, name);
  if (token != RIG_CONF_END) rig_set_conf(rig, token, value.c_str());
}

// An open rig, or null (nothing left open) when the model is unknown or the rig does not answer.
RIG* OpenRig(const RigSettings& settings) {
  RIG* rig = rig_init(static_cast<rig_model_t>(settings.model));
  if (rig == nullptr) return nullptr;
  if (!settings.port.empty()) SetConf(rig, "rig_pathname", settings.port);
  // Short and without retries: a radio that is gone must not hold the worker, nor its stop.
  SetConf(rig, "timeout", std::to_string(kRigTimeoutMs));
  SetConf(rig, "retry", "0");
  if (rig_open(rig) != RIG_OK) {
    rig_cleanup(rig);
    return nullptr;
  }
  // Every answer from the radio itself: a cached frequency would hide a change or a lost rig.
  rig_set_cache_timeout_ms(rig, HAMLIB_CACHE_ALL, 0);
  return rig;
}

void CloseRig(RIG* rig) {
  rig_close(rig);
  rig_cleanup(rig);
}

// Polls an open rig until it fails or the worker is asked to stop; true when asked to stop.
bool PollUntilFailure(RIG* rig) {
  for (;;) {
    freq_t frequency = 0;
    rmode_t mode = RIG_MODE_NONE;
    pbwidth_t width = 0;
    if (rig_get_freq(rig, RIG_VFO_CURR, &frequency) != RIG_OK) return false;
    if (rig_get_mode(rig, RIG_VFO_CURR, &mode, &width) != RIG_OK) return false;
    const char* name = rig_strrmode(mode);
    Publish({true, static_cast<int64_t>(std::llround(frequency)), name != nullptr ? name : ""});
    if (PauseOrStop(kRigPollMs)) return true;
  }
}

void RunWorker(RigSettings settings) {
  int retryMs = kRigFirstRetryMs;
  for (;;) {
    if (RIG* rig = OpenRig(settings)) {
      retryMs = kRigFirstRetryMs;
      const bool stopping = PollUntilFailure(rig);
      CloseRig(rig);
      if (stopping) return;
    }
    Publish({});
    if (PauseOrStop(retryMs)) return;
    retryMs = std::min(retryMs * 2, kRigMostRetryMs);
  }
}

}  // namespace

int StartRigPoller(const RigSettings& settings, HWND window, uint32_t message) {
  Poller& poller = ThePoller();
  if (poller.worker.joinable()) return -1;
  rig_set_debug(RIG_DEBUG_NONE);
  rig_set_debug_callback(SilentHamlib, nullptr);
  {
    std::lock_guard<std::mutex> hold(poller.lock);
    poller.stop = false;
    poller.state = {};
    poller.window = window;
    poller.message = message;
  }
  try {
    poller.worker = std::thread(RunWorker, settings);
  } catch (const std::system_error&) {
    return -1;
  }
  return 0;
}

void StopRigPoller() {
  Poller& poller = ThePoller();
  if (!poller.worker.joinable()) return;
  {
    std::lock_guard<std::mutex> hold(poller.lock);
    poller.stop = true;
  }
  poller.wake.notify_all();
  poller.worker.join();
  std::lock_guard<std::mutex> hold(poller.lock);
  poller.state = {};
}

bool RigPollerRunning() { return ThePoller().worker.joinable(); }

RigState LatestRigState() {
  Poller& poller = ThePoller();
  std::lock_guard<std::mutex> hold(poller.lock);
  return poller.state;
}

}  // namespace zelb
