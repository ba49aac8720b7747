// A QSO record's fields as other loggers' exchange formats (ADIF, Cabrillo) carry them: the
// moment in UTC, the frequency and its band, the mode. Pure functions on the record's bytes
// (these fields are plain ASCII); no I/O.
//
//   FIELD       BYTES  IN THE RECORD                           IN THE EXCHANGE
//   DATE        6      YYMMDD, 00-60 = 2000-2060, 61-99 = 19xx  UTC year, month, day
//   TIME        5      HHMM and the zone: J (UTC+9) or U (UTC)  UTC hour, minute
//   FREQ        7      MHz text: "7", "7.050", "1200", "10G"    Hz; ADIF band "40m", "70cm"
//   MODE        3      "CW", "SSB", "RTY", "FT4", "DV"          ADIF MODE and SUBMODE
//
// Invariants:
// (1) A moment read from a record and written back in the same zone gives the same DATE and
//     TIME bytes; a missing zone letter (space) reads as Japan time, the handheld's clock.
// (2) A moment is written only when its year, in the zone written, lies in 1961-2060, the
//     years a two-digit DATE can hold.
// (3) Every FREQ text this module writes is at most 7 bytes and reads back to a band of the
//     same name.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace zelb {

inline constexpr char kRecordZoneJapan = 'J';
inline constexpr char kRecordZoneUtc = 'U';

struct UtcMoment {
  int year = 0;  // four digits
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
};

// Whether the moment is a real date (with leap years) and time of day 00:00 to 23:59.
bool IsValidMoment(const UtcMoment& moment);

// The moment `hours` later (negative: earlier), with day, month and year carried or borrowed.
// REQUIRES: IsValidMoment(moment); |hours| < 24.
UtcMoment ShiftMoment(const UtcMoment& moment, int hours);

// The record's DATE (6 bytes) and TIME (5 bytes) as a moment in UTC. 0 with *utc set; -1 when
// DATE is not six digits making a date, the first four bytes of TIME are not a time of day
// 00:00-23:59, or the zone letter is none of J, U, space.
int RecordMomentToUtc(std::string_view date, std::string_view time, UtcMoment* utc);

// DATE and TIME for the UTC moment in `zone` (J or U): writes 6 bytes to `date` and 5 to
// `time`. -1, and nothing written, when the moment is not valid, the zone is neither letter or
// the year in that zone lies outside 1961-2060.
int UtcToRecordMoment(const UtcMoment& utc, char zone, char* date, char* time);

// The FREQ text as a frequency in Hz: leading and trailing spaces skipped, then MHz digits
// with at most one decimal point, optionally followed by G for GHz ("10G", "10.4G"). -1 for
// an empty text or anything else.
int64_t FreqTextToHz(std::string_view freqText);

// The ADIF band whose edges hold `hz` ("40m", "2m", "70cm"); null outside every band.
const char* AdifBandOfHz(int64_t hz);

// The ADIF band of a FREQ text: by the band edges, or else by the band's usual short name in a
// Japanese log ("1200" for 23cm, "24" for 12m, "5600" for 6cm, "10G" for 3cm). Null when the
// text names no band.
const char* AdifBandOfFreqText(std::string_view freqText);

// Whether the FREQ text is a frequency inside its band (so worth an ADIF FREQ) rather than a
// band's short name outside its edges ("1200", "18").
bool FreqTextIsInBand(std::string_view freqText);

// The FREQ text for an ADIF band ("40m" -> "7", "23cm" -> "1200"), case-insensitive; empty
// for a band this module does not know.
std::string FreqTextOfBand(std::string_view adifBand);

// The lower edge of an ADIF band in Hz ("40m" -> 7000000), case-insensitive; -1 for a band
// this module does not know.
int64_t LowerEdgeOfBand(std::string_view adifBand);

// The FREQ text for an ADIF FREQ value (MHz): a plain decimal of at most 7 bytes is kept as
// written ("7.050"); a longer one is cut to 7 bytes, not rounded, so that it stays inside the
// band ("7.075123" -> "7.07512"), trailing zeros and a bare point dropped. Empty when the
// value is no positive decimal number or its whole MHz need more than 7 digits.
std::string FreqTextOfAdifFreq(std::string_view adifFreq);

struct AdifMode {
  std::string mode;     // ADIF MODE, empty when the record has none
  std::string submode;  // ADIF SUBMODE, often empty
};

// The ADIF MODE and SUBMODE of a MODE text (spaces trimmed, letters taken as capitals): "RTY"
// -> RTTY, "FT4" -> MFSK/FT4, "LSB" -> SSB/LSB, "DV" -> DIGITALVOICE/DSTAR. A text the table
// does not know is passed on as MODE unchanged.
AdifMode AdifModeOfModeText(std::string_view modeText);

// The MODE text (at most 3 bytes) for an ADIF MODE and SUBMODE, case-insensitive: the table's
// text where it knows the pair, or the submode's, or else the first three bytes of SUBMODE,
// or of MODE when there is no SUBMODE.
std::string ModeTextOfAdif(std::string_view mode, std::string_view submode);

}  // namespace zelb
