// The radio, read through hamlib by a worker thread of its own, so that typing never waits
// for it. The worker owns the hamlib handle: it opens the rig, asks for frequency and mode a
// few times a second, and after a failure closes it and opens it again after a growing pause.
// It keeps the latest state and, when that changes, posts one message to a window
// (PostMessageFromThread), which reads the state with LatestRigState.
//
// Invariants:
// (1) Only the worker calls hamlib after StartRigPoller; the user-interface thread only reads
//     the published state (under a lock) and starts and stops the worker.
// (2) A message is posted only when the published state differs from the one before.
// (3) StopRigPoller returns within about one hamlib timeout (kRigTimeoutMs) even when the
//     radio's server has stopped answering.
#pragma once
#include <cstdint>
#include <string>

#include "platform/ui/window.h"

namespace zelb {

// A hamlib rig model (2: the network client of a rigctld) and its port: a device path, or
// "host:port" for model 2. Model 0 is no rig.
struct RigSettings {
  uint32_t model = 0;
  std::string port;
};

struct RigState {
  bool connected = false;
  int64_t hertz = 0;  // the current VFO's frequency
  std::string mode;   // hamlib's name of the mode ("USB", "CW"); empty when not connected
  bool operator==(const RigState&) const = default;
};

// How long one hamlib exchange may take, and how often the rig is asked.
inline constexpr int kRigTimeoutMs = 800;
inline constexpr int kRigPollMs = 250;
// The pause before opening the rig again after a failure: doubled each time up to the most.
inline constexpr int kRigFirstRetryMs = 500;
inline constexpr int kRigMostRetryMs = 4000;

// Starts the worker for `settings`; `window` gets `message` (wParam and lParam 0) after each
// change. REQUIRES: no worker runs; settings.model != 0. Returns 0, or -1 when no thread could
// be started (nothing runs then).
int StartRigPoller(const RigSettings& settings, HWND window, uint32_t message);
// Stops the worker and closes the rig; safe when none runs. The state reads as not connected
// afterwards.
void StopRigPoller();
bool RigPollerRunning();
RigState LatestRigState();

}  // namespace zelb
