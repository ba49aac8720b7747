// The band of a QSO as the W/C marks count it: one bit per band, the same in the worked and the
// confirmed half of a WcMarkWord. Bit 0x8000 >> b is band b of the QTH list (column 2 + b).
//   FREQ integer part   bit     column label
//        1              0x8000  19
//        3              0x4000  35
//        7              0x2000  7
//       10              0x1000  10
//       14              0x0800  14
//       18              0x0400  18
//       21              0x0200  21
//       24              0x0100  24
//     28-29             0x0080  28
//     50-60             0x0040  50
//    140-150            0x0020  14
//    430-440            0x0010  43
//   1200-1300           0x0008  12
//   2400-2500           0x0004  24
//   5600-5700           0x0002  56
//   anything else       0       -
#pragma once
#include <cstdint>
#include <string_view>

namespace zelb {

// The band bit of a FREQ field: its first 7 characters at most, leading spaces skipped, the
// digits up to the first other character read as the integer part (7.050 is 7). 0 for none.
uint16_t BandBitOf(std::string_view freq);

}  // namespace zelb
