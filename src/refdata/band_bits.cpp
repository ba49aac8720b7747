/*
 * Maps a FREQ field to its band bit by reading the integer megahertz and scanning the inclusive
 * ranges of kBands. The ranges do not overlap, so the first match is the only one.
 */
#include "refdata/band_bits.h"

namespace zelb {
namespace {

struct BandRange {
  uint32_t low;
  uint32_t high;
  uint16_t bit;
};

constexpr BandRange kBands[] = {
    {1, 1, 0x8000},       {3, 3, 0x4000},       {7, 7, 0x2000},       {10, 10, 0x1000},
    {14, 14, 0x0800},     {18, 18, 0x0400},     {21, 21, 0x0200},     {24, 24, 0x0100},
    {28, 29, 0x0080},     {50, 60, 0x0040},     {140, 150, 0x0020},   {430, 440, 0x0010},
    {1200, 1300, 0x0008}, {2400, 2500, 0x0004}, {5600, 5700, 0x0002},
};

constexpr size_t kFreqWidth = 7;

}  // namespace

uint16_t BandBitOf(std::string_view freq) {
  freq = freq.substr(0, kFreqWidth);
  size_t at = 0;
  while (at < freq.size() && freq[at] == ' ') ++at;
  uint32_t megahertz = 0;  // seven digits at most: no overflow
  // No digits leave 0, which no range holds, so the result is 0; 430.5 reads as 430 and gives
  // 0x0010.
  for (; at < freq.size() && freq[at] >= '0' && freq[at] <= '9'; ++at) {
    megahertz = megahertz * 10 + static_cast<uint32_t>(freq[at] - '0');
  }
  for (const BandRange& band : kBands) {
    if (megahertz >= band.low && megahertz <= band.high) return band.bit;
  }
  return 0;
}

}  // namespace zelb
