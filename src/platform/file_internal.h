// Shared between the file sources: the handle record and the failure seam's hook.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "platform/files.h"

namespace zelb {

// A read-only shared mapping of a file, used for its reads (FileMapForReads). `known` bytes
// from the start are in the file as far as this handle knows; only those are ever touched, so
// the pages past the file's end that the mapping reserves for appends stay unread.
struct FileView {
  const unsigned char* base = nullptr;  // null while the handle reads through the descriptor
  uint64_t length = 0;                  // bytes mapped, at least `known`
  uint64_t known = 0;
};

struct PlatformFile {
  int fd = -1;
  // The file pointer is kept here, not in the descriptor: every read and write is then one
  // positioned call, never a seek before it.
  uint64_t position = 0;
  FileView view;
  uint32_t access = 0;
  uint32_t share = 0;
  dev_t device = 0;
  ino_t inode = 0;
  std::u16string path;  // as the caller named it; faults match against it
  std::string native;   // the name it was opened by (a case variant of path, perhaps)
};

// The mapping side of a handle (file_mapping.cpp).
// Copies [offset, offset + n) from the mapping when the handle knows those bytes to be in the
// file. False when they must come from the descriptor: no mapping, bytes past what is known,
// or a bus error because another program cut the file short (the end is then learnt anew).
bool ReadFromView(PlatformFile* file, uint64_t offset, void* buffer, uint32_t n);
// What the handle learns of the file's end: its size from a status query, or the end of a
// write of its own (which may grow the mapping).
void NoteFileSize(PlatformFile* file, uint64_t size);
void NoteWrittenUpTo(PlatformFile* file, uint64_t end);
void UnmapView(PlatformFile* file);

// True when any open handle, in this process or another, holds the file.
bool HeldByAnyOpen(const std::string& nativePath);

// Asks the failure seam about one call. True when an injected fault fires: *error is the code
// to fail with, and for writes *allowed is how many of the n bytes at `position` still land.
// For opens, n is the access asked for.
bool TakeFileFault(FileOp op, const std::u16string& path, uint64_t position, uint32_t n,
                   uint32_t* allowed, WinError* error);

// What TakeFileFault leaves in *error for a killing fault on a write with bytes still to land:
// the writer lands them, then calls EndAsKilled. Any other killing fault never returns.
inline constexpr WinError kKilledAfterWrite = 0xDEADDEAD;
[[noreturn]] void EndAsKilled();

// The power-cut seam (file_power_cut.cpp). Each is called before the change it names, counts
// one step for a file under the run's folder, and returns false once the power has gone (the
// call then fails with ERROR_NOT_READY, changing nothing). Without a run they do nothing.
bool PowerCutWrite(const PlatformFile* file, uint64_t offset, const void* data, uint32_t n);
bool PowerCutSetEnd(int fd, dev_t device, ino_t inode, const std::string& native, uint64_t size);
// `withTimes` for a full sync; a data sync leaves the last-write time on the disk as it was
// unless the size changed (the size is what a data sync must write with the data).
bool PowerCutSync(const PlatformFile* file, bool withTimes);
// An open that may create: a step only when nothing is at the path yet, or for CreateAlways.
bool PowerCutOpen(const std::string& native, FileDisposition disposition);
void PowerCutCreated(const PlatformFile* file);
// A rename over `target` (which may hold another file), then the sync of the target's folder.
bool PowerCutRename(const PlatformFile* file, const std::string& target);
bool PowerCutFolderSync(const std::string& folder);
bool PowerCutDelete(const std::string& native);

// The native form of a caller's path: UTF-8, cut at the first NUL as the handheld's API did.
std::string NativePath(const std::u16string& path);
// Refines ENOENT: a missing folder on the way is "path not found", as Windows tells them apart.
WinError OpenErrorFromErrno(int err, const std::string& nativePath);

// 100-ns units since 1601 and back.
uint64_t FileTimeFromTimespec(const struct timespec& ts);
struct timespec TimespecFromFileTime(uint64_t fileTime);

}  // namespace zelb
