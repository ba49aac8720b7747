#include "platform/guarded_copy.h"

#include <setjmp.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>

namespace zelb {
namespace {

// Plain data, so that the signal handler reads it without any initialisation of its own.
struct CopyGuard {
  sigjmp_buf jump;
  volatile sig_atomic_t armed;
};

thread_local CopyGuard guard;
struct sigaction previousAction;
std::once_flag installOnce;
bool installed = false;

// A bus error outside a guarded copy goes where it would have gone without us. A fault raised
// by the hardware happens again on return, then with the previous action in place.
void PassOn(int sig, siginfo_t* info, void* context) {
  if (previousAction.sa_flags & SA_SIGINFO) {
    previousAction.sa_sigaction(sig, info, context);
    return;
  }
  if (previousAction.sa_handler != SIG_DFL && previousAction.sa_handler != SIG_IGN) {
    previousAction.sa_handler(sig);
    return;
  }
  std::signal(sig, SIG_DFL);
  if (info == nullptr || info->si_code <= 0) std::raise(sig);
}

void OnBusError(int sig, siginfo_t* info, void* context) {
  if (guard.armed != 0) {
    guard.armed = 0;
    // SA_NODEFER left the signal unblocked, so no mask needs restoring: the jump is a plain one.
    siglongjmp(guard.jump, 1);
  }
  PassOn(sig, info, context);
}

}  // namespace

bool InstallBusErrorGuard() {
  std::call_once(installOnce, [] {
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
    installed = sigaction(SIGBUS, &action, &previousAction) == 0;
  });
  return installed;
}

bool GuardedCopy(void* to, const void* from, size_t n) {
  // 0: the signal mask is not saved, which would cost a system call per copy.
  if (sigsetjmp(guard.jump, 0) != 0) return false;
  guard.armed = 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(to, from, n);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  guard.armed = 0;
  return true;
}

}  // namespace zelb
