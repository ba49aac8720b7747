#include "rig/rig_notation.h"

#include <array>

namespace zelb {
namespace {

// The amateur bands as the log writes them: the text is the band's usual FREQ value, the
// edges (inclusive) are wide enough for every IARU region, so that a radio anywhere in the
// band gives the band's text.
struct Band {
  int64_t low;
  int64_t high;
  const char16_t* text;
};

constexpr int64_t kKHz = 1000;
constexpr int64_t kMHz = 1000 * kKHz;

constexpr std::array<Band, 18> kBands{{
    {135700, 137800, u"0.136"},
    {472 * kKHz, 479 * kKHz, u"0.475"},
    {1800 * kKHz, 2000 * kKHz, u"1.9"},
    {3500 * kKHz, 4000 * kKHz, u"3.5"},
    {5250 * kKHz, 5450 * kKHz, u"5"},
    {7000 * kKHz, 7300 * kKHz, u"7"},
    {10100 * kKHz, 10150 * kKHz, u"10"},
    {14000 * kKHz, 14350 * kKHz, u"14"},
    {18068 * kKHz, 18168 * kKHz, u"18"},
    {21000 * kKHz, 21450 * kKHz, u"21"},
    {24890 * kKHz, 24990 * kKHz, u"24"},
    {28000 * kKHz, 29700 * kKHz, u"28"},
    {50 * kMHz, 54 * kMHz, u"50"},
    {144 * kMHz, 148 * kMHz, u"144"},
    {420 * kMHz, 450 * kMHz, u"430"},
    {1240 * kMHz, 1300 * kMHz, u"1200"},
    {2300 * kMHz, 2450 * kMHz, u"2400"},
    {5650 * kMHz, 5850 * kMHz, u"5600"},
}};

struct Mode {
  std::string_view rig;
  const char16_t* text;
};

// The MODE field holds three characters: RTTY is written "RTT", as a typed RTTY is stored.
constexpr std::array<Mode, 14> kModes{{
    {"CW", u"CW"},       {"CWR", u"CW"},      {"USB", u"SSB"},     {"LSB", u"SSB"},  {"ECSSUSB", u"SSB"},
    {"ECSSLSB", u"SSB"}, {"AM", u"AM"},       {"AMS", u"AM"},      {"SAM", u"AM"},   {"FM", u"FM"},
    {"FMN", u"FM"},      {"WFM", u"FM"},      {"RTTY", u"RTT"},    {"RTTYR", u"RTT"},
}};

}  // namespace

std::u16string FreqTextOfHertz(int64_t hertz) {
  for (const Band& band : kBands) {
    if (hertz >= band.low && hertz <= band.high) return band.text;
  }
  return {};
}

std::u16string ModeTextOfRigMode(std::string_view name) {
  for (const Mode& mode : kModes) {
    if (mode.rig == name) return mode.text;
  }
  return {};
}

}  // namespace zelb
