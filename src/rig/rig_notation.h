// The radio's state in the log's own notation: a frequency in hertz becomes the FREQ text of
// its band ("7", "14", "1.9", "430"), a hamlib mode name the MODE text ("CW", "SSB").
// Pure functions: no hamlib, no I/O, so that the tables are tested and fuzzed on their own.
//
// An empty result means "no text fits": the caller leaves the field as the operator has it. A
// frequency outside every band is such a case, and so is a data mode (PKTUSB, PKTFM): the
// radio cannot tell FT8 from RTTY or PSK there, and the operator's MODE says more.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace zelb {

std::u16string FreqTextOfHertz(int64_t hertz);
// `name` as hamlib's rig_strrmode gives it ("USB", "CWR", "PKTUSB").
std::u16string ModeTextOfRigMode(std::string_view name);

}  // namespace zelb
