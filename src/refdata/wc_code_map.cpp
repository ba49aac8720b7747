#include "refdata/wc_code_map.h"

#include <algorithm>
#include <string>

#include "refdata/band_bits.h"
#include "storage/qso_record.h"

namespace zelb {
namespace {

uint64_t PackCode(std::string_view text) {
  uint64_t code = 0;
  for (char c : text) code = (code << 8) | static_cast<uint8_t>(c);
  return code;
}

bool CodeBefore(const WcPlace& place, uint64_t code) { return place.code < code; }

const WcPlace* FindCode(const std::vector<WcPlace>& places, uint64_t code) {
  const auto at = std::lower_bound(places.begin(), places.end(), code, CodeBefore);
  return at != places.end() && at->code == code ? &*at : nullptr;
}

// A ward (six digits) belongs to the city of its first four, a town (five digits and a letter)
// to the county of its first five. Only a full six-character code can have a parent: a shorter
// one names its own line again, which adds nothing.
std::string_view ParentText(std::string_view text) {
  if (text.size() != kMasterCodeWidth) return {};
  const char last = text.back();
  if (last >= '0' && last <= '9') return text.substr(0, 4);
  if (last >= 'A' && last <= 'Z') return text.substr(0, 5);
  return {};
}

}  // namespace

WcCodeMap BuildWcCodeMap(std::span<const std::string_view> lineCodes) {
  WcCodeMap map;
  std::vector<std::string_view> texts;
  for (size_t line = 0; line < lineCodes.size(); ++line) {
    const std::string_view text = CodeTextOf(lineCodes[line]);
    texts.push_back(text);
    if (CodeKeyOf(std::string(text).c_str()) == 0) continue;
    map.places.push_back(WcPlace{PackCode(text), static_cast<int32_t>(line), -1});
  }
  // Stable: of two lines with the same code, the first in line order stays first.
  std::stable_sort(map.places.begin(), map.places.end(),
                   [](const WcPlace& a, const WcPlace& b) { return a.code < b.code; });
  map.places.erase(std::unique(map.places.begin(), map.places.end(),
                               [](const WcPlace& a, const WcPlace& b) { return a.code == b.code; }),
                   map.places.end());
  for (WcPlace& place : map.places) {
    const std::string_view parent = ParentText(texts[static_cast<size_t>(place.line)]);
    if (parent.empty()) continue;
    if (const WcPlace* found = FindCode(map.places, PackCode(parent))) place.parent = found->line;
  }
  return map;
}

const WcPlace* FindWcPlace(const WcCodeMap& map, std::string_view codeField) {
  const std::string_view text = CodeTextOf(codeField.substr(0, kMasterCodeWidth));
  if (text.empty()) return nullptr;
  return FindCode(map.places, PackCode(text));
}

void MarkWcRecord(std::span<const char> record, const WcCodeMap& map, std::span<WcMarkWord> marks) {
  if (record.size() < kRecordBytes || record[kMarkOffset] == MARK_DELETED) return;
  const WcPlace* place = FindWcPlace(map, std::string_view(record.data() + FIELD_CODE.offset, FIELD_CODE.width));
  if (place == nullptr) return;
  const WcMarkWord worked = BandBitOf(std::string_view(record.data() + FIELD_FREQ.offset, FIELD_FREQ.width));
  const bool confirmed = record[FIELD_QSL.offset + 2] != ' ';
  const WcMarkWord mark = confirmed ? worked | (worked << 16) : worked;
  // A map built from another master file cannot reach outside these marks.
  for (const int32_t line : {place->line, place->parent}) {
    if (line >= 0 && static_cast<size_t>(line) < marks.size()) marks[static_cast<size_t>(line)] |= mark;
  }
}

}  // namespace zelb
