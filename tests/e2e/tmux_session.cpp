/*
 * Drives a program under a private tmux server for the end-to-end tests, shelling out to the tmux
 * command for every step. The constructor writes a short-lived config file, starts a detached
 * session whose shell runs the command and then writes its exit status to a file, and removes the
 * config again. Later calls reach that session by its name on a socket named after this process's
 * pid. Keys, Text and Resize feed input; Screen, ScreenWithAttributes, Modes and ProgramPid read
 * state back through RunCommand; Ended reads the status file.
 */
#include "e2e/tmux_session.h"

#include <dirent.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace zelb::test {

// Single quotes make sh take the text literally; each embedded quote closes the quoting, adds an
// escaped quote and reopens it, so it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') quoted += "'\\''";
    else quoted += c;
  }
  return quoted + "'";
}

// Collects all standard output in 4096-byte chunks until end of file; the exit status is dropped,
// and a failed popen gives an empty string.
std::string RunCommand(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  std::array<char, 4096> buffer{};
  size_t got = 0;
  while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), got);
  pclose(pipe);
  return output;
}

TmuxSession::TmuxSession(const std::string& command, int columns, int rows,
                         const std::vector<std::string>& environment, bool keepTerminal) {
  static int counter = 0;
  // The counter tells apart sessions of one process: pid 1234 gives zelb1234_1, then zelb1234_2,
  // both on socket zelbtest1234 and so on one tmux server.
  name_ = "zelb" + std::to_string(getpid()) + "_" + std::to_string(++counter);
  socket_ = "zelbtest" + std::to_string(getpid());
  std::string env;
  // Each assignment gets a trailing space so it sits between env and the command, e.g. {"A=1"}
  // gives "env ... A=1 command".
  for (const std::string& assignment : environment) env += assignment + " ";
  // The options come from a configuration file read when the server starts, so they hold before
  // the program runs: remain-on-exit keeps the pane of a program that ended, so its last screen
  // can still be read; extended keys let Ctrl+digits through.
  const char* tmp = std::getenv("TMPDIR");
  const std::string config = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + socket_ + ".conf";
  if (FILE* file = std::fopen(config.c_str(), "w")) {
    std::fputs("set-option -g remain-on-exit on\n"
               "set-option -s extended-keys on\n"
               "set-option -as terminal-features 'xterm*:extkeys'\n",
               file);
    std::fclose(file);
  }
  // tmux may show a pane as dead before it has its status (at times never, for a program that
  // ends at once), so the shell writes the status where Ended finds it.
  statusFile_ = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + name_ + ".status";
  // Clearing a leftover file first keeps Ended from reporting an earlier run's status.
  std::remove(statusFile_.c_str());
  // The whole shell line is quoted once as tmux's command and the status path quoted again inside
  // it; with keepTerminal, sleep keeps the pane's shell alive for up to 600 seconds after the
  // status is written.
  const std::string start = "tmux -L " + socket_ + " -f " + ShellQuote(config) + " new-session -d -s " + name_ +
                            " -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " +
                            ShellQuote("env TERM=xterm-256color LANG=C.UTF-8 " + env + command + "; echo $? >" +
                                       ShellQuote(statusFile_) + (keepTerminal ? "; sleep 600" : ""));
  const int status = std::system(start.c_str());
  // Removed before the status check, so a failed start that throws leaves no config file behind.
  std::remove(config.c_str());
  if (status != 0) throw std::runtime_error("tmux would not start");
}

TmuxSession::~TmuxSession() {
  std::system(("tmux -L " + socket_ + " kill-session -t " + name_ + " 2>/dev/null").c_str());
  std::remove(statusFile_.c_str());
}

void TmuxSession::Keys(const std::string& keys) {
  // Keys go unquoted, so the shell splits "C-f Enter" into two tmux key names; Text quotes its
  // string and adds -l so it is typed as written.
  std::system(("tmux -L " + socket_ + " send-keys -t " + name_ + " " + keys).c_str());
}

void TmuxSession::Text(const std::string& text) {
  std::system(("tmux -L " + socket_ + " send-keys -t " + name_ + " -l " + ShellQuote(text)).c_str());
}

void TmuxSession::Resize(int columns, int rows) {
  std::system(("tmux -L " + socket_ + " resize-window -t " + name_ + " -x " + std::to_string(columns) + " -y " +
               std::to_string(rows))
                  .c_str());
}

std::string TmuxSession::Screen() const {
  return RunCommand("tmux -L " + socket_ + " capture-pane -p -t " + name_);
}

std::string TmuxSession::ScreenWithAttributes() const {
  return RunCommand("tmux -L " + socket_ + " capture-pane -p -e -t " + name_);
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // done runs before the deadline test, so even a zero timeout checks it once.
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
}

bool TmuxSession::WaitFor(const std::string& text, std::chrono::milliseconds timeout) {
  return WaitUntil([&] { return Screen().find(text) != std::string::npos; }, timeout);
}

bool TmuxSession::WaitForGone(const std::string& text, std::chrono::milliseconds timeout) {
  return WaitUntil([&] { return Screen().find(text) == std::string::npos; }, timeout);
}

bool TmuxSession::Ended(int* status) const {
  FILE* file = std::fopen(statusFile_.c_str(), "r");
  if (file == nullptr) return false;
  std::array<char, 32> text{};
  const size_t got = std::fread(text.data(), 1, text.size() - 1, file);
  std::fclose(file);
  // echo ends the status with a newline, so an empty or half-written file counts as not ended and
  // *status is left untouched; at most 31 bytes are read, and the array's last zero ends the text.
  if (got == 0 || text[got - 1] != '\n') return false;
  *status = std::atoi(text.data());
  return true;
}

int TmuxSession::ProgramPid() const {
  // tmux gives the pane's shell pid; the program is the first /proc entry whose parent is that
  // shell, and output that is not a number gives 0 and so -1.
  const int shell = std::atoi(RunCommand("tmux -L " + socket_ + " display -p -t " + name_ + " '#{pane_pid}'").c_str());
  if (shell <= 0) return -1;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return -1;
  int found = -1;
  while (dirent* entry = readdir(proc)) {
    const int pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    // /proc/PID/stat: "pid (name) state ppid ..."; the name may hold spaces and parentheses.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The last ')' ends the process name even when the name holds one, and the state then the
    // parent pid follow it.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(text.substr(close + 1));
    std::string state;
    int parent = 0;
    rest >> state >> parent;
    if (parent == shell) {
      found = pid;
      break;
    }
  }
  closedir(proc);
  return found;
}

std::string TmuxSession::Modes() const {
  std::string modes = RunCommand("tmux -L " + socket_ + " display -p -t " + name_ +
                                 " 'alternate=#{alternate_on} cursor=#{cursor_flag} mouse=#{mouse_any_flag}"
                                 " sgr-mouse=#{mouse_sgr_flag}'");
  while (!modes.empty() && modes.back() == '\n') modes.pop_back();
  return modes;
}

void TmuxSession::Close() {
  // Unlike the destructor this keeps the status file, so Ended still works afterwards; the
  // destructor's second kill fails quietly.
  std::system(("tmux -L " + socket_ + " kill-session -t " + name_ + " 2>/dev/null").c_str());
}

}  // namespace zelb::test
