/*
 * Tests the shifts between Japan time and UTC on ten-character YYMMDDhhmm text. It covers fixed
 * cases across day, month, leap-day and century boundaries, and malformed text that must come out
 * as a plain copy. It also checks the month-length and two-digit-year helpers, and sweeps both
 * shifts against timegm and gmtime_r around every month boundary of the 1961 to 2060 window.
 */
#include "text/time_shift.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace zelb {
namespace {

std::u16string Shift(void (*shift)(const char16_t*, char16_t*), const std::u16string& input) {
  // Ten characters and a terminator fill output[0] to output[10]; output[11] is a guard that must
  // keep its '#'.
  char16_t output[12];
  output[11] = u'#';
  shift(input.c_str(), output);
  EXPECT_EQ(output[10], 0);
  EXPECT_EQ(output[11], u'#') << "wrote past the eleventh character";
  return output;
}

TEST(TimeShift, KnownShifts) {
  struct Case {
    void (*shift)(const char16_t*, char16_t*);
    const char16_t* input;
    const char16_t* output;
  };
  // Japan time is UTC+9, so 08:30 on 1 March 2004 becomes 23:30 on 29 February; "00" and "99" wrap
  // into each other because FullYear puts 00 in 2000 and 99 in 1999.
  const Case cases[] = {
      {ShiftJstToUtc, u"0403010830", u"0402292330"},  // leap year
      {ShiftJstToUtc, u"0003010100", u"0002291600"},  // divisible by 400
      {ShiftJstToUtc, u"0103010500", u"0102282000"},
      {ShiftJstToUtc, u"0501010000", u"0412311500"},
      {ShiftJstToUtc, u"9901010859", u"9812312359"},
      {ShiftJstToUtc, u"0001010000", u"9912311500"},  // across the century
      {ShiftJstToUtc, u"0407151200", u"0407150300"},
      {ShiftJstToUtc, u"0407150900", u"0407150000"},
      {ShiftJstToUtc, u"0405010859", u"0404302359"},
      {ShiftUtcToJst, u"0412311500", u"0501010000"},
      {ShiftUtcToJst, u"0402282300", u"0402290800"},
      {ShiftUtcToJst, u"0302282300", u"0303010800"},
      {ShiftUtcToJst, u"9912311500", u"0001010000"},
      {ShiftUtcToJst, u"0406301459", u"0406302359"},
      {ShiftUtcToJst, u"0404301500", u"0405010000"},
  };
  for (const Case& c : cases) EXPECT_EQ(Shift(c.shift, c.input), c.output);
}

TEST(TimeShift, UnshiftableTextStaysACopy) {
  // Month 00 once read before the month table; the others would write non-digits.
  const char16_t* inputs[] = {u"0400010100", u"0413010100", u"0499010100", u"0401000100",
                              u"0412320100", u"04010A0100", u"0401010 00"};
  for (const char16_t* input : inputs) {
    EXPECT_EQ(Shift(ShiftJstToUtc, input), input);
    EXPECT_EQ(Shift(ShiftUtcToJst, input), input);
  }
}

TEST(TimeShift, DaysInMonthAndFullYear) {
  EXPECT_EQ(DaysInMonth(2, 2004), 29);
  EXPECT_EQ(DaysInMonth(2, 2000), 29);
  EXPECT_EQ(DaysInMonth(2, 1900), 28);
  EXPECT_EQ(DaysInMonth(2, 2001), 28);
  EXPECT_EQ(DaysInMonth(4, 2004), 30);
  EXPECT_EQ(DaysInMonth(12, 2004), 31);
  EXPECT_EQ(DaysInMonth(0, 2004), 0);
  EXPECT_EQ(DaysInMonth(13, 2004), 0);
  EXPECT_EQ(DaysInMonth(-1, 2004), 0);
  // The two-digit window pivots between 60 and 61: years 00 to 60 fall in the 2000s, and 61 to 99
  // in the 1900s.
  EXPECT_EQ(FullYear(0), 2000);
  EXPECT_EQ(FullYear(60), 2060);
  EXPECT_EQ(FullYear(61), 1961);
  EXPECT_EQ(FullYear(99), 1999);
}

std::u16string Text(const std::tm& t) {
  char buffer[64];
  // tm_year counts from 1900 and tm_mon from 0, hence the % 100 and the + 1; only the ten digits
  // are copied, without the terminator.
  std::snprintf(buffer, sizeof buffer, "%02d%02d%02d%02d%02d", t.tm_year % 100, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min);
  return std::u16string(buffer, buffer + 10);
}

// Around every month's first day and its last two (so 28 February of a leap year too) in the
// two-digit window, both shifts agree with the C library's calendar.
TEST(TimeShift, AgreesWithTheCalendarAtEveryMonthBoundary) {
  for (int year = 1961; year <= 2060; ++year) {
    for (int month = 0; month < 12; ++month) {
      std::tm first{};
      first.tm_year = year - 1900;
      first.tm_mon = month;
      first.tm_mday = 1;
      // timegm reads the fields as UTC, so the machine's local time zone never enters.
      const time_t firstDay = timegm(&first);
      std::tm nextMonth = first;
      ++nextMonth.tm_mon;
      // timegm normalises month 12 into January of the next year; one day before that first day is
      // this month's last day.
      const time_t lastDay = timegm(&nextMonth) - 24 * 3600;
      for (const time_t day : {firstDay, lastDay - 24 * 3600, lastDay}) {
        // Steps of 59 minutes give 25 times a day, from 00:00 to 23:36, with a different minute in
        // each hour.
        for (int minute = 0; minute < 24 * 60; minute += 59) {
          const time_t moment = day + minute * 60;
          std::tm now{};
          std::tm earlier{};
          std::tm later{};
          gmtime_r(&moment, &now);
          const time_t before = moment - 9 * 3600;
          const time_t after = moment + 9 * 3600;
          gmtime_r(&before, &earlier);
          gmtime_r(&after, &later);
          // 1960 and 2061 have no two-digit form in the window.
          if (earlier.tm_year + 1900 >= 1961) {
            // The text of now, read as Japan time, must shift to the text nine hours earlier;
            // ASSERT stops at the first mismatch instead of repeating it across thousands of
            // moments.
            ASSERT_EQ(Shift(ShiftJstToUtc, Text(now)), Text(earlier));
          }
          if (later.tm_year + 1900 <= 2060) {
            ASSERT_EQ(Shift(ShiftUtcToJst, Text(now)), Text(later));
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace zelb
