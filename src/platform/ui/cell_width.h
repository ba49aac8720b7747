// How many terminal cells a character takes. One function serves layout and drawing so that
// what the window system measures is what the screen shows.
#pragma once
#include <string>
#include <string_view>

namespace zelb {

// 2 for East Asian wide and full-width characters (kanji, kana, Hangul, full-width forms,
// emoji), 0 for combining marks, format characters and controls, 1 otherwise. East Asian
// ambiguous characters (○ ■ ① ※, Greek, Cyrillic, box drawing) take 2 when ambiguousWide.
int CellWidth(char32_t ch, bool ambiguousWide);

// How this terminal draws East Asian ambiguous characters (frames, "×", arrows, ○): decided
// once at start (asked of the terminal, or ZELBCE_AMBIGUOUS_WIDTH) and read by every measure,
// so that layout, the window system's drawing and the terminal's cell grid always agree.
void SetAmbiguousWide(bool wide);
bool AmbiguousWide();
// CellWidth under that setting.
int CellWidth(char32_t ch);

// A zero-width character that belongs to the character before it (drawn in the same cell).
bool IsCombiningMark(char32_t ch);

// Cells taken by the whole text.
int TextWidth(std::u32string_view text, bool ambiguousWide = false);

// The longest beginning of text that fits in cells (a wide character that would straddle the
// limit is left out; combining marks stay with their base).
std::u32string CutToCells(std::u32string_view text, int cells, bool ambiguousWide = false);

}  // namespace zelb
