// The Cabrillo section of a contest file is written by hand: any bytes must parse without
// fault, a failure must name a line of the file (or none), and what is accepted must make a
// log of printable ASCII lines that each end in CR LF.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cabrillo/cabrillo_header.h"
#include "cabrillo/cabrillo_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  zelb::CabrilloHeaderError error;
  const auto header = zelb::ParseCabrilloHeader(bytes, &error);
  if (!header) {
    const auto lines = std::count(bytes.begin(), bytes.end(), '\n') + 1;
    if (error.line < 0 || error.line > lines) __builtin_trap();
    return 0;
  }
  if (header->callsign.empty()) __builtin_trap();
  const std::string text = zelb::FormatCabrilloLog(*header, {});
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos) __builtin_trap();
    for (size_t i = start; i < end; ++i) {
      if (text[i] < 0x20 || text[i] > 0x7E) __builtin_trap();
    }
    start = end + 2;
  }
  return 0;
}
