/*
 * Checks the conversions between the log's fixed text fields and the values other formats use.
 * These are a six-character date and five-character time with a zone letter to a UTC moment and
 * back, and frequency text to hertz, to an ADIF band and back from a band. They also cover an ADIF
 * FREQ to the log's text, and mode text to ADIF MODE and SUBMODE and back. Bad input gives -1,
 * empty text or null rather than a partial value.
 */
#include "interchange/qso_fields.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace zelb {
namespace {

std::string MomentText(const UtcMoment& m) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", m.year, m.month, m.day, m.hour, m.minute);
  return text;
}

TEST(QsoFields, RecordMomentToUtcAndBack) {
  struct Case {
    const char* date;
    const char* time;
    const char* utc;
  };
  // J is Japan time, nine hours ahead of UTC, and U is UTC. Years 61 to 99 are 1961 to 1999, and
  // 00 to 60 are 2000 to 2060. So 000101 0100J, which is 2000-01-01 01:00 in Japan, is 1999-12-31
  // 16:00 UTC.
  const Case cases[] = {
      {"261214", "2130J", "2026-12-14 12:30"},
      {"261214", "0830J", "2026-12-13 23:30"},  // the day before
      {"270101", "0000J", "2026-12-31 15:00"},  // the year before
      {"040301", "0830J", "2004-02-29 23:30"},  // leap day
      {"000101", "0100J", "1999-12-31 16:00"},  // across the century
      {"990101", "0859J", "1998-12-31 23:59"},
      {"261214", "1230U", "2026-12-14 12:30"},
      {"600630", "2359U", "2060-06-30 23:59"},
      {"610101", "0000U", "1961-01-01 00:00"},
  };
  for (const Case& c : cases) {
    UtcMoment utc;
    ASSERT_EQ(RecordMomentToUtc(c.date, c.time, &utc), 0) << c.date << ' ' << c.time;
    EXPECT_EQ(MomentText(utc), c.utc) << c.date << ' ' << c.time;
    // The record fields are fixed width with no terminator, so they are compared as six and five
    // characters. The case's zone letter is passed so the moment is written back in the same zone.
    char date[6];
    char time[5];
    ASSERT_EQ(UtcToRecordMoment(utc, c.time[4], date, time), 0);
    EXPECT_EQ(std::string(date, 6) + std::string(time, 5), std::string(c.date) + c.time);
  }
}

TEST(QsoFields, MissingZoneLetterIsJapanTime) {
  UtcMoment utc;
  // A space where the zone letter goes counts as J: 09:00 in Japan is midnight UTC the same day.
  ASSERT_EQ(RecordMomentToUtc("261214", "0900 ", &utc), 0);
  EXPECT_EQ(MomentText(utc), "2026-12-14 00:00");
}

TEST(QsoFields, BadMomentsAreRefused) {
  struct Case {
    const char* date;
    const char* time;
  };
  // Refused in turn: month 13, 30 February, 29 February 2025 (not a leap year), a space in the
  // day, hour 24, minute 60, zone X, all blanks, a short date and a short time.
  const Case cases[] = {{"261314", "1200J"}, {"260230", "1200J"}, {"250229", "1200J"}, {"2612 4", "1200J"},
                        {"261214", "2400J"}, {"261214", "1260J"}, {"261214", "1200X"}, {"      ", "     "},
                        {"2612", "1200J"},   {"261214", "12"}};
  for (const Case& c : cases) {
    UtcMoment utc;
    EXPECT_EQ(RecordMomentToUtc(c.date, c.time, &utc), -1) << c.date << ' ' << c.time;
  }
}

TEST(QsoFields, YearsOutsideTwoDigitsAreNotWritten) {
  char date[6] = {'#', '#', '#', '#', '#', '#'};
  char time[5] = {'#', '#', '#', '#', '#'};
  // 2060-12-31 15:00 UTC is already 2061 in Japan.
  EXPECT_EQ(UtcToRecordMoment({2060, 12, 31, 15, 0}, 'J', date, time), -1);
  EXPECT_EQ(UtcToRecordMoment({1960, 12, 31, 12, 0}, 'U', date, time), -1);
  EXPECT_EQ(UtcToRecordMoment({2026, 2, 29, 12, 0}, 'U', date, time), -1);
  EXPECT_EQ(UtcToRecordMoment({2026, 2, 28, 12, 0}, 'X', date, time), -1);
  // Failed calls leave the output buffers as they were.
  EXPECT_EQ(std::string(date, 6), "######");
  // 15:00 UTC on the last day of 1960 is midnight on 1 January 1961 in Japan, the first moment the
  // two-digit year can hold.
  EXPECT_EQ(UtcToRecordMoment({1960, 12, 31, 15, 0}, 'J', date, time), 0);
  EXPECT_EQ(std::string(date, 6) + std::string(time, 5), "610101" "0000J");
}

TEST(QsoFields, FreqTextToBand) {
  struct Case {
    const char* freq;
    int64_t hz;
    const char* band;  // null: none
    bool inBand;
  };
  // Frequencies are in MHz unless followed by G for GHz, surrounding spaces are dropped, and
  // digits below one hertz are cut, so 7.0751239 gives 7075123, not 7075124. A band can be named
  // while inBand is false: 10 gives 30m yet lies outside it, while 10.125 lies inside. 30 MHz
  // gives no band.
  const Case cases[] = {
      {"7", 7000000, "40m", true},          {"7.050  ", 7050000, "40m", true},
      {"  1.9", 1900000, "160m", true},     {"3.5", 3500000, "80m", true},
      {"10", 10000000, "30m", false},       {"10.125", 10125000, "30m", true},
      {"18", 18000000, "17m", false},       {"24", 24000000, "12m", false},
      {"28", 28000000, "10m", true},        {"50", 50000000, "6m", true},
      {"144.10", 144100000, "2m", true},    {"430", 430000000, "70cm", true},
      {"1200", 1200000000, "23cm", false},  {"1294.5", 1294500000, "23cm", true},
      {"2400", 2400000000, "13cm", true},   {"5600", 5600000000, "6cm", false},
      {"10G", 10000000000, "3cm", true},    {"10.4G", 10400000000, "3cm", true},
      {"0.475", 475000, "630m", true},      {"30", 30000000, nullptr, false},
      {"", -1, nullptr, false},             {"7.0.5", -1, nullptr, false},
      {"7MHz", -1, nullptr, false},         {".", -1, nullptr, false},
      {"7.0751239", 7075123, "40m", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FreqTextToHz(c.freq), c.hz) << c.freq;
    const char* band = AdifBandOfFreqText(c.freq);
    EXPECT_EQ(band ? std::string(band) : "(none)", c.band ? std::string(c.band) : "(none)") << c.freq;
    EXPECT_EQ(FreqTextIsInBand(c.freq), c.inBand) << c.freq;
  }
}

TEST(QsoFields, EveryBandsFreqTextNamesTheBandAgain) {
  const char* bands[] = {"2190m", "630m", "560m", "160m", "80m", "60m", "40m", "30m", "20m", "17m", "15m",
                         "12m",   "10m",  "8m",   "6m",   "5m",  "4m",  "2m",  "1.25m", "70cm", "33cm", "23cm",
                         "13cm",  "9cm",  "6cm",  "3cm",  "1.25cm", "6mm", "4mm", "2.5mm", "2mm", "1mm", "submm"};
  for (const char* band : bands) {
    // Each text must fit in seven characters and lead back to its own band. The band name is
    // matched without regard to case, as 70CM shows, and an unknown name gives empty text.
    const std::string text = FreqTextOfBand(band);
    ASSERT_FALSE(text.empty()) << band;
    EXPECT_LE(text.size(), 7u) << band;
    const char* again = AdifBandOfFreqText(text);
    EXPECT_EQ(again ? std::string(again) : "(none)", band) << text;
  }
  EXPECT_EQ(FreqTextOfBand("70CM"), "430");
  EXPECT_EQ(FreqTextOfBand("11m"), "");
}

TEST(QsoFields, FreqTextOfAdifFreq) {
  // Results stay within seven characters. Trailing zeros are dropped, 7.075123 loses its last
  // digit and 1234567.5 keeps only the integer part. An eight-digit integer part gives empty text,
  // as do zero, negatives and a comma.
  const std::pair<const char*, const char*> cases[] = {
      {"7.050", "7.050"},    {"7.075123", "7.07512"}, {"14.074000", "14.074"}, {"1296.100000", "1296.1"},
      {"10368.1", "10368.1"}, {"144", "144"},          {" 50.313 ", "50.313"},  {"1234567.5", "1234567"},
      {"12345678", ""},      {"0", ""},               {"-7", ""},              {"7,050", ""},
      {"", ""},
  };
  for (const auto& [adif, text] : cases) EXPECT_EQ(FreqTextOfAdifFreq(adif), text) << adif;
}

TEST(QsoFields, ModeTextToAdifAndBack) {
  struct Case {
    const char* text;
    const char* mode;
    const char* submode;
  };
  const Case cases[] = {
      {"CW", "CW", ""},        {"SSB", "SSB", ""},          {"LSB", "SSB", "LSB"},
      {"RTY", "RTTY", ""},     {"FT8", "FT8", ""},          {"FT4", "MFSK", "FT4"},
      {"Q65", "MFSK", "Q65"},  {"JT6", "JT65", ""},         {"MSK", "MSK144", ""},
      {"PSK", "PSK", "PSK31"}, {"DV", "DIGITALVOICE", "DSTAR"}, {"C4F", "DIGITALVOICE", "C4FM"},
      {"XYZ", "XYZ", ""},      {"", "", ""},
  };
  for (const Case& c : cases) {
    // Each log text maps to an ADIF MODE and SUBMODE and back to the same text; a text ADIF does
    // not know passes through as its own MODE.
    const AdifMode adif = AdifModeOfModeText(c.text);
    EXPECT_EQ(adif.mode, c.mode) << c.text;
    EXPECT_EQ(adif.submode, c.submode) << c.text;
    EXPECT_EQ(ModeTextOfAdif(adif.mode, adif.submode), c.text) << c.text;
  }
  EXPECT_EQ(AdifModeOfModeText(" cw").mode, "CW");
}

TEST(QsoFields, ModeTextOfOtherLoggersModes) {
  struct Case {
    const char* mode;
    const char* submode;
    const char* text;
  };
  // A known submode decides the text, as MFSK/ft4 gives FT4 and SSB/USB gives USB, and case is
  // ignored. A MODE alone maps to the log's short text, as RTTY gives RTY.
  const Case cases[] = {
      {"ft8", "", "FT8"},       {"MFSK", "ft4", "FT4"}, {"FT4", "", "FT4"},    {"PSK", "PSK63", "PSK"},
      {"MFSK", "FSQCALL", "FSQ"}, {"RTTY", "", "RTY"}, {"DSTAR", "", "DV"},    {"SSB", "USB", "USB"},
      {"OLIVIA", "OLIVIA 8/250", "OLI"}, {"DIGITALVOICE", "", "DIG"},        {"", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ModeTextOfAdif(c.mode, c.submode), c.text) << c.mode << '/' << c.submode;
}

}  // namespace
}  // namespace zelb
