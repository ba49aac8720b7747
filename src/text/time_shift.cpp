/*
 * Shifts a YYMMDDHHMM text by nine hours between Japan time and UTC, carrying into the day, month
 * and year as needed. Both directions first copy the text and check it through CopyAndCheck, so a
 * text that cannot be shifted comes out unchanged. Only the fields that change are rewritten.
 * Month and year rollovers go through FullYear and DaysInMonth, so February gets its leap-year
 * length.
 */
#include "text/time_shift.h"

namespace zelb {
namespace {

constexpr int kTextLength = 10;  // YYMMDDHHMM

// Positions of the two-digit fields in the shift text.
constexpr int kYear = 0;
constexpr int kMonth = 2;
constexpr int kDay = 4;
constexpr int kHour = 6;

// Reads two digits as a number; it is only used on text that CopyAndCheck found to be all digits.
int ReadPair(const char16_t* text, int at) { return 10 * (text[at] - u'0') + (text[at + 1] - u'0'); }

void WritePair(char16_t* text, int at, int value) {
  text[at] = static_cast<char16_t>(u'0' + value / 10);
  text[at + 1] = static_cast<char16_t>(u'0' + value % 10);
}

// Copies the text and tells whether it can be shifted: ten digits, month 01 to 12, day 01 to
// 31. Anything else stays an unchanged copy rather than turning into non-digits.
bool CopyAndCheck(const char16_t* input, char16_t* output) {
  bool digits = true;
  for (int i = 0; i < kTextLength; ++i) {
    output[i] = input[i];
    if (input[i] < u'0' || input[i] > u'9') digits = false;
  }
  output[kTextLength] = 0;
  if (!digits) return false;
  const int month = ReadPair(output, kMonth);
  const int day = ReadPair(output, kDay);
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

}  // namespace

int DaysInMonth(int month, int year) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  // Follows the Gregorian leap years: 2024 and 2000 give 29, while 1900 gives 28.
  if (month == 2 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) return 29;
  return kDays[month - 1];
}

// Two-digit years up to 60 are taken as 20xx and the rest as 19xx: 24 gives 2024, 61 gives 1961.
int FullYear(int twoDigitYear) { return twoDigitYear <= 60 ? 2000 + twoDigitYear : 1900 + twoDigitYear; }

void ShiftJstToUtc(const char16_t* input, char16_t* output) {
  if (!CopyAndCheck(input, output)) return;
  const int hour = ReadPair(output, kHour);
  if (hour >= 9) {
    WritePair(output, kHour, hour - 9);
    return;
  }
  // Hours 00 to 08 wrap to the previous day: "2403010830" becomes 23 o'clock on the last day of
  // February 2024, giving "2402292330".
  WritePair(output, kHour, hour + 15);
  const int day = ReadPair(output, kDay);
  if (day != 1) {
    WritePair(output, kDay, day - 1);
    return;
  }
  int year = FullYear(ReadPair(output, kYear));
  int month = ReadPair(output, kMonth);
  if (month == 1) {
    --year;
    WritePair(output, kYear, year % 100);
    month = 12;
  } else {
    --month;
  }
  WritePair(output, kMonth, month);
  WritePair(output, kDay, DaysInMonth(month, year));
}

void ShiftUtcToJst(const char16_t* input, char16_t* output) {
  if (!CopyAndCheck(input, output)) return;
  const int hour = ReadPair(output, kHour);
  if (hour < 15) {
    WritePair(output, kHour, hour + 9);
    return;
  }
  WritePair(output, kHour, hour - 15);
  int year = FullYear(ReadPair(output, kYear));
  int month = ReadPair(output, kMonth);
  const int day = ReadPair(output, kDay);
  // Only the last day of the month rolls over into the next month: "2312311600" becomes
  // "2401010100".
  if (day != DaysInMonth(month, year)) {
    WritePair(output, kDay, day + 1);
    return;
  }
  if (month == 12) {
    ++year;
    WritePair(output, kYear, year % 100);
    month = 1;
  } else {
    ++month;
  }
  WritePair(output, kMonth, month);
  WritePair(output, kDay, 1);
}

}  // namespace zelb
