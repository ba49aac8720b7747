/*
 * Gives the calendar date, time of day and weekday in Japan for a count of Unix seconds, using
 * integer arithmetic and no C library time zone. GetJapanTime reads the system clock unless
 * SetTestClock has fixed a time, and both paths go through JapanTimeAt.
 */
#include "platform/clock.h"

#include <atomic>
#include <ctime>

namespace zelb {
namespace {

constexpr int64_t kJapanOffsetSeconds = 9 * 3600;

std::atomic<bool> testClockSet{false};
std::atomic<int64_t> testClock{0};

// Rounds toward minus infinity: FloorDiv(-1, 86400) is -1, so a second just before the epoch falls
// on the previous day with secondOfDay 86399.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

LocalTime JapanTimeAt(int64_t unixSeconds) {
  // A fixed nine hours, with no daylight saving.
  const int64_t local = unixSeconds + kJapanOffsetSeconds;
  const int64_t days = FloorDiv(local, 86400);
  const int64_t secondOfDay = local - days * 86400;

  // Days since 1970-01-01 to a proleptic Gregorian date, counted in 400-year eras that start on
  // 1 March so that the leap day falls at the end of each year.
  const int64_t z = days + 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t dayOfEra = z - era * 146097;                                        // [0, 146096]
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;    // [0, 399]
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;                          // [0, 11]
  const int64_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;                // [1, 31]
  const int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

  LocalTime t;
  t.year = static_cast<int>(year);
  t.month = static_cast<int>(month);
  t.day = static_cast<int>(day);
  t.hour = static_cast<int>(secondOfDay / 3600);
  t.minute = static_cast<int>(secondOfDay / 60 % 60);
  t.second = static_cast<int>(secondOfDay % 60);
  // This is (days + 4) mod 7, always from 0 to 6 with 0 for Sunday, so day 0 gives 4.
  t.dayOfWeek = static_cast<int>(days - FloorDiv(days + 4, 7) * 7 + 4);  // 1970-01-01: Thursday
  return t;
}

LocalTime GetJapanTime() {
  if (testClockSet) return JapanTimeAt(testClock);
  return JapanTimeAt(static_cast<int64_t>(std::time(nullptr)));
}

void SetTestClock(std::optional<int64_t> unixSeconds) {
  // The time is stored before the flag is raised, so a reader that sees the flag set reads the new
  // time. Passing no value clears the flag and leaves the old time unused.
  if (unixSeconds) testClock = *unixSeconds;
  testClockSet = unixSeconds.has_value();
}

}  // namespace zelb
