// Log records, master files and directories arrive as arbitrary bytes: decoding them must stay
// in bounds, and encoding the result must not fail.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  const int units = zelb::MultiByteToWide932(bytes, size, nullptr, 0);
  if (units <= 0) return 0;
  std::vector<char16_t> wide(static_cast<size_t>(units));
  if (zelb::MultiByteToWide932(bytes, size, wide.data(), wide.size()) != units) __builtin_trap();
  const int narrow = zelb::WideToMultiByte932(wide.data(), wide.size(), nullptr, 0);
  std::vector<char> back(static_cast<size_t>(narrow > 0 ? narrow : 1));
  if (narrow > 0 && zelb::WideToMultiByte932(wide.data(), wide.size(), back.data(), back.size()) != narrow) {
    __builtin_trap();
  }
  return 0;
}
