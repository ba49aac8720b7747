// The file a user hands to an import or an export (an ADIF file, a contest file), read whole.
#pragma once
#include <string>

namespace zelb {

// False after message 2 naming the file and the reason.
[[nodiscard]] bool ReadInputFile(const std::u16string& path, std::string* bytes);

}  // namespace zelb
