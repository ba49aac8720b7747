// The power-cut seam: what a run changed and did not sync, and the disk as a cut leaves it.
// A file is known by its inode, so that it keeps its history across renames; its content at
// the last sync is copied at its first change after that sync.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_internal.h"

namespace zelb {
namespace {

struct Change {
  bool setEnd = false;  // a set-end to `offset`; else `bytes` written at `offset`
  uint64_t offset = 0;
  std::string bytes;
  uint64_t sequence = 0;
};

struct TrackedFile {
  std::string path;    // where the file is now
  std::string synced;  // its content at the last sync
  struct timespec syncedTime {};
  std::vector<Change> changes;  // since then, in order
};

enum class EntryChange { Create, Rename, Delete };
struct FolderChange {
  EntryChange kind = EntryChange::Create;
  std::string folder;  // its sync makes the change last
  std::string from;    // Rename: the old name
  std::string to;      // the name created, renamed to or deleted
  // The file a rename replaced or a delete removed, as the cut leaves it.
  bool restores = false;
  std::string bytes;
  struct timespec time {};
  mode_t mode = 0600;
};

using InodeKey = std::pair<dev_t, ino_t>;

// A file's last-write time and size as the disk holds them, kept from its first change in the
// run until a sync writes them.
struct DiskTimes {
  std::string path;
  struct timespec time {};
  uint64_t size = 0;
};

std::mutex cutMutex;
std::atomic<bool> running{false};
PowerCutPlan plan;
std::string folderPrefix;
uint64_t steps = 0;
uint64_t sequence = 0;
bool cut = false;
std::map<InodeKey, TrackedFile> files;
std::vector<FolderChange> folderChanges;
std::map<InodeKey, DiskTimes> diskTimes;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool Tracked(const std::string& native) {
  return native.compare(0, folderPrefix.size(), folderPrefix) == 0;
}

// One step of the run; false when the power is off by now. Caller holds cutMutex.
bool Step() {
  if (cut) return false;
  ++steps;
  if (plan.cutAt != 0 && steps >= plan.cutAt) cut = true;
  return !cut;
}

bool ReadAll(int fd, std::string* bytes) {
  bytes->clear();
  char chunk[65536];
  for (off_t at = 0;;) {
    const ssize_t r = ::pread(fd, chunk, sizeof chunk, at);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return r == 0;
    bytes->append(chunk, static_cast<size_t>(r));
    at += r;
  }
}

// The file's record, its synced content copied when this is its first change since a sync.
TrackedFile& Track(int fd, dev_t device, ino_t inode, const std::string& native) {
  const InodeKey key{device, inode};
  auto found = files.find(key);
  if (found != files.end()) return found->second;
  TrackedFile& tracked = files[key];
  tracked.path = native;
  ReadAll(fd, &tracked.synced);
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    tracked.syncedTime = st.st_mtim;
    if (diskTimes.count(key) == 0) diskTimes[key] = DiskTimes{native, st.st_mtim, static_cast<uint64_t>(st.st_size)};
  }
  return tracked;
}

// The last unsynced write of the run, which the tearing variant cuts short.
const Change* LastWrite() {
  const Change* last = nullptr;
  for (const auto& [key, tracked] : files) {
    for (const Change& change : tracked.changes) {
      if (!change.setEnd && (last == nullptr || change.sequence > last->sequence)) last = &change;
    }
  }
  return last;
}

// What the cut leaves of a file: its synced content, or that with its changes replayed (the
// last write of the run torn at `tornAt` bytes).
std::string AfterCut(const TrackedFile& tracked, const Change* torn, size_t tornAt) {
  std::string bytes = tracked.synced;
  if (plan.tear == PowerCutTear::None) return bytes;
  for (const Change& change : tracked.changes) {
    if (change.setEnd) {
      bytes.resize(change.offset, '\0');
      continue;
    }
    const size_t n = &change == torn ? tornAt : change.bytes.size();
    if (n == 0) continue;
    if (bytes.size() < change.offset + n) bytes.resize(change.offset + n, '\0');
    bytes.replace(change.offset, n, change.bytes, 0, n);
  }
  return bytes;
}

void WriteWhole(const std::string& path, const std::string& bytes, const struct timespec* time,
                mode_t mode) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return;
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;
    done += static_cast<size_t>(w);
  }
  if (time != nullptr) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, *time};
    ::futimens(fd, times);
  }
  ::close(fd);
}

// The file at `native` as the cut would leave it, for a rename or delete that removes it; its
// record goes, since its inode may be taken by a new file. Caller holds cutMutex.
void KeepRemoved(const std::string& native, FolderChange* change) {
  struct stat st {};
  if (::lstat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  change->restores = true;
  change->mode = st.st_mode & 07777;
  change->time = st.st_mtim;
  diskTimes.erase(InodeKey{st.st_dev, st.st_ino});
  const auto found = files.find(InodeKey{st.st_dev, st.st_ino});
  if (found != files.end()) {
    change->bytes = AfterCut(found->second, nullptr, 0);
    if (plan.tear == PowerCutTear::None) change->time = found->second.syncedTime;
    files.erase(found);
    return;
  }
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ReadAll(fd, &change->bytes);
    ::close(fd);
  }
}

}  // namespace

void StartPowerCutRun(const PowerCutPlan& newPlan) {
  std::lock_guard<std::mutex> guard(cutMutex);
  plan = newPlan;
  folderPrefix = NativePath(newPlan.folder);
  steps = 0;
  sequence = 0;
  cut = false;
  files.clear();
  folderChanges.clear();
  diskTimes.clear();
  running = true;
}

uint64_t PowerCutSteps() {
  std::lock_guard<std::mutex> guard(cutMutex);
  return steps;
}

bool PowerWentOff() {
  std::lock_guard<std::mutex> guard(cutMutex);
  return cut;
}

void ApplyPowerCut() {
  std::lock_guard<std::mutex> guard(cutMutex);
  if (!running) return;
  running = false;
  const Change* torn = plan.tear == PowerCutTear::LastWrite ? LastWrite() : nullptr;
  size_t tornAt = 0;
  if (torn != nullptr) {
    std::mt19937 random(plan.seed);
    tornAt = static_cast<size_t>(random() % torn->bytes.size());
  }
  for (const auto& [key, tracked] : files) {
    if (tracked.changes.empty()) continue;
    const std::string bytes = AfterCut(tracked, torn, tornAt);
    struct stat st {};
    if (::stat(tracked.path.c_str(), &st) != 0 || st.st_ino != key.second) continue;
    WriteWhole(tracked.path, bytes, plan.tear == PowerCutTear::None ? &tracked.syncedTime : nullptr,
               st.st_mode & 07777);
  }
  for (const auto& [key, times] : diskTimes) {
    struct stat st {};
    if (::stat(times.path.c_str(), &st) != 0 || st.st_ino != key.second) continue;
    const struct timespec both[2] = {{0, UTIME_OMIT}, times.time};
    ::utimensat(AT_FDCWD, times.path.c_str(), both, 0);
  }
  for (auto it = folderChanges.rbegin(); it != folderChanges.rend(); ++it) {
    switch (it->kind) {
      case EntryChange::Create:
        ::unlink(it->to.c_str());
        break;
      case EntryChange::Rename:
        ::rename(it->to.c_str(), it->from.c_str());
        if (it->restores) WriteWhole(it->to, it->bytes, &it->time, it->mode);
        break;
      case EntryChange::Delete:
        if (it->restores) WriteWhole(it->to, it->bytes, &it->time, it->mode);
        break;
    }
  }
  files.clear();
  folderChanges.clear();
  diskTimes.clear();
}

bool PowerCutWrite(const PlatformFile* file, uint64_t offset, const void* data, uint32_t n) {
  if (!running.load(std::memory_order_relaxed)) return true;
  std::lock_guard<std::mutex> guard(cutMutex);
  if (!running || !Tracked(file->native)) return true;
  if (!Step()) return false;
  TrackedFile& tracked = Track(file->fd, file->device, file->inode, file->native);
  tracked.changes.push_back(
      Change{false, offset, std::string(static_cast<const char*>(data), n), ++sequence});
  return true;
}

bool PowerCutSetEnd(int fd, dev_t device, ino_t inode, const std::string& native, uint64_t size) {
  if (!running.load(std::memory_order_relaxed)) return true;
  std::lock_guard<std::mutex> guard(cutMutex);
  if (!running || !Tracked(native)) return true;
  if (!Step()) return false;
  Track(fd, device, inode, native).changes.push_back(Change{true, size, {}, ++sequence});
  return true;
}

bool PowerCutSync(const PlatformFile* file, bool withTimes) {
  if (!running.load(std::memory_order_relaxed)) return true;
  std::lock_guard<std::mutex> guard(cutMutex);
  if (!running || !Tracked(file->native)) return true;
  if (!Step()) return false;
  const InodeKey key{file->device, file->inode};
  // What it holds now is what the disk holds: copied afresh at its next change.
  files.erase(key);
  const auto times = diskTimes.find(key);
  struct stat st {};
  if (times != diskTimes.end() &&
      (withTimes || (::fstat(file->fd, &st) == 0 && static_cast<uint64_t>(st.st_size) != times->second.size))) {
    diskTimes.erase(times);
  }
  return true;
}

bool PowerCutOpen(const std::string& native, FileDisposition disposition) {
  if (!running.load(std::memory_order_relaxed)) return true;
  std::lock_guard<std::mutex> guard(cutMutex);
  if (!running || !Tracked(native)) return true;
  struct stat st {};
  // Emptying a file that is there counts as its set-end.
  const bool changes = disposition == FileDisposition::CreateNew ||
                       (disposition != FileDisposition::OpenExisting && ::stat(native.c_str(), &st) != 0);
  return !changes || Step();
}

void PowerCutCreated(const PlatformFile* file) {
  if (!running.load(std::memory_order_relaxed)) return;
  std::lock_guard<std::mutex> guard(cutMutex);
  if (!running || !Tracked(file->native)) return;
  TrackedFile& tracked = files[InodeKey{file->device, file->inode}];
  tracked = TrackedFile{};
  tracked.path = file->native;
  struct stat st {};
  if (::fstat(file->fd, &st) == 0) tracked.syncedTime = st.st_mtim;
  FolderChange change;
  change.kind = EntryChange::Create;
  change.folder = FolderOf(file->native);
  change.to = file->native;
  folderChanges.push_back(std::move(change));
}

bool PowerCutRename(const PlatformFile* file, const std::string& target) {
  if (!running.load(std::memory_order_relaxed)) return true;
  std::lock_guard<std::mutex> guard(cutMutex);
  if (!running || !Tracked(target)) return true;
  if (!Step()) return false;
  FolderChange change;
  change.kind = EntryChange::Rename;
  change.folder = FolderOf(target);
  change.from = file->native;
  change.to = target;
  KeepRemoved(target, &change);
  folderChanges.push_back(std::move(change));
  const auto found = files.find(InodeKey{file->device, file->inode});
  if (found != files.end()) found->second.path = target;
  const auto times = diskTimes.find(InodeKey{file->device, file->inode});
  if (times != diskTimes.end()) times->second.path = target;
  return true;
}

bool PowerCutFolderSync(const std::string& folder) {
  if (!running.load(std::memory_order_relaxed)) return true;
  std::lock_guard<std::mutex> guard(cutMutex);
  if (!running || !Tracked(folder + "/")) return true;
  if (!Step()) return false;
  std::erase_if(folderChanges, [&](const FolderChange& change) { return change.folder == folder; });
  return true;
}

bool PowerCutDelete(const std::string& native) {
  if (!running.load(std::memory_order_relaxed)) return true;
  std::lock_guard<std::mutex> guard(cutMutex);
  if (!running || !Tracked(native)) return true;
  if (!Step()) return false;
  FolderChange change;
  change.kind = EntryChange::Delete;
  change.folder = FolderOf(native);
  change.to = native;
  KeepRemoved(native, &change);
  folderChanges.push_back(std::move(change));
  return true;
}

}  // namespace zelb
