// Reading, writing and positioning on an open handle: every read and write is one positioned
// call (pread, pwrite) at the handle's own file pointer or at the caller's offset.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/file_internal.h"

namespace zelb {
namespace {

bool Fail(WinError error) {
  SetLastError(error);
  return false;
}

bool Injected(FileOp op, const PlatformFile* file) {
  WinError error = ERROR_SUCCESS;
  if (!TakeFileFault(op, file->path, 0, 0, nullptr, &error)) return false;
  SetLastError(error);
  return true;
}

// Writes all n bytes at `offset` unless the system refuses; returns the count written, errno
// on a shortfall.
uint32_t WriteFully(int fd, uint64_t offset, const unsigned char* data, uint32_t n, int* err) {
  uint32_t written = 0;
  *err = 0;
  while (written < n) {
    const ssize_t r = ::pwrite(fd, data + written, n - written, static_cast<off_t>(offset + written));
    if (r < 0) {
      if (errno == EINTR) continue;
      *err = errno;
      break;
    }
    if (r == 0) {
      *err = ENOSPC;
      break;
    }
    written += static_cast<uint32_t>(r);
  }
  return written;
}

// The kernel stamps files with a coarse clock, so two writes in quick succession can leave the
// same time behind. Readers compare last-write times to spot a changed file, so every write must
// move the stamp forward.
void AdvanceLastWriteTime(int fd, uint64_t before) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || FileTimeFromTimespec(st.st_mtim) > before) return;
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1] = TimespecFromFileTime(std::max(FileTimeFromTimespec(now), before + 1));
  ::futimens(fd, times);
}

// Up to n bytes at `offset`: from the mapping when it holds them all, else from the descriptor
// until n or the end of the file. *total counts what was read, on failure too.
bool ReadSpan(PlatformFile* file, uint64_t offset, void* buffer, uint32_t n, uint32_t* total) {
  *total = 0;
  if (!file) return Fail(ERROR_INVALID_HANDLE);
  if (Injected(FileOp::Read, file)) return false;
  if (!(file->access & ACCESS_READ)) return Fail(ERROR_ACCESS_DENIED);
  auto* out = static_cast<unsigned char*>(buffer);
  if (ReadFromView(file, offset, out, n)) {
    *total = n;
    return true;
  }
  while (*total < n) {
    const ssize_t r = ::pread(file->fd, out + *total, n - *total, static_cast<off_t>(offset + *total));
    if (r < 0) {
      if (errno == EINTR) continue;
      return Fail(WinErrorFromErrno(errno));
    }
    if (r == 0) break;  // end of file: what was read so far is the answer
    *total += static_cast<uint32_t>(r);
  }
  return true;
}

// n bytes at `offset`; *written counts what reached the file, on failure too.
bool WriteSpan(PlatformFile* file, uint64_t offset, const void* buffer, uint32_t n, uint32_t* written) {
  *written = 0;
  if (!file) return Fail(ERROR_INVALID_HANDLE);
  uint32_t allowed = n;
  WinError injected = ERROR_SUCCESS;
  const bool faulted = TakeFileFault(FileOp::Write, file->path, offset, n, &allowed, &injected);
  if (faulted && allowed == 0) return Fail(injected);
  if (!(file->access & ACCESS_WRITE)) return Fail(ERROR_ACCESS_DENIED);
  const uint32_t toWrite = faulted ? std::min(allowed, n) : n;
  if (!PowerCutWrite(file, offset, buffer, toWrite)) return Fail(ERROR_NOT_READY);

  struct stat before {};
  ::fstat(file->fd, &before);
  int err = 0;
  *written = WriteFully(file->fd, offset, static_cast<const unsigned char*>(buffer), toWrite, &err);
  if (*written > 0) {
    AdvanceLastWriteTime(file->fd, FileTimeFromTimespec(before.st_mtim));
    NoteWrittenUpTo(file, offset + *written);
  }
  if (faulted && injected == kKilledAfterWrite) EndAsKilled();
  if (err != 0) return Fail(WinErrorFromErrno(err));
  if (faulted) return Fail(injected);
  return true;
}

}  // namespace

bool FileRead(PlatformFile* file, void* buffer, uint32_t n, uint32_t* done) {
  uint32_t total = 0;
  const bool read = ReadSpan(file, file ? file->position : 0, buffer, n, &total);
  if (file) file->position += total;
  if (done) *done = total;
  return read;
}

bool FileReadInto(PlatformFile* file, char* buffer, size_t size, size_t* got) {
  *got = 0;
  while (*got < size) {
    uint32_t done = 0;
    const size_t left = size - *got;
    const auto chunk = static_cast<uint32_t>(left < (1u << 30) ? left : (1u << 30));
    if (!FileRead(file, buffer + *got, chunk, &done)) return false;
    if (done == 0) break;
    *got += done;
  }
  return true;
}

bool FileReadToSize(PlatformFile* file, std::vector<char>* bytes) {
  size_t got = 0;
  if (!FileReadInto(file, bytes->data(), bytes->size(), &got)) return false;
  bytes->resize(got);
  return true;
}

bool FileReadAt(PlatformFile* file, uint64_t offset, void* buffer, uint32_t n, uint32_t* done) {
  uint32_t total = 0;
  const bool read = ReadSpan(file, offset, buffer, n, &total);
  if (done) *done = total;
  return read;
}

bool FileWrite(PlatformFile* file, const void* buffer, uint32_t n, uint32_t* done) {
  uint32_t written = 0;
  const bool wrote = WriteSpan(file, file ? file->position : 0, buffer, n, &written);
  if (file) file->position += written;
  if (done) *done = written;
  return wrote;
}

bool FileWriteAt(PlatformFile* file, uint64_t offset, const void* buffer, uint32_t n, uint32_t* done) {
  uint32_t written = 0;
  const bool wrote = WriteSpan(file, offset, buffer, n, &written);
  if (done) *done = written;
  return wrote;
}

bool FileSeek(PlatformFile* file, int64_t offset, SeekOrigin origin, uint64_t* position) {
  if (!file) return Fail(ERROR_INVALID_HANDLE);
  if (Injected(FileOp::Seek, file)) return false;
  int64_t base = 0;
  if (origin == SeekOrigin::Current) {
    base = static_cast<int64_t>(file->position);
  } else if (origin == SeekOrigin::End) {
    struct stat st {};
    if (::fstat(file->fd, &st) != 0) return Fail(WinErrorFromErrno(errno));
    NoteFileSize(file, static_cast<uint64_t>(st.st_size));
    base = st.st_size;
  }
  // Checked here so that the pointer stays where it was, as Windows leaves it.
  if (offset < -base) return Fail(ERROR_NEGATIVE_SEEK);
  if (offset > 0 && base > INT64_MAX - offset) return Fail(WinErrorFromErrno(EOVERFLOW));
  file->position = static_cast<uint64_t>(base + offset);
  if (position) *position = file->position;
  return true;
}

bool FileSetEnd(PlatformFile* file) {
  if (!file) return Fail(ERROR_INVALID_HANDLE);
  if (Injected(FileOp::SetEnd, file)) return false;
  if (!(file->access & ACCESS_WRITE)) return Fail(ERROR_ACCESS_DENIED);
  if (!PowerCutSetEnd(file->fd, file->device, file->inode, file->native, file->position)) {
    return Fail(ERROR_NOT_READY);
  }
  struct stat before {};
  const bool known = ::fstat(file->fd, &before) == 0;
  if (::ftruncate(file->fd, static_cast<off_t>(file->position)) != 0) {
    return Fail(WinErrorFromErrno(errno));
  }
  if (known && static_cast<uint64_t>(before.st_size) != file->position) {
    AdvanceLastWriteTime(file->fd, FileTimeFromTimespec(before.st_mtim));
  }
  NoteFileSize(file, file->position);
  return true;
}

bool FileSize(PlatformFile* file, uint64_t* size) {
  if (!file) return Fail(ERROR_INVALID_HANDLE);
  if (Injected(FileOp::Size, file)) return false;
  struct stat st {};
  if (::fstat(file->fd, &st) != 0) return Fail(WinErrorFromErrno(errno));
  *size = static_cast<uint64_t>(st.st_size);
  NoteFileSize(file, *size);
  return true;
}

bool FileLastWriteTime(PlatformFile* file, uint64_t* fileTime) {
  if (!file) return Fail(ERROR_INVALID_HANDLE);
  if (Injected(FileOp::LastWriteTime, file)) return false;
  struct stat st {};
  if (::fstat(file->fd, &st) != 0) return Fail(WinErrorFromErrno(errno));
  *fileTime = FileTimeFromTimespec(st.st_mtim);
  NoteFileSize(file, static_cast<uint64_t>(st.st_size));
  return true;
}

bool FileFlush(PlatformFile* file) {
  if (!file) return Fail(ERROR_INVALID_HANDLE);
  if (Injected(FileOp::Flush, file)) return false;
  if (!PowerCutSync(file, true)) return Fail(ERROR_NOT_READY);
  if (::fsync(file->fd) != 0) return Fail(WinErrorFromErrno(errno));
  return true;
}

bool FileSyncData(PlatformFile* file) {
  if (!file) return Fail(ERROR_INVALID_HANDLE);
  if (Injected(FileOp::Flush, file)) return false;
  if (!PowerCutSync(file, false)) return Fail(ERROR_NOT_READY);
  if (::fdatasync(file->fd) != 0) return Fail(WinErrorFromErrno(errno));
  return true;
}

void FileStartWriteback(PlatformFile* file) {
  if (!file) return;
#if defined(__linux__)
  (void)::sync_file_range(file->fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

}  // namespace zelb
