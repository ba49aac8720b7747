#include "frontend/terminal/tty.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "frontend/terminal/decoder.h"

namespace zelb {
namespace {

// A pseudo-terminal: the Tty gets the slave side, the test plays the terminal on the master.
class TtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize ws{24, 80, 0, 0};
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &ws), 0);
    ASSERT_EQ(tcgetattr(slave, &before), 0);
  }
  void TearDown() override {
    TtyClose(tty);
    if (master >= 0) close(master);
    close(slave);
  }

  // What the program wrote to the terminal, once it has been quiet for quietMs.
  std::string Output(int quietMs = 50) {
    std::string out;
    for (;;) {
      pollfd pfd{master, POLLIN, 0};
      if (poll(&pfd, 1, quietMs) <= 0) return out;
      char buffer[1024];
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) return out;
      out.append(buffer, static_cast<std::size_t>(n));
    }
  }

  void ExpectOriginalModes() {
    termios now{};
    ASSERT_EQ(tcgetattr(slave, &now), 0);
    EXPECT_EQ(now.c_iflag, before.c_iflag);
    EXPECT_EQ(now.c_oflag, before.c_oflag);
    EXPECT_EQ(now.c_lflag, before.c_lflag);
    EXPECT_EQ(now.c_cflag, before.c_cflag);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(now.c_cc), NCCS),
              std::string(reinterpret_cast<const char*>(before.c_cc), NCCS));
  }

  int master = -1;
  int slave = -1;
  termios before{};
  Tty tty;
};

TtyOptions NoProbe() {
  TtyOptions options;
  options.probeTimeoutMs = 0;
  return options;
}

TEST_F(TtyTest, RawModeIsSetAndEverythingIsUndoneAtClose) {
  TtyOptions options = NoProbe();
  ASSERT_EQ(TtyOpen(tty, slave, slave, options), 0);
  termios raw{};
  ASSERT_EQ(tcgetattr(slave, &raw), 0);
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | IEXTEN), 0u);
  EXPECT_NE(raw.c_lflag & ISIG, 0u);  // Ctrl+C still ends the program
  EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);  // Ctrl+Q, Ctrl+S and Enter arrive as typed
  EXPECT_EQ(raw.c_cc[VSUSP], _POSIX_VDISABLE);
  EXPECT_EQ(Output(), TtyStartSequence(options) + "\x1b[>4;2m");

  TtyClose(tty);
  ExpectOriginalModes();
  EXPECT_EQ(Output(), TtyRestoreSequence(options, false));
  TtyClose(tty);  // twice is harmless
  EXPECT_EQ(Output(10), "");
}

TEST_F(TtyTest, KittyProtocolIsPushedWhenTheTerminalAnswers) {
  std::thread terminal([this] {
    std::string seen;
    while (seen.find("\x1b[?u\x1b[c") == std::string::npos) seen += Output(20);
    std::string answer = "\x1b[?0u\x1b[?62;22cq";  // and a key typed meanwhile
    ASSERT_EQ(write(master, answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
  });
  TtyOptions options;
  options.probeTimeoutMs = 3000;
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(TtyOpen(tty, slave, slave, options), 0);
  terminal.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
  EXPECT_TRUE(tty.kitty);
  EXPECT_EQ(Output(), "\x1b[>1u");

  // The key typed during the probe is handed out, after the answers.
  std::string bytes;
  bool resized = false;
  ASSERT_EQ(TtyRead(tty, 0, bytes, resized), 0);
  Decoder decoder;
  std::vector<TermEvent> events;
  DecoderFeed(decoder, bytes, events);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(DescribeEvent(events[0]), "Reply(kitty 0)");
  EXPECT_EQ(DescribeEvent(events[1]), "Reply(da 62)");
  EXPECT_EQ(DescribeEvent(events[2]), "q");

  TtyClose(tty);
  EXPECT_EQ(Output().substr(0, 4), "\x1b[<u");
}

TEST_F(TtyTest, ProbeEndsAtTheDeviceAttributesOrTheTimeout) {
  // Only the device attributes come back: no kitty, and no waiting for the timeout.
  std::thread terminal([this] {
    std::string seen;
    while (seen.find("\x1b[c") == std::string::npos) seen += Output(20);
    ASSERT_EQ(write(master, "\x1b[?1;2c", 7), 7);
  });
  TtyOptions options;
  options.probeTimeoutMs = 5000;
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(TtyOpen(tty, slave, slave, options), 0);
  terminal.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3000));
  EXPECT_FALSE(tty.kitty);
  TtyClose(tty);
  Output();

  // Silence: the probe gives up after its timeout.
  options.probeTimeoutMs = 100;
  start = std::chrono::steady_clock::now();
  ASSERT_EQ(TtyOpen(tty, slave, slave, options), 0);
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(90));
  EXPECT_LT(waited, std::chrono::milliseconds(2000));
  EXPECT_FALSE(tty.kitty);
  EXPECT_NE(Output().find("\x1b[>4;2m"), std::string::npos);
}

// The terminal draws one ambiguous character and says where the cursor went; the report is the
// probe's, never a key (as "ESC [1;2R" it would read as Shift+F3).
TEST_F(TtyTest, TheWidthProbeReadsTheCursorReportAndLeavesTheKeys) {
  const struct {
    const char* report;
    int cells;
  } cases[] = {{"\x1b[1;2R", 1}, {"\x1b[1;3R", 2}, {"", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    std::thread terminal([&] {
      std::string seen;
      while (seen.find("\x1b[c") == std::string::npos) seen += Output(20);
      EXPECT_NE(seen.find("\x1b[H\xe2\x94\x80\x1b[6n"), std::string::npos);
      const std::string answer = std::string(c.report) + "\x1b[?62;22cq";
      ASSERT_EQ(write(master, answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
    });
    TtyOptions options;
    options.probeTimeoutMs = 3000;
    ASSERT_EQ(TtyOpen(tty, slave, slave, options), 0);
    terminal.join();
    EXPECT_EQ(tty.ambiguousCells, c.cells);
    std::string bytes;
    bool resized = false;
    ASSERT_EQ(TtyRead(tty, 0, bytes, resized), 0);
    EXPECT_EQ(bytes, "\x1b[?62;22cq");
    TtyClose(tty);
    Output();
  }
}

TEST(Tty, ACursorReportIsTakenOutWhereverItStands) {
  const struct {
    std::string in;
    bool found;
    int row, col;
    std::string left;
  } cases[] = {
      {"\x1b[1;3R", true, 1, 3, ""},
      {"a\x1b[A\x1b[12;40Rb", true, 12, 40, "a\x1b[Ab"},
      {"\x1b[1;2", false, 0, 0, "\x1b[1;2"},       // cut short
      {"\x1b[1;5A\x1b[;2R", false, 0, 0, "\x1b[1;5A\x1b[;2R"},  // a key, and a report without a row
  };
  for (const auto& c : cases) {
    std::string bytes = c.in;
    int row = 0;
    int col = 0;
    EXPECT_EQ(TtyTakeCursorReport(bytes, &row, &col), c.found) << c.in;
    EXPECT_EQ(bytes, c.left);
    if (c.found) {
      EXPECT_EQ(row, c.row);
      EXPECT_EQ(col, c.col);
    }
  }
}

TEST_F(TtyTest, ReadsInputResizeAndSizeAndSeesTheEnd) {
  ASSERT_EQ(TtyOpen(tty, slave, slave, NoProbe()), 0);
  Output();
  ASSERT_EQ(write(master, "a\x1b[A", 4), 4);
  std::string bytes;
  bool resized = false;
  while (bytes.size() < 4) {
    ASSERT_EQ(TtyRead(tty, 1000, bytes, resized), 0);
  }
  EXPECT_EQ(bytes, "a\x1b[A");
  EXPECT_FALSE(resized);

  bytes.clear();
  EXPECT_EQ(TtyRead(tty, 0, bytes, resized), 0);  // nothing waiting: returns at once
  EXPECT_TRUE(bytes.empty());

  winsize ws{30, 100, 0, 0};
  ASSERT_EQ(ioctl(master, TIOCSWINSZ, &ws), 0);
  raise(SIGWINCH);  // the pty is not our controlling terminal, so send it ourselves
  ASSERT_EQ(TtyRead(tty, 1000, bytes, resized), 0);
  EXPECT_TRUE(resized);
  TtySize size;
  ASSERT_EQ(TtyGetSize(tty, size), 0);
  EXPECT_EQ(size.cols, 100);
  EXPECT_EQ(size.rows, 30);

  close(master);
  master = -1;
  EXPECT_EQ(TtyRead(tty, 1000, bytes, resized), -1);
}

TEST(Tty, RefusesWhatIsNoTerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  Tty tty;
  EXPECT_EQ(TtyOpen(tty, fds[0], fds[1]), -1);
  EXPECT_FALSE(tty.active);
  close(fds[0]);
  close(fds[1]);
}

// Deep enough to overflow any stack; the frame and the use after the call keep the compiler
// from turning it into a loop.
int Overflow(volatile int* depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(*depth);
  *depth = *depth + 1;
  if (*depth < 0) return frame[0];
  return Overflow(depth) + frame[0];
}

// The child takes over the terminal and then ends by a signal; the terminal must come back in
// any case. Ctrl+C, SIGTERM and a hang-up only ask: the child sees the request in its read,
// ends as a program does (closing the terminal), then dies of the same signal. Ctrl+C pressed
// again while a busy child has not looked yet ends it at once.
TEST_F(TtyTest, TerminalIsRestoredWhenTheProgramEndsByASignal) {
  enum class Death { Request, RequestTwice, Kill, Abort, Fault, Overflow };
  struct Case {
    const char* what;
    Death death;
    int sig;
  };
  const Case kCases[] = {
      {"Ctrl+C", Death::Request, SIGINT},
      {"SIGTERM", Death::Request, SIGTERM},
      {"hang-up", Death::Request, SIGHUP},
      {"Ctrl+C twice while busy", Death::RequestTwice, SIGINT},
      {"SIGQUIT", Death::Kill, SIGQUIT},
      {"abort", Death::Abort, SIGABRT},
      {"segmentation fault", Death::Fault, SIGSEGV},
      {"stack overflow", Death::Overflow, SIGSEGV},
  };
  TtyOptions options = NoProbe();
  for (const Case& c : kCases) {
    const bool crash = c.death == Death::Fault || c.death == Death::Overflow;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      if (crash) {
        // A sanitizer reports the fault on stderr; that report is expected here.
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
      }
      Tty mine;
      if (TtyOpen(mine, slave, slave, options) != 0) _exit(3);
      switch (c.death) {
        case Death::Request: {
          std::string bytes;
          bool resized = false;
          while (TtyEndRequest() == 0) {
            if (TtyRead(mine, -1, bytes, resized) != 0) _exit(4);
          }
          TtyWrite(mine, "<ending>");
          TtyClose(mine);
          signal(TtyEndRequest(), SIG_DFL);
          raise(TtyEndRequest());
          _exit(5);
        }
        case Death::RequestTwice:
          while (TtyEndRequest() == 0) pause();
          TtyWrite(mine, "<noted>");
          for (;;) pause();
        case Death::Abort: std::abort();
        case Death::Fault: {
          volatile std::uintptr_t address = 8;  // out of the compiler's sight: a real fault
          *reinterpret_cast<volatile int*>(address) = 1;
          break;
        }
        case Death::Overflow: {
          volatile int depth = 0;
          Overflow(&depth);
          break;
        }
        case Death::Kill: break;
      }
      for (;;) pause();
    }
    std::string out;
    auto waitFor = [&](const std::string& text) {
      for (int tries = 0; out.find(text) == std::string::npos; ++tries) {
        if (tries >= 200) return false;
        out += Output(10);
      }
      return true;
    };
    ASSERT_TRUE(waitFor("\x1b[>4;2m")) << c.what << ": the child never took the terminal";
    if (c.death == Death::Request || c.death == Death::RequestTwice || c.death == Death::Kill) kill(child, c.sig);
    if (c.death == Death::RequestTwice) {
      ASSERT_TRUE(waitFor("<noted>")) << c.what;
      kill(child, c.sig);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (crash) {
      // A sanitizer's own handler may report the fault and exit instead of dying of it.
      EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.what;
    } else {
      ASSERT_TRUE(WIFSIGNALED(status)) << c.what << " status " << status;
      EXPECT_EQ(WTERMSIG(status), c.sig) << c.what;
    }
    ExpectOriginalModes();
    out += Output();
    const size_t restored = out.find(TtyRestoreSequence(options, false));
    EXPECT_NE(restored, std::string::npos) << c.what;
    if (c.death == Death::Request) {
      EXPECT_LT(out.find("<ending>"), restored) << c.what;  // the program's own end came first
    }
  }
}

TEST(Tty, SizeFromTheTerminalOrFromCellUnits) {
  struct Case {
    winsize ws;
    int result;
    int pixelWidth;
    int pixelHeight;
    bool portrait;
  };
  const Case kCases[] = {
      {{24, 80, 0, 0}, 0, 640, 336, false},
      {{60, 40, 0, 0}, 0, 320, 840, true},     // 40 columns of 8 px, 60 rows of 14 px
      {{40, 70, 0, 0}, 0, 560, 560, false},    // square is not portrait
      {{50, 60, 720, 1000}, 0, 720, 1000, true},  // the terminal's own pixels win
      {{0, 80, 0, 0}, -1, 640, 336, false},    // no size: the 80 x 24 default
  };
  for (const Case& c : kCases) {
    TtySize size;
    EXPECT_EQ(TtySizeFromWinsize(c.ws, size), c.result);
    EXPECT_EQ(size.pixelWidth, c.pixelWidth);
    EXPECT_EQ(size.pixelHeight, c.pixelHeight);
    EXPECT_EQ(TtyIsPortrait(size), c.portrait) << c.ws.ws_col << "x" << c.ws.ws_row;
  }
}

TEST(Tty, RestoreUndoesEveryModeTheStartSets) {
  for (int mask = 0; mask < 16; ++mask) {
    TtyOptions options;
    options.altScreen = (mask & 1) != 0;
    options.mouse = (mask & 2) != 0;
    options.bracketedPaste = (mask & 4) != 0;
    options.extendedKeys = (mask & 8) != 0;
    std::string start = TtyStartSequence(options);
    for (bool kitty : {false, true}) {
      std::string restore = TtyRestoreSequence(options, kitty);
      for (std::size_t at = start.find("\x1b[?"); at != std::string::npos; at = start.find("\x1b[?", at + 1)) {
        std::size_t end = start.find_first_of("hl", at);
        std::string mode = start.substr(at, end - at);
        char undo = start[end] == 'h' ? 'l' : 'h';
        EXPECT_NE(restore.find(mode + undo), std::string::npos) << mode << " mask " << mask;
      }
      if (options.extendedKeys) {
        EXPECT_NE(restore.find(kitty ? "\x1b[<u" : "\x1b[>4m"), std::string::npos);
      }
    }
  }
}

}  // namespace
}  // namespace zelb
