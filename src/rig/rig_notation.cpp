#include "rig/rig_notation.h"

#include <array>

#include "interchange/qso_fields.h"

namespace zelb {
namespace {

std::u16string Widened(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

struct Mode {
  std::string_view rig;
  std::string_view adif;  // the ADIF mode, whose MODE text the log's one table gives
};

constexpr std::array<Mode, 14> kModes{{
    {"CW", "CW"},       {"CWR", "CW"},      {"USB", "SSB"},    {"LSB", "SSB"},  {"ECSSUSB", "SSB"},
    {"ECSSLSB", "SSB"}, {"AM", "AM"},       {"AMS", "AM"},     {"SAM", "AM"},   {"FM", "FM"},
    {"FMN", "FM"},      {"WFM", "FM"},      {"RTTY", "RTTY"},  {"RTTYR", "RTTY"},
}};

}  // namespace

// The bands and their texts are the ones the log's exchange formats use, so that what the
// radio fills in goes out to ADIF and Cabrillo as the band it is.
std::u16string FreqTextOfHertz(int64_t hertz) {
  const char* band = AdifBandOfHz(hertz);
  return band == nullptr ? std::u16string() : Widened(FreqTextOfBand(band));
}

std::u16string ModeTextOfRigMode(std::string_view name) {
  for (const Mode& mode : kModes) {
    if (mode.rig == name) return Widened(ModeTextOfAdif(mode.adif, ""));
  }
  return {};
}

}  // namespace zelb
