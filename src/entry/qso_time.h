// The date and time texts of an entry dialog: filling them from the clock, switching them
// between Japan time and UTC, and marking their zone. Pure: the dialog reads its fields, calls
// these and shows what they give.
//
//   FIELD   TEXT     MEANING
//   DATE    YYMMDD   two-digit year (00-60 is 2000-2060, 61-99 is 1961-1999), month, day
//   TIME    HHMMZ    hour, minute and the zone letter: J Japan time (UTC+9), U UTC
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace zelb {

inline constexpr char16_t kZoneJapan = u'J';
inline constexpr char16_t kZoneUtc = u'U';

struct QsoDateTime {
  std::u16string date;  // YYMMDD
  std::u16string time;  // HHMM and the zone letter
};

// Whether a QSO with the call in the CALL field is logged in UTC: the field is not empty and
// does not begin with a space, J, 7 or 8, the first letters of Japanese calls. A J or a digit
// typed in full width, or a small j, counts as the letter itself.
bool IsDxCall(std::u16string_view callField);

// The DATE and TIME of a QSO at `japanTime` (the clock's time): Japan time with the letter J,
// or for a DX QSO the same moment in UTC with the letter U.
QsoDateTime QsoDateTimeAt(const LocalTime& japanTime, bool dx);

// The same moment in the other zone: a time marked U becomes Japan time (J), any other (J, a
// space or no letter) becomes UTC (U). Nullopt, and the fields stay as they are, unless DATE
// holds six characters that make a date (month 01-12, day 01-31) and TIME a time of day
// (00:00 to 23:59) followed by J, U, a space or nothing.
std::optional<QsoDateTime> ToggledTimeZone(std::u16string_view date, std::u16string_view time);

// TIME with its zone letter set: of the first five characters every non-digit becomes a space,
// the first four are kept (padded with spaces to four) and `letter` follows: "12" gives "12  U".
std::u16string TimeWithZoneLetter(std::u16string_view time, char16_t letter);

}  // namespace zelb
