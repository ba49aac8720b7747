// The handheld's clock ran on Japan Standard Time; so does ours, whatever the machine's zone.
#pragma once
#include <cstdint>
#include <optional>

namespace zelb {

struct LocalTime {
  int year = 0;    // four digits
  int month = 0;   // 1..12
  int day = 0;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..59
  int dayOfWeek = 0;  // 0 = Sunday
};

// The current time in Japan (UTC+9; Japan keeps no daylight saving).
LocalTime GetJapanTime();
// UTC+9 of a given instant in seconds since 1970-01-01 UTC.
LocalTime JapanTimeAt(int64_t unixSeconds);

// Tests pin the clock to a UTC instant (seconds since 1970); nullopt returns to the real clock.
void SetTestClock(std::optional<int64_t> unixSeconds);

}  // namespace zelb
