// Files read or written whole: lists, directories and exports that a program makes in one go.
#pragma once
#include <string>
#include <string_view>

#include "platform/files.h"

namespace zelb {

// The file's bytes; false with the last error set.
bool ReadWholeFile(const std::u16string& path, std::string* bytes);

// A file that takes its target's name only once it is whole: written to a hidden file beside
// the target (beside the file a symbolic link leads to), synced and moved over the target. A
// full disk, a failure or a kill before Commit leaves the old file (or none) under the name,
// never a part of the new one; the hidden file goes with the object unless it was committed.
// Every call returns false with the last error set, after which only the destructor is left.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ~ReplacementFile();

  bool Open(const std::u16string& target);
  bool Append(std::string_view bytes);  // a short write is a full disk
  bool Commit();

 private:
  std::u16string target_;
  std::u16string hidden_;
  UniqueFile file_;
  bool committed_ = false;
};

// The whole file through a ReplacementFile.
bool WriteWholeFile(const std::u16string& path, std::string_view bytes);

}  // namespace zelb
