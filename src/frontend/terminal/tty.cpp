#include "frontend/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "frontend/terminal/decoder.h"

namespace zelb {
namespace {

constexpr int kPixelsPerColumn = 8;
constexpr int kPixelsPerRow = 14;
// Ctrl+C, kill and a closed terminal ask the program to end; it does so through its own exit
// at the next safe point. SIGQUIT and the crash signals end it at once.
constexpr int kRequestSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kEndSignals[] = {SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// A stack overflow leaves no stack to run a handler on: the crash handlers get their own.
constexpr std::size_t kSignalStackBytes = 256 * 1024;

// What a signal handler needs to put the terminal back: plain data only, written with
// async-signal-safe calls.
struct RestoreState {
  volatile sig_atomic_t active = 0;
  int fd = -1;        // the terminal's input side, whose modes we changed
  int outFd = -1;     // where the restore bytes go
  termios original{};
  char restore[256] = {};
  std::size_t restoreLength = 0;
  int wakeRead = -1;
  int wakeWrite = -1;
  volatile sig_atomic_t resizePending = 0;
  volatile sig_atomic_t endRequest = 0;  // the first request signal; kept after TtyClose
  struct sigaction previous[65] = {};
  bool installed[65] = {};
  bool atexitRegistered = false;
  void* signalStack = nullptr;  // ours while installed, freed at close
  stack_t previousStack{};
};

RestoreState g_restore;

void RestoreTerminalNow() {
  if (g_restore.active == 0) {
    return;
  }
  g_restore.active = 0;
  std::size_t done = 0;
  while (done < g_restore.restoreLength) {
    ssize_t n = write(g_restore.outFd, g_restore.restore + done, g_restore.restoreLength - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  tcsetattr(g_restore.fd, TCSANOW, &g_restore.original);
}

bool IsCrashSignal(int sig) {
  for (int s : kCrashSignals) {
    if (s == sig) return true;
  }
  return false;
}

void OnFatalSignal(int sig, siginfo_t* info, void*) {
  int savedErrno = errno;
  RestoreTerminalNow();
  if (sig > 0 && sig < 65 && g_restore.installed[sig]) {
    sigaction(sig, &g_restore.previous[sig], nullptr);
    g_restore.installed[sig] = false;
  }
  // A fault raised by the hardware happens again on return and meets the previous handler
  // with its real context; anything sent is sent again.
  if (!IsCrashSignal(sig) || info == nullptr || info->si_code <= 0) {
    raise(sig);
  }
  errno = savedErrno;
}

void Wake() {
  if (g_restore.wakeWrite >= 0) {
    char byte = 'w';
    ssize_t ignored = write(g_restore.wakeWrite, &byte, 1);  // a full pipe already says it
    (void)ignored;
  }
}

void OnResize(int) {
  int savedErrno = errno;
  g_restore.resizePending = 1;
  Wake();
  errno = savedErrno;
}

// Only noted here: the loop sees it when it next waits for input. Ctrl+C pressed again while
// that has not happened (the program is busy in a long pass) ends the program at once.
void OnEndRequest(int sig, siginfo_t* info, void* context) {
  int savedErrno = errno;
  if (g_restore.endRequest != 0 && sig == SIGINT) {
    OnFatalSignal(sig, info, context);
    errno = savedErrno;
    return;
  }
  if (g_restore.endRequest == 0) g_restore.endRequest = sig;
  Wake();
  errno = savedErrno;
}

void RestoreAtExit() { RestoreTerminalNow(); }

void Install(int sig, void (*handler)(int, siginfo_t*, void*)) {
  struct sigaction current {};
  sigaction(sig, nullptr, &current);
  if (current.sa_handler == SIG_IGN && sig != SIGWINCH) {
    return;  // started with it ignored (nohup): leave it so
  }
  struct sigaction action {};
  action.sa_sigaction = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO | SA_NODEFER | (sig == SIGWINCH ? SA_RESTART : 0) |
                    (IsCrashSignal(sig) && g_restore.signalStack != nullptr ? SA_ONSTACK : 0);
  if (sigaction(sig, &action, &g_restore.previous[sig]) == 0) {
    g_restore.installed[sig] = true;
  }
}

void ResizeHandler(int sig, siginfo_t*, void*) { OnResize(sig); }

// The stack the crash handlers run on. A stack another part of the process set up (a
// sanitizer's) is replaced while the terminal is ours and put back at close.
void InstallSignalStack() {
  if (g_restore.signalStack != nullptr) return;
  void* memory = std::malloc(kSignalStackBytes);
  if (memory == nullptr) return;  // the handlers then work for every crash but an overflow
  stack_t stack{};
  stack.ss_sp = memory;
  stack.ss_size = kSignalStackBytes;
  stack.ss_flags = 0;
  if (sigaltstack(&stack, &g_restore.previousStack) != 0) {
    std::free(memory);
    return;
  }
  g_restore.signalStack = memory;
}

void UninstallSignalStack() {
  if (g_restore.signalStack == nullptr) return;
  stack_t previous = g_restore.previousStack;
  if ((previous.ss_flags & SS_DISABLE) != 0 || previous.ss_sp == nullptr) {
    previous = stack_t{};
    previous.ss_flags = SS_DISABLE;
  }
  if (sigaltstack(&previous, nullptr) != 0) return;  // still in use: keep it rather than free it
  std::free(g_restore.signalStack);
  g_restore.signalStack = nullptr;
}

void InstallHandlers() {
  InstallSignalStack();
  for (int sig : kRequestSignals) Install(sig, OnEndRequest);
  for (int sig : kEndSignals) Install(sig, OnFatalSignal);
  for (int sig : kCrashSignals) Install(sig, OnFatalSignal);
  Install(SIGWINCH, ResizeHandler);
}

void UninstallHandlers() {
  for (int sig = 1; sig < 65; ++sig) {
    if (g_restore.installed[sig]) {
      sigaction(sig, &g_restore.previous[sig], nullptr);
      g_restore.installed[sig] = false;
    }
  }
  UninstallSignalStack();
}

// Sets the bytes the handlers write, with the signals held off while the buffer changes.
void SetRestoreBytes(const std::string& bytes) {
  sigset_t all;
  sigset_t old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  std::size_t n = std::min(bytes.size(), sizeof g_restore.restore);
  std::memcpy(g_restore.restore, bytes.data(), n);
  g_restore.restoreLength = n;
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

long long NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Asks the start-up questions (TtyProbeSequence) and waits, at most the probe timeout, for the
// answer to the last one.
void ProbeTerminal(Tty& tty, bool askKitty, bool askWidth) {
  if (TtyWrite(tty, TtyProbeSequence(askKitty, askWidth)) != 0) {
    return;
  }
  Decoder decoder;
  std::vector<TermEvent> events;
  const std::size_t keptBefore = tty.pendingInput.size();
  long long deadline = NowMs() + tty.options.probeTimeoutMs;
  for (;;) {
    long long left = deadline - NowMs();
    if (left <= 0) break;
    pollfd pfd{tty.inFd, POLLIN, 0};
    int n = poll(&pfd, 1, static_cast<int>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    char buffer[512];
    ssize_t got = read(tty.inFd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    std::string_view bytes(buffer, static_cast<std::size_t>(got));
    tty.pendingInput.append(bytes);  // keys typed meanwhile are not lost
    events.clear();
    DecoderFeed(decoder, bytes, events);
    bool done = false;
    for (const TermEvent& e : events) {
      if (e.kind != TermEventKind::Reply) continue;
      if (e.reply == TermReply::KittyKeyboard) tty.kitty = true;
      if (e.reply == TermReply::DeviceAttributes) done = true;
    }
    if (done) break;
  }
  if (askWidth) {
    std::string answers = tty.pendingInput.substr(keptBefore);
    int row = 0;
    int col = 0;
    if (TtyTakeCursorReport(answers, &row, &col) && (col == 2 || col == 3)) {
      tty.ambiguousCells = col - 1;
      tty.pendingInput.resize(keptBefore);
      tty.pendingInput += answers;
    }
  }
}

}  // namespace

int TtySizeFromWinsize(const winsize& ws, TtySize& size) {
  size = TtySize{};
  if (ws.ws_col == 0 || ws.ws_row == 0) {
    return -1;
  }
  size.cols = ws.ws_col;
  size.rows = ws.ws_row;
  size.pixelsReported = ws.ws_xpixel != 0 && ws.ws_ypixel != 0;
  size.pixelWidth = size.pixelsReported ? ws.ws_xpixel : size.cols * kPixelsPerColumn;
  size.pixelHeight = size.pixelsReported ? ws.ws_ypixel : size.rows * kPixelsPerRow;
  return 0;
}

bool TtyIsPortrait(const TtySize& size) { return size.pixelHeight > size.pixelWidth; }

termios TtyRawMode(const termios& original, bool ctrlCInterrupts) {
  termios t = original;
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  if (ctrlCInterrupts) {
    // Ctrl+C still ends the program; Ctrl+Z and Ctrl+\ become ordinary keys.
    t.c_lflag |= ISIG;
    t.c_cc[VSUSP] = _POSIX_VDISABLE;
    t.c_cc[VQUIT] = _POSIX_VDISABLE;
  } else {
    t.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  }
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

std::string TtyStartSequence(const TtyOptions& options) {
  std::string s;
  if (options.altScreen) s += "\x1b[?1049h";
  s += "\x1b[?25l";
  if (options.mouse) s += "\x1b[?1000h\x1b[?1006h";
  if (options.bracketedPaste) s += "\x1b[?2004h";
  return s;
}

std::string TtyProbeSequence(bool askKitty, bool askWidth) {
  std::string s;
  // U+2500 at row 1, column 1: the cursor ends in column 2 where it is drawn narrow, 3 where
  // wide. The first full repaint clears it.
  if (askWidth) s += "\x1b[H\xe2\x94\x80\x1b[6n";
  if (askKitty) s += "\x1b[?u";
  return s + "\x1b[c";
}

bool TtyTakeCursorReport(std::string& bytes, int* row, int* col) {
  for (std::size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
    std::size_t i = at + 2;
    int numbers[2] = {0, 0};
    bool ok = true;
    for (int k = 0; k < 2 && ok; ++k) {
      const std::size_t first = i;
      while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9' && i - first < 5) {
        numbers[k] = numbers[k] * 10 + (bytes[i] - '0');
        ++i;
      }
      ok = i > first && i < bytes.size() && bytes[i] == (k == 0 ? ';' : 'R');
      ++i;
    }
    if (!ok) continue;
    *row = numbers[0];
    *col = numbers[1];
    bytes.erase(at, i - at);
    return true;
  }
  return false;
}

std::string TtyExtendedKeysSequence(bool kitty) {
  // kitty flag 1 reports Esc, Ctrl, Alt and Ctrl+digit keys unambiguously; modifyOtherKeys 2
  // does the same for xterm and tmux.
  return kitty ? "\x1b[>1u" : "\x1b[>4;2m";
}

std::string TtyRestoreSequence(const TtyOptions& options, bool kitty) {
  std::string s;
  if (options.extendedKeys) s += kitty ? "\x1b[<u" : "\x1b[>4m";
  if (options.bracketedPaste) s += "\x1b[?2004l";
  if (options.mouse) s += "\x1b[?1006l\x1b[?1000l";
  s += "\x1b[0m\x1b[?25h";
  if (options.altScreen) s += "\x1b[?1049l";
  return s;
}

int TtyOpen(Tty& tty, int inFd, int outFd, const TtyOptions& options) {
  if (tty.active || g_restore.active != 0) {
    return -1;
  }
  termios original{};
  if (!isatty(inFd) || tcgetattr(inFd, &original) != 0) {
    return -1;
  }
  int wake[2];
  if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) {
    return -1;
  }
  tty.inFd = inFd;
  tty.outFd = outFd;
  tty.options = options;
  tty.original = original;
  tty.kitty = false;
  tty.ambiguousCells = 0;
  tty.pendingInput.clear();

  g_restore.fd = inFd;
  g_restore.outFd = outFd;
  g_restore.original = original;
  g_restore.wakeRead = wake[0];
  g_restore.wakeWrite = wake[1];
  g_restore.resizePending = 0;
  g_restore.endRequest = 0;
  SetRestoreBytes(TtyRestoreSequence(options, false));
  if (!g_restore.atexitRegistered) {
    g_restore.atexitRegistered = std::atexit(RestoreAtExit) == 0;
  }
  if (options.handleSignals) {
    InstallHandlers();
  }
  termios raw = TtyRawMode(original, options.ctrlCInterrupts);
  if (tcsetattr(inFd, TCSADRAIN, &raw) != 0) {
    UninstallHandlers();
    close(wake[0]);
    close(wake[1]);
    g_restore.wakeRead = g_restore.wakeWrite = -1;
    return -1;
  }
  tty.active = true;
  g_restore.active = 1;

  TtyWrite(tty, TtyStartSequence(options));
  if (options.probeTimeoutMs > 0 && (options.extendedKeys || options.probeAmbiguousWidth)) {
    ProbeTerminal(tty, options.extendedKeys, options.probeAmbiguousWidth);
  }
  if (options.extendedKeys) {
    SetRestoreBytes(TtyRestoreSequence(options, tty.kitty));
    TtyWrite(tty, TtyExtendedKeysSequence(tty.kitty));
  }
  return 0;
}

void TtyClose(Tty& tty) {
  if (!tty.active) {
    return;
  }
  tty.active = false;
  RestoreTerminalNow();
  UninstallHandlers();
  if (g_restore.wakeRead >= 0) close(g_restore.wakeRead);
  if (g_restore.wakeWrite >= 0) close(g_restore.wakeWrite);
  g_restore.wakeRead = g_restore.wakeWrite = -1;
}

int TtyWrite(const Tty& tty, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(tty.outFd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd pfd{tty.outFd, POLLOUT, 0};
      poll(&pfd, 1, 100);
      continue;
    }
    if (n <= 0) return -1;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

int TtyRead(Tty& tty, int timeoutMs, std::string& bytes, bool& resized) {
  resized = false;
  auto drainWake = [&] {
    // The bytes only wake the poll; the flags the handlers set say why.
    char sink[64];
    while (g_restore.wakeRead >= 0 && read(g_restore.wakeRead, sink, sizeof sink) > 0) continue;
    if (g_restore.resizePending != 0) {
      g_restore.resizePending = 0;
      resized = true;
    }
  };
  if (!tty.pendingInput.empty()) {
    bytes += tty.pendingInput;
    tty.pendingInput.clear();
    drainWake();
    return 0;
  }
  pollfd fds[2] = {{tty.inFd, POLLIN, 0}, {g_restore.wakeRead, POLLIN, 0}};
  int n = poll(fds, g_restore.wakeRead >= 0 ? 2 : 1, timeoutMs);
  if (n < 0) {
    const int pollError = errno;  // draining the wake pipe sets errno (EAGAIN) again
    drainWake();
    return pollError == EINTR ? 0 : -1;
  }
  drainWake();
  if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    char buffer[4096];
    ssize_t got = read(tty.inFd, buffer, sizeof buffer);
    if (got > 0) {
      bytes.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      return -1;  // the terminal is gone
    }
  }
  return 0;
}

void TtyWake() { Wake(); }

int TtyEndRequest() { return g_restore.endRequest; }

int TtyGetSize(const Tty& tty, TtySize& size) {
  winsize ws{};
  if (ioctl(tty.outFd, TIOCGWINSZ, &ws) != 0 && ioctl(tty.inFd, TIOCGWINSZ, &ws) != 0) {
    size = TtySize{};
    return -1;
  }
  return TtySizeFromWinsize(ws, size);
}

}  // namespace zelb
