// Shared between the file sources: the handle record and the failure seam's hook.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "platform/files.h"

namespace zelb {

struct PlatformFile {
  int fd = -1;
  // The file pointer is kept here, not in the descriptor: every read and write is then one
  // positioned call, never a seek before it.
  uint64_t position = 0;
  uint32_t access = 0;
  uint32_t share = 0;
  dev_t device = 0;
  ino_t inode = 0;
  std::u16string path;  // as the caller named it; faults match against it
  std::string native;   // the name it was opened by (a case variant of path, perhaps)
};

// True when any open handle, in this process or another, holds the file.
bool HeldByAnyOpen(const std::string& nativePath);

// Asks the failure seam about one call. True when an injected fault fires: *error is the code
// to fail with, and for writes *allowed is how many of the n bytes at `position` still land.
bool TakeFileFault(FileOp op, const std::u16string& path, uint64_t position, uint32_t n,
                   uint32_t* allowed, WinError* error);

// The native form of a caller's path: UTF-8, cut at the first NUL as the handheld's API did.
std::string NativePath(const std::u16string& path);
// Refines ENOENT: a missing folder on the way is "path not found", as Windows tells them apart.
WinError OpenErrorFromErrno(int err, const std::string& nativePath);

// 100-ns units since 1601 and back.
uint64_t FileTimeFromTimespec(const struct timespec& ts);
struct timespec TimespecFromFileTime(uint64_t fileTime);

}  // namespace zelb
