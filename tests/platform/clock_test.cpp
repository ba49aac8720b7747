/*
 * Checks JapanTimeAt against the C library's UTC conversion of the same instant moved nine hours
 * later, at calendar boundaries and over three centuries. It also checks that GetJapanTime follows
 * the test clock and does not depend on the machine's TZ setting.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace zelb {
namespace {

// Japan time is UTC plus nine hours with no daylight saving, so shifting the instant lets gmtime_r
// give the expected fields.
constexpr int64_t kNineHours = 9 * 3600;

// tm counts years from 1900 and months from 0, hence the +1900 and +1.
void ExpectSameAsGmtime(int64_t unixSeconds) {
  const time_t shifted = static_cast<time_t>(unixSeconds + kNineHours);
  std::tm tm{};
  ASSERT_NE(gmtime_r(&shifted, &tm), nullptr);
  const LocalTime t = JapanTimeAt(unixSeconds);
  EXPECT_EQ(t.year, tm.tm_year + 1900) << unixSeconds;
  EXPECT_EQ(t.month, tm.tm_mon + 1) << unixSeconds;
  EXPECT_EQ(t.day, tm.tm_mday) << unixSeconds;
  EXPECT_EQ(t.hour, tm.tm_hour) << unixSeconds;
  EXPECT_EQ(t.minute, tm.tm_min) << unixSeconds;
  EXPECT_EQ(t.second, tm.tm_sec) << unixSeconds;
  EXPECT_EQ(t.dayOfWeek, tm.tm_wday) << unixSeconds;
}

// Each case holds Japan clock fields. 1900 and 2100 are century non-leap years, 2000 is a leap
// year, and the 1900 and 1961 cases give negative seconds.
TEST(ClockTest, JapanTimeAtBoundaries) {
  // Japan times on either side of day, month, year and leap-day boundaries.
  struct Case {
    int year, month, day, hour, minute, second;
  } cases[] = {
      {1970, 1, 1, 8, 59, 59},    // the second before the epoch
      {1970, 1, 1, 9, 0, 0},      // the epoch
      {1999, 12, 31, 23, 59, 59}, {2000, 1, 1, 0, 0, 0},
      {2000, 2, 28, 23, 59, 59},  {2000, 2, 29, 0, 0, 0}, {2000, 2, 29, 23, 59, 59},
      {2000, 3, 1, 0, 0, 0},      {1900, 2, 28, 12, 0, 0}, {1900, 3, 1, 12, 0, 0},
      {2100, 2, 28, 23, 59, 59},  {2100, 3, 1, 0, 0, 0},   {2024, 2, 29, 8, 59, 59},
      {2024, 12, 31, 23, 59, 59}, {2025, 1, 1, 0, 0, 0},   {2038, 1, 19, 12, 14, 8},
      {2060, 12, 31, 23, 59, 59}, {1961, 1, 1, 0, 0, 0},   {2023, 4, 30, 23, 0, 0},
  };
  for (const Case& c : cases) {
    std::tm tm{};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    tm.tm_hour = c.hour;
    tm.tm_min = c.minute;
    tm.tm_sec = c.second;
    // timegm reads the fields as UTC; subtracting nine hours gives the instant at which a Japan
    // clock shows them. For example, 1970-01-01 09:00:00 gives 0.
    const int64_t unixSeconds = static_cast<int64_t>(timegm(&tm)) - kNineHours;
    const LocalTime t = JapanTimeAt(unixSeconds);
    SCOPED_TRACE(unixSeconds);
    EXPECT_EQ(t.year, c.year);
    EXPECT_EQ(t.month, c.month);
    EXPECT_EQ(t.day, c.day);
    EXPECT_EQ(t.hour, c.hour);
    EXPECT_EQ(t.minute, c.minute);
    EXPECT_EQ(t.second, c.second);
    EXPECT_EQ(t.dayOfWeek, tm.tm_wday);  // timegm fills it in
  }
}

// A step of 13 days, 1 hour and 7 seconds shifts the weekday and time of day at every step, giving
// about 8,400 instants.
TEST(ClockTest, JapanTimeAtAgreesWithGmtimeOverCenturies) {
  // 1901 to 2200 in uneven steps, so every month, weekday and time of day comes up.
  for (int64_t t = -2208988800LL; t < 7258118400LL; t += 86400 * 13 + 3607) ExpectSameAsGmtime(t);
}

TEST(ClockTest, GetJapanTimeIgnoresTheMachineZone) {
  // 22:13:20 UTC plus nine hours is 07:13:20 on the 15th.
  SetTestClock(1700000000);  // 2023-11-14 22:13:20 UTC
  LocalTime t = GetJapanTime();
  EXPECT_EQ(t.year, 2023);
  EXPECT_EQ(t.month, 11);
  EXPECT_EQ(t.day, 15);
  EXPECT_EQ(t.hour, 7);
  EXPECT_EQ(t.minute, 13);
  SetTestClock(std::nullopt);

  // TZ is saved and restored, with tzset after each change so the C library rereads it.
  const char* oldTz = std::getenv("TZ");
  const std::string saved = oldTz ? oldTz : "";
  setenv("TZ", "America/New_York", 1);
  tzset();
  const int64_t before = static_cast<int64_t>(std::time(nullptr));
  t = GetJapanTime();
  const int64_t after = static_cast<int64_t>(std::time(nullptr));
  if (oldTz) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
  const LocalTime low = JapanTimeAt(before);
  const LocalTime high = JapanTimeAt(after);
  // The multipliers exceed each field's range, so the packed numbers order the same way as the
  // times they stand for.
  const auto key = [](const LocalTime& x) {
    return ((((int64_t{x.year} * 13 + x.month) * 32 + x.day) * 24 + x.hour) * 60 + x.minute) * 60 +
           x.second;
  };
  EXPECT_GE(key(t), key(low));
  EXPECT_LE(key(t), key(high));
}

}  // namespace
}  // namespace zelb
