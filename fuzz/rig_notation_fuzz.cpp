// What the radio reports (a frequency, a mode name from the rig's server) becomes FREQ and MODE
// texts: whatever it reports, the text fits its record field (7 and 3 bytes of ASCII) and the
// same report always gives the same text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "rig/rig_notation.h"

namespace {

bool Fits(const std::u16string& text, size_t width) {
  if (text.size() > width) return false;
  for (char16_t ch : text) {
    if (ch < 0x20 || ch > 0x7E) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int64_t hertz = 0;
  const size_t taken = size < sizeof hertz ? size : sizeof hertz;
  std::memcpy(&hertz, data, taken);
  // Often a frequency near the bands rather than anywhere in 64 bits.
  if (taken > 0 && (data[0] & 1) != 0) hertz = (hertz & 0x3FFFFFFFF) % 6000000000;
  const std::string_view mode(reinterpret_cast<const char*>(data) + taken, size - taken);

  const std::u16string freq = zelb::FreqTextOfHertz(hertz);
  const std::u16string modeText = zelb::ModeTextOfRigMode(mode);
  if (!Fits(freq, 7) || !Fits(modeText, 3)) __builtin_trap();
  if (freq != zelb::FreqTextOfHertz(hertz) || modeText != zelb::ModeTextOfRigMode(mode)) __builtin_trap();
  return 0;
}
