// The cells a character takes on a terminal, from range tables generated from the C library's
// own widths (gen_cell_width.py), and the measures of text built on them.
#include <algorithm>
#include <iterator>

#include "platform/unicode.h"

namespace zelb {
namespace {

struct CodeRange {
  char32_t first;
  char32_t last;
};

#include "platform/cell_width_table.inc"

template <std::size_t N>
bool InRanges(const CodeRange (&table)[N], char32_t ch) {
  const CodeRange* end = std::end(table);
  const CodeRange* it = std::upper_bound(std::begin(table), end, ch,
                                         [](char32_t c, const CodeRange& r) { return c < r.first; });
  return it != std::begin(table) && ch <= std::prev(it)->last;
}

bool g_ambiguousWide = false;

}  // namespace

void SetAmbiguousWide(bool wide) { g_ambiguousWide = wide; }

int CellWidth(char32_t ch) {
  if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) {
    return 0;
  }
  if (ch < 0x300) {  // Latin-1 and Latin Extended: the common case, no search
    return g_ambiguousWide && InRanges(kAmbiguousRanges, ch) ? 2 : 1;
  }
  if (ch > 0x10FFFF) {
    return 1;
  }
  if (InRanges(kZeroWidthRanges, ch)) {
    return 0;
  }
  if (InRanges(kWideRanges, ch)) {
    return 2;
  }
  if (g_ambiguousWide && InRanges(kAmbiguousRanges, ch)) {
    return 2;
  }
  return 1;
}

bool IsCombiningMark(char32_t ch) { return InRanges(kCombiningRanges, ch); }

int TextCells(std::u16string_view text) {
  int cells = 0;
  for (std::size_t i = 0; i < text.size();) cells += CellWidth(NextCodePoint(text, &i));
  return cells;
}

std::u16string_view CutToCells(std::u16string_view text, int cells) {
  int used = 0;
  std::size_t end = 0;
  for (std::size_t i = 0; i < text.size();) {
    const int width = CellWidth(NextCodePoint(text, &i));
    if (used + width > cells) break;
    used += width;
    end = i;
  }
  return text.substr(0, end);
}

}  // namespace zelb
