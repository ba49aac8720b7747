// Opening and closing files, the share table, and the path helpers.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/file_internal.h"
#include "platform/unicode.h"

namespace zelb {
namespace {

// Every handle this process holds, for the Windows sharing rules.
std::mutex shareMutex;
std::vector<PlatformFile*> openFiles;

constexpr int64_t kSecondsFrom1601To1970 = 11644473600LL;

bool SharingConflicts(const PlatformFile& held, uint32_t access, uint32_t share) {
  return ((access & ACCESS_READ) && !(held.share & SHARE_READ)) ||
         ((access & ACCESS_WRITE) && !(held.share & SHARE_WRITE)) ||
         ((held.access & ACCESS_READ) && !(share & SHARE_READ)) ||
         ((held.access & ACCESS_WRITE) && !(share & SHARE_WRITE));
}

// Caller holds shareMutex.
bool AnyHandleOn(dev_t device, ino_t inode) {
  return std::any_of(openFiles.begin(), openFiles.end(), [&](const PlatformFile* f) {
    return f->device == device && f->inode == inode;
  });
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringAsciiCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return i == a.size() && b[i] == '\0';
}

// Files carried over from the handheld keep the case the user gave them ("backup.txt" for the
// default "BACKUP.TXT"). When the exact name is missing, a single entry of the folder that
// differs only in ASCII case stands in for it; two or more candidates are ambiguous and none
// is taken.
bool FindCaseVariant(const std::string& nativePath, std::string* found) {
  const size_t slash = nativePath.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : nativePath.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? nativePath : nativePath.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return false;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  int matches = 0;
  std::string match;
  while (const dirent* entry = readdir(dir)) {
    if (EqualsIgnoringAsciiCase(name, entry->d_name)) {
      ++matches;
      match = entry->d_name;
    }
  }
  closedir(dir);
  if (matches != 1) return false;
  *found = (slash == std::string::npos ? std::string() : folder) + match;
  return true;
}

// The status of the file a path leads to, taking the case variant as an open of an existing
// file would.
bool StatAsOpened(const std::string& nativePath, struct stat* st) {
  if (::stat(nativePath.c_str(), st) == 0) return true;
  std::string variant;
  return errno == ENOENT && FindCaseVariant(nativePath, &variant) && ::stat(variant.c_str(), st) == 0;
}

// "/logs/../logs/./X" as "/logs/X": the folder resolved, symbolic links and all; the name as
// given. A folder that is missing too is only made absolute.
std::string AbsoluteSpelling(const std::string& nativePath) {
  const size_t slash = nativePath.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : nativePath.substr(0, slash);
  const std::string name = slash == std::string::npos ? nativePath : nativePath.substr(slash + 1);
  char* resolved = ::realpath(folder.c_str(), nullptr);
  if (resolved == nullptr) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(nativePath, error);
    return error ? nativePath : absolute.lexically_normal().string();
  }
  std::string spelling(resolved);
  std::free(resolved);
  if (spelling.empty() || spelling.back() != '/') spelling += '/';
  return spelling + name;
}

int OpenNative(const std::string& path, int flags) {
  int fd;
  do {
    // Non-blocking, so that a FIFO under a file's name cannot hang the open; FileOpen refuses
    // anything but a regular file and then clears the flag.
    fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

PlatformFile* Fail(WinError error) {
  SetLastError(error);
  return nullptr;
}

// Share modes between processes: each handle holds read locks (open file description locks,
// so that every open is its own owner, in this process or another) on marker bytes far past
// any real data: one per access it has, one per access it does not share. An open conflicts
// when another handle holds a marker that its access or its share mode runs into. The markers
// are set before they are checked, so two opens racing each other both see the other and
// both fail (the callers retry) rather than both getting in.
constexpr off_t kShareMarkers = 0x7FFFFFFF00000000LL;
enum ShareMarker : off_t { HAS_READ = 0, HAS_WRITE = 1, DENIES_READ = 2, DENIES_WRITE = 3 };

struct flock MarkerLock(short type, off_t marker) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = kShareMarkers + marker;
  lock.l_len = 1;
  return lock;
}

// True when a handle of another open holds the marker.
bool MarkerHeld(int fd, off_t marker) {
  struct flock lock = MarkerLock(F_WRLCK, marker);
  return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

bool SetMarker(int fd, off_t marker) {
  struct flock lock = MarkerLock(F_RDLCK, marker);
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// ERROR_SUCCESS, or ERROR_SHARING_VIOLATION when a handle of another open (in any process)
// conflicts. A file system without locks leaves the sharing rules to this process's table.
WinError ClaimShareMarkers(int fd, uint32_t access, uint32_t share) {
  const bool mine[] = {(access & ACCESS_READ) != 0, (access & ACCESS_WRITE) != 0,
                       !(share & SHARE_READ), !(share & SHARE_WRITE)};
  for (off_t marker = HAS_READ; marker <= DENIES_WRITE; ++marker) {
    if (mine[marker] && !SetMarker(fd, marker)) {
      if (errno == EINVAL || errno == ENOLCK || errno == EOPNOTSUPP) return ERROR_SUCCESS;
      return WinErrorFromErrno(errno);
    }
  }
  const bool conflicts = (mine[HAS_READ] && MarkerHeld(fd, DENIES_READ)) ||
                         (mine[HAS_WRITE] && MarkerHeld(fd, DENIES_WRITE)) ||
                         (mine[DENIES_READ] && MarkerHeld(fd, HAS_READ)) ||
                         (mine[DENIES_WRITE] && MarkerHeld(fd, HAS_WRITE));
  return conflicts ? ERROR_SHARING_VIOLATION : ERROR_SUCCESS;
}

}  // namespace

bool HeldByAnyOpen(const std::string& nativePath) {
  const int fd = OpenNative(nativePath, O_RDONLY);
  if (fd < 0) return false;
  bool held = false;
  for (off_t marker = HAS_READ; marker <= DENIES_WRITE && !held; ++marker) {
    held = MarkerHeld(fd, marker);
  }
  ::close(fd);
  return held;
}

namespace {

std::string FolderOf(const std::string& nativePath) {
  const size_t slash = nativePath.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : nativePath.substr(0, slash);
}

bool SyncFolderOf(const std::string& nativePath) {
  const std::string folder = FolderOf(nativePath);
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) {
    SetLastError(OpenErrorFromErrno(errno, folder));
    return false;
  }
  const bool synced = ::fsync(dirFd) == 0 || errno == EINVAL;  // a file system that cannot sync folders
  if (!synced) SetLastError(WinErrorFromErrno(errno));
  ::close(dirFd);
  return synced;
}

}  // namespace

std::string NativePath(const std::u16string& path) {
  const size_t end = path.find(u'\0');
  return EncodeUtf8Escaped(std::u16string_view(path).substr(0, end));
}

WinError OpenErrorFromErrno(int err, const std::string& nativePath) {
  if (err != ENOENT) return WinErrorFromErrno(err);
  const size_t slash = nativePath.rfind('/');
  if (slash == std::string::npos || slash == 0) return ERROR_FILE_NOT_FOUND;
  struct stat st {};
  const std::string folder = nativePath.substr(0, slash);
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
  return ERROR_FILE_NOT_FOUND;
}

uint64_t FileTimeFromTimespec(const struct timespec& ts) {
  const int64_t seconds = static_cast<int64_t>(ts.tv_sec) + kSecondsFrom1601To1970;
  if (seconds < 0) return 0;
  return static_cast<uint64_t>(seconds) * 10000000ULL + static_cast<uint64_t>(ts.tv_nsec) / 100;
}

struct timespec TimespecFromFileTime(uint64_t fileTime) {
  struct timespec ts {};
  ts.tv_sec = static_cast<time_t>(static_cast<int64_t>(fileTime / 10000000ULL) -
                                  kSecondsFrom1601To1970);
  ts.tv_nsec = static_cast<long>(fileTime % 10000000ULL) * 100L;
  return ts;
}

PlatformFile* FileOpen(const std::u16string& path, uint32_t access, uint32_t share,
                       FileDisposition disposition) {
  if ((access & ~uint32_t{ACCESS_READ_WRITE}) || (share & ~uint32_t{SHARE_READ_WRITE})) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  std::string native = NativePath(path);
  if (native.empty()) return Fail(ERROR_PATH_NOT_FOUND);

  // Emptying a file is a write, whatever access the caller asked for.
  const bool truncates = disposition == FileDisposition::CreateAlways;
  const uint32_t effectiveAccess = truncates ? (access | ACCESS_WRITE) : access;
  WinError injected = ERROR_SUCCESS;
  if (TakeFileFault(FileOp::Open, path, 0, effectiveAccess, nullptr, &injected)) return Fail(injected);
  // Write-only handles are opened read-write where the permissions allow: the share markers
  // are read locks, which need a readable descriptor. The handle's own access still rules.
  int flags = (effectiveAccess & ACCESS_WRITE) ? O_RDWR : O_RDONLY;

  std::lock_guard<std::mutex> guard(shareMutex);
  if (!PowerCutOpen(native, disposition)) return Fail(ERROR_NOT_READY);
  int fd = -1;
  bool existed = true;
  switch (disposition) {
    case FileDisposition::CreateNew:
      fd = OpenNative(native, flags | O_CREAT | O_EXCL);
      existed = false;
      break;
    case FileDisposition::CreateAlways:
      fd = OpenNative(native, flags | O_CREAT | O_EXCL);
      if (fd >= 0) {
        existed = false;
      } else if (errno == EEXIST) {
        fd = OpenNative(native, flags);
      }
      break;
    case FileDisposition::OpenExisting:
    case FileDisposition::OpenAlways: {
      fd = OpenNative(native, flags);
      if (fd < 0 && errno == ENOENT) {
        std::string variant;
        if (FindCaseVariant(native, &variant)) {
          native = variant;
          fd = OpenNative(native, flags);
        } else if (disposition == FileDisposition::OpenAlways) {
          fd = OpenNative(native, flags | O_CREAT | O_EXCL);
          if (fd >= 0) {
            existed = false;
          } else if (errno == EEXIST) {
            fd = OpenNative(native, flags);
          }
        }
      }
      break;
    }
  }
  if (fd < 0 && errno == EACCES && effectiveAccess == ACCESS_WRITE &&
      disposition != FileDisposition::CreateNew) {
    flags = O_WRONLY;  // a file we may write but not read: no markers, this process's rules only
    fd = OpenNative(native, flags);
  }
  if (fd < 0) return Fail(OpenErrorFromErrno(errno, native));

  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return Fail(WinErrorFromErrno(err));
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return Fail(ERROR_ACCESS_DENIED);
  }
  // A FIFO, a device or a socket under a log's or an index's name is no file of ours: reads
  // would block or never end, and positions mean nothing.
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return Fail(ERROR_BAD_FILE_TYPE);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  for (const PlatformFile* held : openFiles) {
    if (held->device == st.st_dev && held->inode == st.st_ino &&
        SharingConflicts(*held, effectiveAccess, share)) {
      ::close(fd);
      return Fail(ERROR_SHARING_VIOLATION);
    }
  }
  if ((flags & O_ACCMODE) != O_WRONLY) {
    const WinError shared = ClaimShareMarkers(fd, effectiveAccess, share);
    if (shared != ERROR_SUCCESS) {
      ::close(fd);
      return Fail(shared);
    }
  }
  if (truncates && existed && !PowerCutSetEnd(fd, st.st_dev, st.st_ino, native, 0)) {
    ::close(fd);
    return Fail(ERROR_NOT_READY);
  }
  if (truncates && existed && ::ftruncate(fd, 0) != 0) {
    const int err = errno;
    ::close(fd);
    return Fail(WinErrorFromErrno(err));
  }

  auto* file = new PlatformFile;
  file->fd = fd;
  file->access = access;
  file->share = share;
  file->device = st.st_dev;
  file->inode = st.st_ino;
  file->path = path;
  file->native = native;
  openFiles.push_back(file);
  if (!existed) PowerCutCreated(file);
  // As on Windows, a successful open of a file that was already there says so.
  const bool reportsExisting = existed && (disposition == FileDisposition::CreateAlways ||
                                           disposition == FileDisposition::OpenAlways);
  SetLastError(reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return file;
}

void FileClose(PlatformFile* file) {
  if (!file) return;
  {
    std::lock_guard<std::mutex> guard(shareMutex);
    openFiles.erase(std::remove(openFiles.begin(), openFiles.end(), file), openFiles.end());
  }
  UnmapView(file);
  ::close(file->fd);
  delete file;
}

bool SyncFolderHolding(const std::u16string& path) {
  WinError injected = ERROR_SUCCESS;
  if (TakeFileFault(FileOp::Flush, path, 0, 0, nullptr, &injected)) {
    SetLastError(injected);
    return false;
  }
  const std::string native = NativePath(path);
  if (!PowerCutFolderSync(FolderOf(native))) {
    SetLastError(ERROR_NOT_READY);
    return false;
  }
  return SyncFolderOf(native);
}

FileIdentity IdentityOf(const PlatformFile* file) {
  if (!file) return {};
  return {static_cast<uint64_t>(file->device), static_cast<uint64_t>(file->inode)};
}

bool FileHasWriteAccess(const PlatformFile* file) { return file != nullptr && (file->access & ACCESS_WRITE) != 0; }

std::u16string FileOpenedName(const PlatformFile* file) {
  return file ? PathFromUtf8(file->native) : std::u16string();
}

bool FileIsStillAtItsPath(PlatformFile* file) {
  if (!file) return false;
  struct stat st {};
  return ::stat(file->native.c_str(), &st) == 0 && st.st_dev == file->device &&
         st.st_ino == file->inode;
}

bool FileReplacePath(PlatformFile* file, const std::u16string& target) {
  if (!file) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  WinError injected = ERROR_SUCCESS;
  if (TakeFileFault(FileOp::Replace, file->path, 0, 0, nullptr, &injected)) {
    SetLastError(injected);
    return false;
  }
  const std::string native = NativePath(target);
  // Renamed over a symbolic link, the file would take the link's place and leave the file it
  // leads to as it was.
  const std::string destination = NativePath(ResolvedPath(target));
  struct stat st {};
  if (::stat(native.c_str(), &st) == 0) ::fchmod(file->fd, st.st_mode & 07777);
  std::lock_guard<std::mutex> guard(shareMutex);
  if (!PowerCutRename(file, destination)) {
    SetLastError(ERROR_NOT_READY);
    return false;
  }
  if (::rename(file->native.c_str(), destination.c_str()) != 0) {
    SetLastError(WinErrorFromErrno(errno));
    return false;
  }
  // Moved, but not lasting: a power cut now takes the move back.
  if (!PowerCutFolderSync(FolderOf(destination))) {
    SetLastError(ERROR_NOT_READY);
    return false;
  }
  (void)SyncFolderOf(destination);
  file->path = target;
  file->native = native;
  SetLastError(ERROR_SUCCESS);
  return true;
}

std::u16string HiddenSiblingPath(const std::u16string& path, std::u16string_view suffix) {
  const size_t slash = path.rfind(u'/');
  const size_t nameStart = slash == std::u16string::npos ? 0 : slash + 1;
  return path.substr(0, nameStart) + u"." + path.substr(nameStart) + std::u16string(suffix);
}

std::u16string ResolvedPath(const std::u16string& path) {
  char* resolved = ::realpath(NativePath(path).c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::u16string result = PathFromUtf8(resolved);
  std::free(resolved);
  return result;
}

bool PathsNameOneFile(const std::u16string& a, const std::u16string& b) {
  const std::string nativeA = NativePath(a);
  const std::string nativeB = NativePath(b);
  if (nativeA.empty() || nativeB.empty()) return false;
  struct stat statA {};
  struct stat statB {};
  const bool fileA = StatAsOpened(nativeA, &statA);
  const bool fileB = StatAsOpened(nativeB, &statB);
  if (fileA && fileB) return statA.st_dev == statB.st_dev && statA.st_ino == statB.st_ino;
  if (fileA || fileB) return false;
  return AbsoluteSpelling(nativeA) == AbsoluteSpelling(nativeB);
}

bool PathExists(const std::u16string& path) {
  struct stat st {};
  return ::stat(NativePath(path).c_str(), &st) == 0;
}

bool DeletePath(const std::u16string& path) {
  WinError injected = ERROR_SUCCESS;
  if (TakeFileFault(FileOp::Delete, path, 0, 0, nullptr, &injected)) {
    SetLastError(injected);
    return false;
  }
  const std::string native = NativePath(path);
  std::lock_guard<std::mutex> guard(shareMutex);
  struct stat st {};
  if (::lstat(native.c_str(), &st) != 0) {
    SetLastError(OpenErrorFromErrno(errno, native));
    return false;
  }
  // Windows refuses to delete a file that is open; callers rely on the same answer here.
  if (AnyHandleOn(st.st_dev, st.st_ino) || (S_ISREG(st.st_mode) && HeldByAnyOpen(native))) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return false;
  }
  if (!PowerCutDelete(native)) {
    SetLastError(ERROR_NOT_READY);
    return false;
  }
  if (::unlink(native.c_str()) != 0) {
    SetLastError(WinErrorFromErrno(errno));
    return false;
  }
  SetLastError(ERROR_SUCCESS);
  return true;
}

bool SetPathLastWriteTime(const std::u16string& path, uint64_t fileTime) {
  const std::string native = NativePath(path);
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1] = TimespecFromFileTime(fileTime);
  if (::utimensat(AT_FDCWD, native.c_str(), times, 0) != 0) {
    SetLastError(OpenErrorFromErrno(errno, native));
    return false;
  }
  return true;
}

bool PathLastWriteTime(const std::u16string& path, uint64_t* fileTime) {
  WinError injected = ERROR_SUCCESS;
  if (TakeFileFault(FileOp::LastWriteTime, path, 0, 0, nullptr, &injected)) {
    SetLastError(injected);
    return false;
  }
  const std::string native = NativePath(path);
  struct stat st {};
  if (::stat(native.c_str(), &st) != 0) {
    SetLastError(OpenErrorFromErrno(errno, native));
    return false;
  }
  *fileTime = FileTimeFromTimespec(st.st_mtim);
  return true;
}

std::string PathToUtf8(const std::u16string& path) { return EncodeUtf8Escaped(path); }
std::u16string PathFromUtf8(const std::string& path) { return DecodeUtf8Escaped(path); }

}  // namespace zelb
