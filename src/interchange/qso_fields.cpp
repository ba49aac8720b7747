/*
 * Converts between the record's fields and exchange values: the two-digit-year DATE, the HHMM+zone
 * TIME, the MHz FREQ text and the three-byte MODE. Moments pass through UtcMoment, shifting Japan
 * time by 9 hours either way. Frequencies are parsed to integer Hz by ParseDecimal and matched
 * against kBands, then against kBandNames for short names below a band's edges. Modes map through
 * kModes in both directions, the first matching row winning. Every function is stateless and reads
 * only constant tables.
 */
#include "interchange/qso_fields.h"

#include <cctype>

#include "text/time_shift.h"

namespace zelb {
namespace {

constexpr int kJapanOffsetHours = 9;
constexpr int kFirstYear = 1961;  // what a two-digit DATE can hold
constexpr int kLastYear = 2060;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Callers check first that both bytes are digits: "07" gives 7.
int ReadPair(std::string_view text, size_t at) { return 10 * (text[at] - '0') + (text[at + 1] - '0'); }

// Assumes 0-99; only the year needs % 100 first.
void WritePair(char* out, int value) {
  out[0] = static_cast<char>('0' + value / 10);
  out[1] = static_cast<char>('0' + value % 10);
}

bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

// The year is not range-checked here; DaysInMonth handles February in leap years.
bool IsValidMoment(const UtcMoment& m) {
  return m.month >= 1 && m.month <= 12 && m.day >= 1 && m.day <= DaysInMonth(m.month, m.year) && m.hour >= 0 &&
         m.hour <= 23 && m.minute >= 0 && m.minute <= 59;
}

// With |hours| < 24, at most one day is carried or borrowed. March 1 05:00 shifted -9 gives hour
// -4, so 20:00 on the last day of February, which is 29 in a leap year.
UtcMoment ShiftMoment(const UtcMoment& moment, int hours) {
  UtcMoment m = moment;
  m.hour += hours;
  if (m.hour < 0) {
    m.hour += 24;
    if (--m.day < 1) {
      if (--m.month < 1) {
        m.month = 12;
        --m.year;
      }
      m.day = DaysInMonth(m.month, m.year);
    }
  } else if (m.hour > 23) {
    m.hour -= 24;
    if (++m.day > DaysInMonth(m.month, m.year)) {
      m.day = 1;
      if (++m.month > 12) {
        m.month = 1;
        ++m.year;
      }
    }
  }
  return m;
}

int RecordMomentToUtc(std::string_view date, std::string_view time, UtcMoment* utc) {
  // Only the first six DATE bytes and four TIME bytes must be digits, and byte 4 of TIME is the
  // zone. For example, TIME "0300J" is 03:00 Japan, so 18:00 UTC on the day before.
  if (date.size() < 6 || time.size() < 4 || !AllDigits(date.substr(0, 6)) || !AllDigits(time.substr(0, 4))) return -1;
  const char zone = time.size() > 4 ? time[4] : ' ';
  if (zone != kRecordZoneJapan && zone != kRecordZoneUtc && zone != ' ') return -1;
  UtcMoment m;
  // Two digits are widened to four by FullYear.
  m.year = FullYear(ReadPair(date, 0));
  m.month = ReadPair(date, 2);
  m.day = ReadPair(date, 4);
  m.hour = ReadPair(time, 0);
  m.minute = ReadPair(time, 2);
  if (!IsValidMoment(m)) return -1;
  *utc = zone == kRecordZoneUtc ? m : ShiftMoment(m, -kJapanOffsetHours);
  return 0;
}

// Every check comes before the first write, so the buffers stay untouched on failure.
int UtcToRecordMoment(const UtcMoment& utc, char zone, char* date, char* time) {
  if (!IsValidMoment(utc) || (zone != kRecordZoneJapan && zone != kRecordZoneUtc)) return -1;
  const UtcMoment m = zone == kRecordZoneUtc ? utc : ShiftMoment(utc, kJapanOffsetHours);
  // The year is checked after the shift because +9 hours can cross New Year. A UTC moment late on
  // the last evening of 2060 is 2061 in Japan and is refused.
  if (m.year < kFirstYear || m.year > kLastYear) return -1;
  WritePair(date, m.year % 100);
  WritePair(date + 2, m.month);
  WritePair(date + 4, m.day);
  WritePair(time, m.hour);
  WritePair(time + 2, m.minute);
  time[4] = zone;
  return 0;
}

// ---- Frequency and band ----

namespace {

constexpr int64_t kMHz = 1000000;

// The edges are inclusive in Hz, and the bands do not overlap. 5m starts one Hz above 6m's top, so
// 54000000 belongs to 6m alone.
struct BandEdges {
  const char* band;
  int64_t lowHz;
  int64_t highHz;
  const char* freqText;  // the band's usual FREQ text in a Japanese log
};

// The ADIF band table (edges in Hz), lowest band first.
constexpr BandEdges kBands[] = {
    {"2190m", 135700, 137800, "0.136"},
    {"630m", 472000, 479000, "0.472"},
    {"560m", 501000, 504000, "0.501"},
    {"160m", 1800000, 2000000, "1.9"},
    {"80m", 3500000, 4000000, "3.5"},
    {"60m", 5060000, 5450000, "5.3"},
    {"40m", 7000000, 7300000, "7"},
    {"30m", 10100000, 10150000, "10"},
    {"20m", 14000000, 14350000, "14"},
    {"17m", 18068000, 18168000, "18"},
    {"15m", 21000000, 21450000, "21"},
    {"12m", 24890000, 24990000, "24"},
    {"10m", 28000000, 29700000, "28"},
    {"8m", 40000000, 45000000, "40"},
    {"6m", 50000000, 54000000, "50"},
    {"5m", 54000001, 69900000, "60"},
    {"4m", 70000000, 71000000, "70"},
    {"2m", 144000000, 148000000, "144"},
    {"1.25m", 222000000, 225000000, "222"},
    {"70cm", 420000000, 450000000, "430"},
    {"33cm", 902000000, 928000000, "902"},
    {"23cm", 1240000000, 1300000000, "1200"},
    {"13cm", 2300000000, 2450000000, "2400"},
    {"9cm", 3300000000, 3500000000, "3400"},
    {"6cm", 5650000000, 5925000000, "5600"},
    {"3cm", 10000000000, 10500000000, "10G"},
    {"1.25cm", 24000000000, 24250000000, "24G"},
    {"6mm", 47000000000, 47200000000, "47G"},
    {"4mm", 75500000000, 81000000000, "77G"},
    {"2.5mm", 119980000000, 123000000000, "120G"},
    {"2mm", 134000000000, 149000000000, "134G"},
    {"1mm", 241000000000, 250000000000, "241G"},
    {"submm", 300000000000, 7500000000000, "300G"},
};

// Japanese band names that lie outside their band's edges, by whole MHz ("1200" is the 23cm
// band, whose edges start at 1240).
struct BandName {
  int64_t lowMHz;
  int64_t highMHz;
  const char* band;
};
// Whole-MHz ranges, inclusive, consulted only after no band edge matched.
constexpr BandName kBandNames[] = {
    {1, 1, "160m"},     {3, 3, "80m"},       {10, 10, "30m"},     {18, 18, "17m"},
    {24, 24, "12m"},    {1200, 1300, "23cm"}, {2400, 2500, "13cm"}, {5600, 5700, "6cm"},
};

// Digits with at most one point, in units of 10^-fractionDigits; further fraction digits are
// cut. -1 for anything else, or more than 9 whole digits.
int64_t ParseDecimal(std::string_view text, int fractionDigits) {
  int64_t whole = 0;
  int64_t fraction = 0;
  int wholeDigits = 0;
  int fractionSeen = 0;
  bool point = false;
  for (char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (!IsDigit(c)) {
      return -1;
    } else if (!point) {
      if (++wholeDigits > 9) return -1;
      whole = whole * 10 + (c - '0');
    } else if (fractionSeen < fractionDigits) {
      fraction = fraction * 10 + (c - '0');
      ++fractionSeen;
    }
  }
  if (wholeDigits == 0 && fractionSeen == 0) return -1;
  int64_t scale = 1;
  for (int i = 0; i < fractionDigits; ++i) scale *= 10;
  for (int i = fractionSeen; i < fractionDigits; ++i) fraction *= 10;
  return whole * scale + fraction;
}

}  // namespace

// With G the number is in GHz, so nine fraction digits turn it into Hz: "10G" gives 10000000000. A
// lone "G" leaves an empty text and so gives -1.
int64_t FreqTextToHz(std::string_view freqText) {
  std::string_view text = Trimmed(freqText);
  if (!text.empty() && (text.back() == 'G' || text.back() == 'g')) {
    text.remove_suffix(1);
    return ParseDecimal(text, 9);
  }
  return ParseDecimal(text, 6);
}

// A linear scan, lowest band first.
const char* AdifBandOfHz(int64_t hz) {
  for (const BandEdges& b : kBands) {
    if (hz >= b.lowHz && hz <= b.highHz) return b.band;
  }
  return nullptr;
}

// "1.9" falls inside 160m directly. "1200" is 1200000000 Hz, in no band, so whole MHz 1200 reaches
// kBandNames and gives 23cm. "18" is below 18068000 and reaches 17m the same way. A zero or -1
// parse gives null.
const char* AdifBandOfFreqText(std::string_view freqText) {
  const int64_t hz = FreqTextToHz(freqText);
  if (hz <= 0) return nullptr;
  if (const char* band = AdifBandOfHz(hz)) return band;
  const int64_t mhz = hz / kMHz;
  for (const BandName& n : kBandNames) {
    if (mhz >= n.lowMHz && mhz <= n.highMHz) return n.band;
  }
  return nullptr;
}

// "18" gives false, since it names 17m only through the short-name table; "18.1" gives true.
bool FreqTextIsInBand(std::string_view freqText) {
  const int64_t hz = FreqTextToHz(freqText);
  return hz > 0 && AdifBandOfHz(hz) != nullptr;
}

// The first row of that band name wins; "40M" matches "40m".
std::string FreqTextOfBand(std::string_view adifBand) {
  for (const BandEdges& b : kBands) {
    if (EqualsNoCase(adifBand, b.band)) return b.freqText;
  }
  return {};
}

int64_t LowerEdgeOfBand(std::string_view adifBand) {
  for (const BandEdges& b : kBands) {
    if (EqualsNoCase(adifBand, b.band)) return b.lowHz;
  }
  return -1;
}

// Only positive decimals are taken, with the whole part at most 7 bytes. A text of 7 bytes or
// fewer is kept as written. "14.0000001" is cut to "14.0000", and then zeros and the point are
// dropped to give "14". "1234567.5" is cut to "1234567" and has no point to trim.
std::string FreqTextOfAdifFreq(std::string_view adifFreq) {
  constexpr size_t kFreqWidth = 7;
  const std::string_view text = Trimmed(adifFreq);
  if (ParseDecimal(text, 6) <= 0) return {};
  const size_t point = text.find('.');
  if ((point == std::string_view::npos ? text.size() : point) > kFreqWidth) return {};
  if (text.size() <= kFreqWidth) return std::string(text);
  std::string cut(text.substr(0, kFreqWidth));
  if (cut.find('.') != std::string::npos) {
    while (cut.back() == '0') cut.pop_back();
    if (cut.back() == '.') cut.pop_back();
  }
  return cut;
}

// ---- Mode ----

namespace {

struct ModeRow {
  const char* text;  // the log's MODE text
  const char* mode;
  const char* submode;
};

// First row of a text is how it is written; the later rows only read other spellings.
constexpr ModeRow kModes[] = {
    {"CW", "CW", ""},
    {"SSB", "SSB", ""},
    {"LSB", "SSB", "LSB"},
    {"USB", "SSB", "USB"},
    {"AM", "AM", ""},
    {"FM", "FM", ""},
    {"RTY", "RTTY", ""},
    {"FT8", "FT8", ""},
    {"FT4", "MFSK", "FT4"},
    {"FST", "MFSK", "FST4"},
    {"Q65", "MFSK", "Q65"},
    {"JS8", "MFSK", "JS8"},
    {"JT6", "JT65", ""},
    {"JT9", "JT9", ""},
    {"JT4", "JT4", ""},
    {"MSK", "MSK144", ""},
    {"WSP", "WSPR", ""},
    {"PSK", "PSK", "PSK31"},
    {"SST", "SSTV", ""},
    {"ATV", "ATV", ""},
    {"FAX", "FAX", ""},
    {"PKT", "PKT", ""},
    {"DV", "DIGITALVOICE", "DSTAR"},
    {"C4F", "DIGITALVOICE", "C4FM"},
    {"DMR", "DIGITALVOICE", "DMR"},
    {"OLI", "OLIVIA", ""},
    {"HEL", "HELL", ""},
    // "RTTY" typed into the three-byte field.
    {"RTT", "RTTY", ""},
    // Older files name these as modes of their own.
    {"DV", "DSTAR", ""},
    {"FT4", "FT4", ""},
    {"PSK", "PSK31", ""},
};

}  // namespace

// The first matching row wins, so the later "DV", "FT4" and "PSK" rows never apply here. An
// unknown text comes back trimmed and capitalised, and an empty one gives an empty MODE, which the
// writer leaves out.
AdifMode AdifModeOfModeText(std::string_view modeText) {
  const std::string text = Upper(Trimmed(modeText));
  for (const ModeRow& row : kModes) {
    if (text == row.text) return {row.mode, row.submode};
  }
  return {text, {}};
}

// The exact pair is tried first: ("RTTY", "") gives "RTY", and ("DSTAR", "") reaches the later
// "DV" row. Next comes the submode alone ("JS8" under any MODE gives "JS8"), and then the first
// three bytes: SUBMODE "VARA" gives "VAR", and MODE "CONTESTI" with no submode gives "CON".
std::string ModeTextOfAdif(std::string_view mode, std::string_view submode) {
  const std::string m = Upper(Trimmed(mode));
  const std::string s = Upper(Trimmed(submode));
  for (const ModeRow& row : kModes) {
    if (m == row.mode && s == row.submode) return row.text;
  }
  if (!s.empty()) {
    for (const ModeRow& row : kModes) {
      if (s == row.submode) return row.text;
    }
    return s.substr(0, 3);
  }
  return m.substr(0, 3);
}

}  // namespace zelb
