// Building a JAALL directory (jaall_format.h) from a list of stations, and reading such a list
// from text. Pure: the caller writes the bytes to a file.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "refdata/jaall_format.h"

namespace zelb {

struct JaallStation {
  std::string call;  // capitals and digits, 1 to 6 characters
  std::string name;  // Shift-JIS, up to 14 bytes
  std::string code;  // JCC/JCG code text, see EncodeJaallCode; may be empty
};

// Empty when the station can be written so that a look-up gives it back; the reason otherwise.
std::string CheckJaallStation(const JaallStation& station);

// The whole directory file. Every station must pass CheckJaallStation and no call may come
// twice (the later one could never be found).
std::string BuildJaallDirectory(std::span<const JaallStation> stations, uint32_t fileKey);

// A text list, one station a line: call, name, code, separated by commas or tabs. UTF-8 (a BOM
// allowed) or Shift-JIS; blank lines and lines starting with '#' are skipped.
struct JaallList {
  std::vector<JaallStation> stations;
  uint32_t badLine = 0;  // 1-based; 0 when the list is good
  std::string reason;    // why that line is refused (UTF-8)
};
JaallList ParseJaallList(std::string_view bytes);

}  // namespace zelb
