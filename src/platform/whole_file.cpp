/*
 * Reads a file into a string in one piece, and writes one through ReplacementFile, whose calls go
 * Open, Append, Commit. Open creates the hidden sibling, Append writes into it, and Commit syncs
 * it and moves it over the target. The destructor deletes the sibling, if one was made, unless
 * Commit succeeded.
 */
#include "platform/whole_file.h"

#include <algorithm>
#include <vector>

#include "platform/errors.h"

namespace zelb {

bool ReadWholeFile(const std::u16string& path, std::string* bytes) {
  UniqueFile file(FileOpen(path, ACCESS_READ, SHARE_READ | SHARE_WRITE, FileDisposition::OpenExisting));
  uint64_t size = 0;
  if (!file || !FileSize(file.get(), &size)) {
    return false;
  }
  // Sizes past 32 bits are refused before any resize allocates room for them.
  if (size > UINT32_MAX) {
    SetLastError(ERROR_FILE_TOO_LARGE);
    return false;
  }
  // Read in place: a big file is held once, not once more for a copy.
  bytes->resize(size);
  size_t got = 0;
  if (!FileReadInto(file.get(), bytes->data(), bytes->size(), &got)) return false;
  // The file stays open to writers, so a read shorter than the size shrinks the string to what
  // came.
  bytes->resize(got);
  return true;
}

ReplacementFile::~ReplacementFile() {
  if (committed_ || hidden_.empty()) return;
  // Keeps the failure's error as the last error across the close and the delete.
  const WinError error = GetLastError();
  file_.reset();
  DeletePath(hidden_);
  SetLastError(error);
}

bool ReplacementFile::Open(const std::u16string& target) {
  target_ = target;
  const std::u16string hidden = HiddenSiblingPath(ResolvedPath(target), u".new");
  file_.reset(FileOpen(hidden, ACCESS_WRITE, SHARE_NONE, FileDisposition::CreateAlways));
  if (!file_) return false;
  // Set only once the file exists, so a failed Open leaves the destructor nothing to delete.
  hidden_ = hidden;
  return true;
}

bool ReplacementFile::Append(std::string_view bytes) {
  // FileWrite takes 32-bit counts: large pieces go in parts.
  constexpr size_t kPart = size_t{1} << 30;
  for (size_t at = 0; at < bytes.size(); at += kPart) {
    // A 1.5 GiB piece goes as 1 GiB, then 0.5 GiB; kPart itself fits in 32 bits.
    const auto n = static_cast<uint32_t>(std::min(kPart, bytes.size() - at));
    uint32_t done = 0;
    if (!FileWrite(file_.get(), bytes.data() + at, n, &done)) return false;
    if (done != n) {
      SetLastError(ERROR_DISK_FULL);
      return false;
    }
  }
  return true;
}

bool ReplacementFile::Commit() {
  if (!FileSyncData(file_.get()) || !FileReplacePath(file_.get(), target_)) return false;
  committed_ = true;
  return true;
}

bool WriteWholeFile(const std::u16string& path, std::string_view bytes) {
  ReplacementFile file;
  return file.Open(path) && file.Append(bytes) && file.Commit();
}

}  // namespace zelb
