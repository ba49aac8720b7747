/*
 * Lists the master lines a QthSearch asks for, passing each, read and widened, to the sink with
 * its W/C marks. A code search scans entries in line order for the first key matching under the
 * mask and lists the consecutive run of matches from there; a kind search walks the bucket chains
 * that kind, initial and area select. The free functions turn typed text into those search values.
 */
#include "refdata/qth_search.h"

#include <string>

#include "text/convert.h"

namespace zelb {
namespace {

// Mirrors MasterBucketOf: bucket = kind * 900 + initial * 10 + area.
constexpr int kInitialRange = 90;  // bucket places per kind: 90 initials of 10 areas
constexpr int kAreaRange = 10;
constexpr int kBucketsPerKind = kInitialRange * kAreaRange;

bool ReadLine(MasterTable* table, int32_t lineIndex, char* line) {
  return SeekMasterLine(table, lineIndex) == 0 && ReadMasterLine(table, line) == 0;
}

WcMarkWord MarksOf(const MasterTable& table, int32_t lineIndex) {
  const auto at = static_cast<size_t>(lineIndex);
  // A line beyond the marks table counts as unmarked, 0.
  return at < table.index.marks.size() ? table.index.marks[at] : 0;
}

void SearchByCode(MasterTable* table, const QthSearch& search, const QthRowSink& row) {
  if (search.codeKey == 0) return;
  const auto& entries = table->index.entries;
  char line[kMasterLineBuffer];
  // Only one consecutive run is listed. Typed 0101 gives key 0x01010000 and mask 0x0F0F0000, so
  // 010101 and 1101 match but 0102 does not.
  size_t at = 0;
  while (at < entries.size() && (entries[at].codeKey & search.codeMask) != search.codeKey) ++at;
  for (; at < entries.size() && (entries[at].codeKey & search.codeMask) == search.codeKey; ++at) {
    const int32_t lineIndex = entries[at].lineIndex;
    if (!ReadLine(table, lineIndex, line)) return;
    row(lineIndex, line, MarksOf(*table, lineIndex));
  }
}

// One bucket's chain; false when a line could not be read. A trusted cache only links
// forward, so the walk ends; the count bounds it all the same.
bool ListBucket(MasterTable* table, int bucket, const QthRowSink& row) {
  const auto& index = table->index;
  // An out-of-range bucket lists nothing and the search goes on.
  if (bucket < 0 || static_cast<size_t>(bucket) >= index.buckets.size()) return true;
  char line[kMasterLineBuffer];
  int32_t at = index.buckets[static_cast<size_t>(bucket)];
  for (size_t steps = 0; at >= 0 && static_cast<size_t>(at) < index.entries.size() && steps < index.entries.size();
       ++steps) {
    const MasterEntry& entry = index.entries[static_cast<size_t>(at)];
    if (!ReadLine(table, entry.lineIndex, line)) return false;
    row(entry.lineIndex, line, MarksOf(*table, entry.lineIndex));
    at = entry.next;
  }
  return true;
}

void SearchByKind(MasterTable* table, const QthSearch& search, const QthRowSink& row) {
  // Negative means any: an any initial walks 0 to 89, including 89 for lines without a hiragana.
  // Mode 7, initial 1, any area walks buckets 6310 to 6319.
  const int firstInitial = search.initial < 0 ? 0 : search.initial;
  const int lastInitial = search.initial < 0 ? kInitialRange - 1 : search.initial;
  const int firstArea = search.area < 0 ? 0 : search.area;
  const int lastArea = search.area < 0 ? kAreaRange - 1 : search.area;
  // A line that cannot be read was told once; the next buckets would fail alike (the file
  // gone or cut short), one message each, so the search ends there.
  for (int initial = firstInitial; initial <= lastInitial; ++initial) {
    for (int area = firstArea; area <= lastArea; ++area) {
      if (!ListBucket(table, search.mode * kBucketsPerKind + initial * kAreaRange + area, row)) return;
    }
  }
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

CodeKey CodeKeyOfText(std::u16string_view text) {
  const std::u16string wide(text);
  std::string narrow(wide.size() + 1, '\0');
  (void)NarrowCallSign(wide.c_str(), narrow.data(), narrow.size());  // the accepted part counts
  return CodeKeyOf(narrow.c_str());
}

uint32_t CodeMaskOf(CodeKey key) {
  uint32_t mask = 0;
  for (int shift = 28; shift >= 8; shift -= 4) {
    // Only nonzero nibbles enter the mask, so a zero or missing digit matches any digit.
    if (((key >> shift) & 0xF) != 0) mask |= 0xFu << shift;
  }
  if ((key & 0xFF) != 0) mask |= 0xFF;
  return mask;
}

int InitialOfText(std::u16string_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == u' ' || text[at] == u'\u3000')) ++at;
  // U+3041 to U+3093 spans 83 code points, as the Shift-JIS range does, giving initials 0 to 82.
  if (at == text.size() || text[at] < kFirstHiragana || text[at] > kLastHiragana) return kAnyInitial;
  return text[at] - kFirstHiragana;
}

int CallAreaOf(std::u16string_view portable, std::u16string_view call) {
  size_t at = 0;
  while (at < portable.size() && portable[at] == u' ') ++at;
  // A non-space portable field decides alone; a non-digit there gives any area without looking at
  // the call.
  if (at < portable.size()) return IsDigit(portable[at]) ? portable[at] - u'0' : kAnyArea;
  const std::u16string wide(call);
  std::string narrow(wide.size() + 1, '\0');
  (void)NarrowCallSign(wide.c_str(), narrow.data(), narrow.size());
  const std::string_view sign(narrow.c_str());
  // A J with a digit third, as JA1ABC, gives that digit.
  if (sign.size() >= 2 && sign[0] == '7' && sign[1] >= 'K' && sign[1] <= 'N') return 1;
  if (sign.size() >= 3 && sign[0] == 'J' && sign[2] >= '0' && sign[2] <= '9') return sign[2] - '0';
  return kAnyArea;
}

void RunQthSearch(MasterTable* table, const QthSearch& search, const QthRowSink& row) {
  if (table == nullptr) return;
  // Other modes, such as QTH_SEARCH_NONE, list nothing.
  if (search.mode == QTH_SEARCH_CODE) {
    SearchByCode(table, search, row);
  } else if (search.mode >= QTH_SEARCH_CITY && search.mode <= QTH_SEARCH_VILLAGE) {
    SearchByKind(table, search, row);
  }
}

}  // namespace zelb
