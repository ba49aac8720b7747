// W/C marking reads the code fields of a master file and the records of any log the user picks:
// whatever they hold, a record marks at most its place and the place's parent, inside the
// marks, with one band bit that is worked wherever it is confirmed.
// Input: a count byte, that many 6-byte master codes, then 202-byte records.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "refdata/band_bits.h"
#include "refdata/wc_code_map.h"
#include "storage/qso_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char* bytes = reinterpret_cast<const char*>(data);
  const size_t lines = std::min<size_t>(data[0], (size - 1) / zelb::kMasterCodeWidth);
  std::vector<std::string_view> codes;
  for (size_t i = 0; i < lines; ++i) codes.emplace_back(bytes + 1 + i * zelb::kMasterCodeWidth, zelb::kMasterCodeWidth);
  const zelb::WcCodeMap map = zelb::BuildWcCodeMap(codes);
  if (map.places.size() > lines) __builtin_trap();
  size_t at = 1 + lines * zelb::kMasterCodeWidth;
  for (; at + zelb::kRecordBytes <= size; at += zelb::kRecordBytes) {
    const std::span<const char> record(bytes + at, zelb::kRecordBytes);
    const uint16_t bit = zelb::BandBitOf(std::string_view(record.data() + zelb::FIELD_FREQ.offset, 7));
    if (std::popcount(bit) > 1 || (bit & 1) != 0) __builtin_trap();
    std::vector<zelb::WcMarkWord> marks(lines, 0);
    zelb::MarkWcRecord(record, map, marks);
    size_t marked = 0;
    for (const zelb::WcMarkWord word : marks) {
      if (word == 0) continue;
      ++marked;
      const uint32_t worked = word & 0xFFFF;
      if (worked != bit || (word >> 16) & ~worked) __builtin_trap();
    }
    if (marked > 2) __builtin_trap();
  }
  return 0;
}
