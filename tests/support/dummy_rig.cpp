/*
 * Runs a rigctld server as a child process on a loopback port fixed when the object is built, and
 * changes its settings through separate rigctl runs that each finish before Set returns. Start
 * spawns the server and polls the port until a connection succeeds. Freeze and Thaw pause and
 * resume the process with signals. Stop resumes it, terminates it and reaps it. The only state is
 * the port and the child's pid, which is -1 whenever no server runs.
 */
#include "support/dummy_rig.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

// Passed to each child so rigctld and rigctl see the test's own environment, including the PATH
// that posix_spawnp searches.
extern char** environ;

namespace zelb::test {
namespace {

// A port the kernel hands out as free now; rigctld takes it a moment later.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

bool Accepts(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

pid_t Spawn(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  // argv points into the strings of the by-value copy, which live until Spawn returns.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

}  // namespace

DummyRig::DummyRig() : port_(FreePort()) {}

DummyRig::~DummyRig() { Stop(); }

bool DummyRig::Start() {
  if (pid_ > 0) return true;
  pid_ = Spawn({"rigctld", "-m", "1", "-T", "127.0.0.1", "-t", std::to_string(port_)});
  if (pid_ < 0) return false;
  for (int tries = 0; tries < 100; ++tries) {
    if (Accepts(port_)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // After 100 tries of 50 ms, about five seconds, the server is killed and reaped, so pid_ is -1
  // and a later Start spawns afresh.
  Stop();
  return false;
}

void DummyRig::Stop() {
  if (pid_ <= 0) return;
  // A stopped process holds SIGTERM pending until it is continued, so without SIGCONT first a
  // frozen server would never exit and WaitFor would block.
  kill(pid_, SIGCONT);
  kill(pid_, SIGTERM);
  WaitFor(pid_);
  pid_ = -1;
}

void DummyRig::Freeze() {
  if (pid_ > 0) kill(pid_, SIGSTOP);
}

void DummyRig::Thaw() {
  if (pid_ > 0) kill(pid_, SIGCONT);
}

bool DummyRig::Set(long hertz, const std::string& mode, int passband) {
  const pid_t pid = Spawn({"rigctl", "-m", "2", "-r", Address(), "F", std::to_string(hertz), "M", mode,
                           std::to_string(passband)});
  if (pid < 0) return false;
  const int status = WaitFor(pid);
  // WaitFor gives -1 when waiting failed; only a normal exit with code 0 counts as success.
  return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string DummyRig::Address() const { return "127.0.0.1:" + std::to_string(port_); }

}  // namespace zelb::test
