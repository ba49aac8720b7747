// Runs a program in a detached tmux session, as a user at a terminal would: keys go in with
// send-keys, the screen comes back with capture-pane.
#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace zelb::test {

inline constexpr std::chrono::milliseconds kWaitTimeout = std::chrono::seconds(10);

// The one wait of the end-to-end tests, for the screen, a file or the program: polls `done`
// every 25 ms until it holds; false after the timeout. To show that something does NOT happen,
// a test waits for it with a short timeout and expects false.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = kWaitTimeout);

class TmuxSession {
 public:
  // Starts `command` (run by sh) in a new session of the given size, with extra environment.
  // With keepTerminal the pane's shell outlives the command, so that the terminal's modes can
  // still be read afterwards (tmux shows a dead pane's cursor as hidden).
  TmuxSession(const std::string& command, int columns, int rows, const std::vector<std::string>& environment,
              bool keepTerminal = false);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // tmux key names ("C-f", "Enter", "M-p", "PageDown") or literal text (sent with -l).
  void Keys(const std::string& keys);
  void Text(const std::string& text);
  // Resizes the terminal, as a user dragging the window's corner does.
  void Resize(int columns, int rows);
  // The screen as lines of UTF-8 text.
  std::string Screen() const;
  // The same with the escape sequences of colours and attributes (reverse video marks a selection).
  std::string ScreenWithAttributes() const;
  // Waits until the screen contains `text`; false after the timeout.
  bool WaitFor(const std::string& text, std::chrono::milliseconds timeout = kWaitTimeout);
  bool WaitForGone(const std::string& text, std::chrono::milliseconds timeout = kWaitTimeout);
  // Whether the program in the pane has ended, and its exit status.
  bool Ended(int* status) const;
  // The process id of the program the pane runs (the shell's child), or -1.
  int ProgramPid() const;
  // The terminal modes a program may leave behind, as tmux keeps them for the pane:
  // "alternate=1 cursor=0 mouse=1 sgr-mouse=1" while zelbce runs.
  std::string Modes() const;
  // Closes the terminal, as a user closing its window does: the program gets a hang-up.
  void Close();
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  std::string socket_;
  std::string statusFile_;
};

// Runs a command and returns its standard output.
std::string RunCommand(const std::string& command);
std::string ShellQuote(const std::string& text);

}  // namespace zelb::test
