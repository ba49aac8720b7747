#include "entry/qso_time.h"

#include <array>

#include "text/time_shift.h"

namespace zelb {
namespace {

constexpr size_t kDateLength = 6;   // YYMMDD
constexpr size_t kClockLength = 4;  // HHMM
constexpr size_t kTimeLength = 5;   // HHMM and the zone letter
constexpr size_t kShiftLength = kDateLength + kClockLength;  // YYMMDDHHMM, the shift's text

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
int Pair(std::u16string_view text, size_t at) { return 10 * (text[at] - u'0') + (text[at + 1] - u'0'); }

void AppendPair(std::u16string* text, int value) {
  text->push_back(static_cast<char16_t>(u'0' + value / 10 % 10));
  text->push_back(static_cast<char16_t>(u'0' + value % 10));
}

// Full-width letters and digits and small letters read as the ASCII capital or digit.
char16_t Folded(char16_t c) {
  if (c >= u'０' && c <= u'９') return static_cast<char16_t>(c - u'０' + u'0');
  if (c >= u'Ａ' && c <= u'Ｚ') return static_cast<char16_t>(c - u'Ａ' + u'A');
  if (c >= u'ａ' && c <= u'ｚ') return static_cast<char16_t>(c - u'ａ' + u'A');
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - u'a' + u'A');
  return c;
}

// YYMMDDHHMM makes a real moment: a day the month has (so a shift never writes day 32) and a
// time of day; the month table is never read with month 00.
bool IsShiftable(std::u16string_view text) {
  for (size_t i = 0; i < kShiftLength; ++i) {
    if (!IsDigit(text[i])) return false;
  }
  const int month = Pair(text, 2);
  const int day = Pair(text, 4);
  if (month < 1 || month > 12 || day < 1) return false;
  return day <= DaysInMonth(month, FullYear(Pair(text, 0))) && Pair(text, 6) <= 23 && Pair(text, 8) <= 59;
}

QsoDateTime Split(const std::array<char16_t, kShiftLength + 1>& shifted, char16_t letter) {
  const std::u16string_view text(shifted.data(), kShiftLength);
  QsoDateTime result{std::u16string(text.substr(0, kDateLength)), std::u16string(text.substr(kDateLength))};
  result.time.push_back(letter);
  return result;
}

}  // namespace

bool IsDxCall(std::u16string_view callField) {
  if (callField.empty()) return false;
  const char16_t first = Folded(callField.front());
  return first != u' ' && first != u'J' && first != u'7' && first != u'8';
}

QsoDateTime QsoDateTimeAt(const LocalTime& japanTime, bool dx) {
  std::u16string digits;
  for (const int value : {japanTime.year % 100, japanTime.month, japanTime.day, japanTime.hour, japanTime.minute}) {
    AppendPair(&digits, value);
  }
  std::array<char16_t, kShiftLength + 1> shifted{};
  if (dx) {
    ShiftJstToUtc(digits.c_str(), shifted.data());
  } else {
    digits.copy(shifted.data(), kShiftLength);
  }
  return Split(shifted, dx ? kZoneUtc : kZoneJapan);
}

std::optional<QsoDateTime> ToggledTimeZone(std::u16string_view date, std::u16string_view time) {
  // Without all six date characters the two texts would be read across each other.
  if (date.size() < kDateLength || time.size() < kClockLength) return std::nullopt;
  std::u16string text(date.substr(0, kDateLength));
  text += time.substr(0, kTimeLength);
  if (!IsShiftable(text)) return std::nullopt;
  const char16_t zone = text.size() > kShiftLength ? text[kShiftLength] : u' ';
  if (zone != kZoneJapan && zone != kZoneUtc && zone != u' ') return std::nullopt;
  std::array<char16_t, kShiftLength + 1> shifted{};
  if (zone == kZoneUtc) {
    ShiftUtcToJst(text.c_str(), shifted.data());
    return Split(shifted, kZoneJapan);
  }
  ShiftJstToUtc(text.c_str(), shifted.data());
  return Split(shifted, kZoneUtc);
}

std::u16string TimeWithZoneLetter(std::u16string_view time, char16_t letter) {
  std::u16string result(time.substr(0, kClockLength));
  for (char16_t& c : result) {
    if (!IsDigit(c)) c = u' ';
  }
  result.resize(kClockLength, u' ');
  result.push_back(letter);
  return result;
}

}  // namespace zelb
