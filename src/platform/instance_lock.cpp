/*
 * Keeps one process per settings folder by holding an exclusive flock on a lock file beside the
 * registry file until release or exit. The holder's process id is written into the file so that a
 * refused start can name the holder. Startup notes go to standard error at once, or collect while
 * held and are all written on release.
 */
#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/registry.h"

namespace zelb {
namespace {

int g_lockFd = -1;
bool g_holdNotes = false;
std::string g_heldNotes;

std::string LockPath() {
  const std::string registry = RegistryFilePath();
  const size_t slash = registry.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : registry.substr(0, slash);
  return folder + "/zelbce.lock";
}

}  // namespace

bool AcquireInstanceLock(std::string* holder) {
  // A second call while the lock is held returns true without opening the file again.
  if (g_lockFd >= 0) return true;
  const std::string path = LockPath();
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;  // no place for a lock file: nothing to guard against
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    char buffer[32] = {};
    const ssize_t got = pread(fd, buffer, sizeof buffer - 1, 0);
    *holder = "process " + std::string(buffer, got > 0 ? static_cast<size_t>(got) : 0) + ", lock " + path;
    while (!holder->empty() && (holder->back() == '\n')) holder->pop_back();
    close(fd);
    return false;
  }
  const std::string pid = std::to_string(getpid());
  // Emptied first so that a shorter id does not leave digits of an earlier, longer one behind it.
  if (ftruncate(fd, 0) == 0) {
    [[maybe_unused]] ssize_t written = pwrite(fd, pid.data(), pid.size(), 0);
  }
  g_lockFd = fd;
  return true;
}

void ReleaseInstanceLock() {
  if (g_lockFd < 0) return;
  flock(g_lockFd, LOCK_UN);
  close(g_lockFd);
  g_lockFd = -1;
}

void WriteStartupNote(const std::string& text) {
  if (g_holdNotes) {
    g_heldNotes += text + "\n";
    return;
  }
  std::fprintf(stderr, "%s\n", text.c_str());
}

void HoldStartupNotes() { g_holdNotes = true; }

void ReleaseStartupNotes() {
  g_holdNotes = false;
  std::fputs(g_heldNotes.c_str(), stderr);
  g_heldNotes.clear();
}

}  // namespace zelb
