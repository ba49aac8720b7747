// W/C marking of one QSO, pure: the places of a master file by their exact code text, and what
// a record adds to the marks of its place and of the place's parent (a ward's city, a town's
// county). A pass over a log looks a place up for each of its records, so the map is built once
// and answers without touching the master file.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "refdata/master_table.h"

namespace zelb {

struct WcPlace {
  uint64_t code = 0;    // the code text's bytes, first character highest: exact, unlike CodeKey
  int32_t line = -1;    // the place's line
  int32_t parent = -1;  // the line of the city or county it belongs to, -1 for none
};

// Sorted by code; one place per code text, the first line that has it (as FindMasterLine).
struct WcCodeMap {
  std::vector<WcPlace> places;
};

// The map of the code fields (bytes 0-5) of a master file's lines, in line order. A code whose
// CodeKey is 0 (blank, or only zeros) has no place, as FindMasterLine finds none for it.
WcCodeMap BuildWcCodeMap(std::span<const std::string_view> lineCodes);

// The place of a CODE field (six bytes as stored); null when it is blank or not in the map.
const WcPlace* FindWcPlace(const WcCodeMap& map, std::string_view codeField);

// ORs what the 202-byte `record` shows into `marks` (one word per master line): the band bit of
// its FREQ into the worked half, and into the confirmed half when the QSL field's third
// character is not a space, for its place and the place's parent. A deleted record ('D')
// marks nothing: everywhere else it counts as gone.
void MarkWcRecord(std::span<const char> record, const WcCodeMap& map, std::span<WcMarkWord> marks);

}  // namespace zelb
