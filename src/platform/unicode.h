// Code points in UTF-8 and UTF-16, and the cells a character takes on a terminal: the one place
// that knows these encodings, for paths, the settings file, the code page, the terminal and
// the window system.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace zelb {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// ---- UTF-16 ------------------------------------------------------------------------------------

constexpr bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr bool IsSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }
// A code point UTF-8 and UTF-16 can carry: at most U+10FFFF and no surrogate.
constexpr bool IsScalarValue(char32_t ch) { return ch <= 0x10FFFF && !IsSurrogate(ch); }

// The code point at text[*i], *i moved past it. A surrogate pair is one code point; an unpaired
// surrogate stands for itself. REQUIRES: *i < text.size().
char32_t NextCodePoint(std::u16string_view text, std::size_t* i);
// Appends ch as one unit or, above U+FFFF, as a surrogate pair. REQUIRES: ch <= U+10FFFF.
void AppendUtf16(char32_t ch, std::u16string* out);

// Code point by code point; unpaired surrogates pass through either way.
std::u32string Utf16ToUtf32(std::u16string_view text);
std::u16string Utf32ToUtf16(std::u32string_view text);

// ---- UTF-8 -------------------------------------------------------------------------------------

// The bytes of the sequence that `lead` begins: 1 to 4, or 0 for a byte that begins none (a
// continuation byte, 0xC0, 0xC1, 0xF5-0xFF).
std::size_t Utf8SequenceLength(unsigned char lead);

// Whether `next` may follow `begun`, the first bytes of a sequence that is not complete yet.
// Refuses what is no continuation byte, and a second byte that would make an overlong form, a
// surrogate or a code point above U+10FFFF, so that a broken sequence is known at the byte that
// breaks it (a terminal's input arrives byte by byte).
bool Utf8Continues(std::string_view begun, unsigned char next);

struct Utf8Char {
  char32_t ch = kReplacementCharacter;
  std::size_t length = 0;  // bytes taken
  bool valid = false;
};
// Reads the sequence at the start of `in`. REQUIRES: !in.empty().
// Valid: the code point and its 1 to 4 bytes. Otherwise U+FFFD and the longest start of a
// sequence that was still possible (at least the first byte): a byte that begins none, a
// sequence broken by a byte that cannot continue it (that byte is not taken, so it is read
// afresh), a sequence the input ends inside.
Utf8Char DecodeUtf8Char(std::string_view in);

// Appends the bytes of ch. A surrogate is written as its three-byte pattern, which readers take
// for damage: a caller that must write valid UTF-8 checks IsScalarValue first.
// REQUIRES: ch <= U+10FFFF.
void AppendUtf8(char32_t ch, std::string* out);

// Strict conversion: false on invalid UTF-8 (overlong forms, surrogates, truncated sequences).
bool DecodeUtf8(std::string_view in, std::u16string* out);
// Strict conversion: false when the text holds an unpaired surrogate.
bool EncodeUtf8(std::u16string_view in, std::string* out);

// Lossless for any byte string: invalid bytes become U+DC80..U+DCFF and go back unchanged, so
// every Linux file name survives the trip through UTF-16.
std::u16string DecodeUtf8Escaped(std::string_view in);
std::string EncodeUtf8Escaped(std::u16string_view in);

// Invalid bytes become U+FFFD each; for showing text that may be damaged.
std::string SanitizeUtf8(std::string_view in);
// Each broken sequence becomes one U+FFFD, as a terminal shows it; for pasted text.
std::u32string Utf8ToUtf32(std::string_view in);

// ---- Cells on a terminal -----------------------------------------------------------------------

// How this terminal draws East Asian ambiguous characters (○ ■ ① ※ ×, arrows, Greek, Cyrillic,
// box drawing): one cell, or two once set wide. Decided once at start (the terminal is asked,
// or ZELBCE_AMBIGUOUS_WIDTH says) and read by every measure below, so that layout, the window
// system's drawing and the terminal's cell grid always agree.
void SetAmbiguousWide(bool wide);

// 2 for East Asian wide and full-width characters (kanji, kana, Hangul, full-width forms,
// emoji) and for ambiguous ones when set wide, 0 for combining marks, format characters and
// controls, 1 otherwise (an unpaired surrogate included).
int CellWidth(char32_t ch);

// A zero-width character that belongs to the character before it (drawn in the same cell).
bool IsCombiningMark(char32_t ch);

// Cells taken by UTF-16 text.
int TextCells(std::u16string_view text);
// The longest start of text that fits in `cells`: a wide character that would straddle the
// limit is left out, a surrogate pair is never cut, combining marks stay with their base.
std::u16string_view CutToCells(std::u16string_view text, int cells);

}  // namespace zelb
