// Log records, master files and directories arrive as arbitrary bytes: decoding them must stay
// in bounds, and encoding the result must not fail. Typed text is arbitrary UTF-16: the first
// unit FindUnencodable932 names is exactly where the encoder first writes a '?' not typed.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/codepage.h"

namespace {

void CheckUnencodable(const uint8_t* data, size_t size) {
  std::vector<char16_t> text(size / 2);
  if (!text.empty()) std::memcpy(text.data(), data, text.size() * 2);
  const size_t bad = zelb::FindUnencodable932(text.data(), text.size());
  if (bad > text.size()) __builtin_trap();
  // Before it, every '?' written was typed.
  size_t typed = 0;
  for (size_t i = 0; i < bad; ++i) typed += text[i] == u'?' ? 1 : 0;
  const int length = zelb::WideToMultiByte932(text.data(), bad, nullptr, 0);
  std::vector<char> narrow(static_cast<size_t>(length > 0 ? length : 1));
  if (length > 0 && zelb::WideToMultiByte932(text.data(), bad, narrow.data(), narrow.size()) != length) __builtin_trap();
  size_t written = 0;
  for (int i = 0; i < length; ++i) written += narrow[static_cast<size_t>(i)] == '?' ? 1 : 0;
  if (written != typed) __builtin_trap();
  // It itself is one '?'.
  if (bad < text.size()) {
    char one[2] = {};
    if (text[bad] == u'?' || zelb::WideToMultiByte932(text.data() + bad, 1, one, sizeof one) != 1 || one[0] != '?') {
      __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckUnencodable(data, size);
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
