// Shifting a YYMMDDHHMM digit text by nine hours between Japan time and UTC, with the day,
// month and year carried or borrowed. Two-digit years 00-60 are 2000-2060, 61-99 1961-1999.
#pragma once

namespace zelb {

// 28 to 31 for months 1 to 12 of a four-digit year; 0 for a month outside 1 to 12.
int DaysInMonth(int month, int year);
// Four-digit year of a two-digit one.
int FullYear(int twoDigitYear);

// `input` holds at least ten digits; `output` receives ten digits and a terminator (11 units).
// A month outside 01 to 12 leaves the output an unchanged copy of the input; so do a day
// outside 01 to 31 and a non-digit among the ten characters.
void ShiftJstToUtc(const char16_t* input, char16_t* output);
void ShiftUtcToJst(const char16_t* input, char16_t* output);

}  // namespace zelb
