#include "platform/whole_file.h"

#include <algorithm>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"

namespace zelb {

bool ReadWholeFile(const std::u16string& path, std::string* bytes) {
  UniqueFile file(FileOpen(path, ACCESS_READ, SHARE_READ | SHARE_WRITE, FileDisposition::OpenExisting));
  uint64_t size = 0;
  if (!file || !FileSize(file.get(), &size)) {
    return false;
  }
  if (size > UINT32_MAX) {
    SetLastError(ERROR_FILE_TOO_LARGE);
    return false;
  }
  std::vector<char> read(size);
  if (!FileReadToSize(file.get(), &read)) {
    return false;
  }
  bytes->assign(read.begin(), read.end());
  return true;
}

bool WriteWholeFile(const std::u16string& path, std::string_view bytes) {
  const std::u16string temporary = HiddenSiblingPath(path, u".new");
  UniqueFile file(FileOpen(temporary, ACCESS_WRITE, SHARE_NONE, FileDisposition::CreateAlways));
  if (!file) {
    return false;
  }
  // FileWrite takes 32-bit counts: large exports go in pieces.
  constexpr size_t kPiece = size_t{1} << 30;
  bool written = true;
  for (size_t at = 0; written && at < bytes.size(); at += kPiece) {
    const auto n = static_cast<uint32_t>(std::min(kPiece, bytes.size() - at));
    uint32_t done = 0;
    written = FileWrite(file.get(), bytes.data() + at, n, &done);
    if (written && done != n) {
      SetLastError(ERROR_DISK_FULL);
      written = false;
    }
  }
  written = written && FileSyncData(file.get()) && FileReplacePath(file.get(), path);
  if (!written) {
    const uint32_t error = GetLastError();
    file.reset();
    DeletePath(temporary);
    SetLastError(error);
  }
  return written;
}

}  // namespace zelb
