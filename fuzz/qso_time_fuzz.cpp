// DATE and TIME are what the operator typed: whatever they hold, a zone switch either refuses
// them or gives a real date and time that switches back to what was typed, and the zone
// letter is always set on four characters.
#include <cstddef>
#include <cstdint>
#include <string>

#include "entry/qso_time.h"

namespace {

bool Digits(const std::u16string& text, size_t count) {
  if (text.size() < count) return false;
  for (size_t i = 0; i < count; ++i) {
    if (text[i] < u'0' || text[i] > u'9') return false;
  }
  return true;
}

// Up to 12 UTF-16 units from the input, mostly digits and zone letters so that real dates
// come up often.
std::u16string Text(const uint8_t* data, size_t size, size_t* at) {
  static constexpr char16_t kCommon[] = u"0123456789JU .";
  std::u16string text;
  const size_t length = *at < size ? data[(*at)++] % 13 : 0;
  for (size_t i = 0; i < length && *at < size; ++i) {
    const uint8_t byte = data[(*at)++];
    text.push_back(byte < 0xC0 ? kCommon[byte % 14] : static_cast<char16_t>(byte << 8 | (*at < size ? data[(*at)++] : 0)));
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zelb;
  size_t at = 0;
  const std::u16string date = Text(data, size, &at);
  const std::u16string time = Text(data, size, &at);

  const std::u16string marked = TimeWithZoneLetter(time, kZoneUtc);
  if (marked.size() != 5 || marked[4] != kZoneUtc) __builtin_trap();
  IsDxCall(date);

  const auto toggled = ToggledTimeZone(date, time);
  if (!toggled) return 0;
  if (toggled->date.size() != 6 || !Digits(toggled->date, 6) || toggled->time.size() != 5 || !Digits(toggled->time, 4)) {
    __builtin_trap();
  }
  const char16_t typedZone = time.size() > 4 ? time[4] : u' ';
  if (toggled->time[4] != (typedZone == kZoneUtc ? kZoneJapan : kZoneUtc)) __builtin_trap();
  const auto back = ToggledTimeZone(toggled->date, toggled->time);
  if (!back || back->date != date.substr(0, 6) || back->time.substr(0, 4) != time.substr(0, 4)) __builtin_trap();
  return 0;
}
