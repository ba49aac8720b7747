// Files read or written whole: lists, directories and exports that a program makes in one go.
#pragma once
#include <string>
#include <string_view>

namespace zelb {

// The file's bytes; false with the last error set.
bool ReadWholeFile(const std::u16string& path, std::string* bytes);
// Writes the bytes to a hidden file beside `path`, syncs them and moves that file over `path`:
// a full disk, a failure or a kill leaves the old file (or none) under the name, never a part
// of the new one. False with the last error set and the hidden file removed.
bool WriteWholeFile(const std::u16string& path, std::string_view bytes);

}  // namespace zelb
