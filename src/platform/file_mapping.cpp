// Reads served from a read-only shared mapping of the file: a copy from memory instead of a
// system call. The shared page cache keeps the mapping coherent with writes through the
// descriptor, ours and other programs'. Only bytes the handle knows to be in the file are
// copied; a file cut short by another program is caught by the bus-error guard.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/file_internal.h"
#include "platform/guarded_copy.h"

namespace zelb {
namespace {

// Address space reserved past the end, so that a run of appends does not remap at each one.
constexpr uint64_t kRoomForAppends = 64 * 1024;

uint64_t PageBytes() {
  static const auto bytes = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
  return bytes;
}

// Maps the file for `known` bytes and room after them; false with errno set, the view empty.
bool MapView(PlatformFile* file, uint64_t known) {
  const uint64_t length = (known + kRoomForAppends + PageBytes() - 1) / PageBytes() * PageBytes();
  void* base = ::mmap(nullptr, static_cast<size_t>(length), PROT_READ, MAP_SHARED, file->fd, 0);
  if (base == MAP_FAILED) return false;
  file->view = FileView{static_cast<const unsigned char*>(base), length, known};
  return true;
}

bool Fail(WinError error) {
  SetLastError(error);
  return false;
}

}  // namespace

void UnmapView(PlatformFile* file) {
  if (file->view.base != nullptr) {
    ::munmap(const_cast<unsigned char*>(file->view.base), static_cast<size_t>(file->view.length));
  }
  file->view = FileView{};
}

bool FileMapForReads(PlatformFile* file) {
  if (!file) return Fail(ERROR_INVALID_HANDLE);
  UnmapView(file);
  WinError injected = ERROR_SUCCESS;
  if (TakeFileFault(FileOp::Map, file->path, 0, 0, nullptr, &injected)) return Fail(injected);
  if (!(file->access & ACCESS_READ)) return Fail(ERROR_ACCESS_DENIED);
  struct stat st {};
  if (::fstat(file->fd, &st) != 0) return Fail(WinErrorFromErrno(errno));
  if (!InstallBusErrorGuard()) return Fail(ERROR_GEN_FAILURE);
  if (!MapView(file, static_cast<uint64_t>(st.st_size))) return Fail(WinErrorFromErrno(errno));
  return true;
}

bool ReadFromView(PlatformFile* file, uint64_t offset, void* buffer, uint32_t n) {
  const FileView& view = file->view;
  if (view.base == nullptr || offset > view.known || n > view.known - offset) return false;
  if (GuardedCopy(buffer, view.base + offset, n)) return true;
  // The file is shorter than we knew: what is left of it is asked for again.
  struct stat st {};
  if (::fstat(file->fd, &st) == 0) {
    NoteFileSize(file, static_cast<uint64_t>(st.st_size));
  } else {
    UnmapView(file);
  }
  return false;
}

void NoteFileSize(PlatformFile* file, uint64_t size) {
  if (file->view.base != nullptr) file->view.known = std::min(size, file->view.length);
}

void NoteWrittenUpTo(PlatformFile* file, uint64_t end) {
  FileView& view = file->view;
  if (view.base == nullptr || end <= view.known) return;
  if (end <= view.length) {
    view.known = end;
    return;
  }
  UnmapView(file);
  MapView(file, end);  // when that fails, the reads go through the descriptor
}

}  // namespace zelb
