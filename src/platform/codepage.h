// Shift-JIS (Windows code page 932) to UTF-16 and back, with the semantics the text codecs
// rely on: invalid bytes become a replacement character, unmappable characters '?'.
// Reading: a well-formed pair that names no character gives U+30FB; a lead byte at the end or
// before a byte that cannot be a trail byte gives '?' and the next byte is read on its own;
// the single bytes 0x80, 0xA0, 0xFD-0xFF are U+0080, U+F8F0-U+F8F3 (and back), as on the
// handheld. Writing: a character with several codes takes JIS X 0208, then NEC row 13, then the
// IBM extension, never rows 0xED/0xEE; a character outside the BMP (a surrogate pair) is one '?'.
#pragma once
#include <cstddef>
#include <cstdint>

namespace zelb {

// Converts `length` bytes; returns the number of UTF-16 units produced, or 0 when the output
// does not fit in `capacity` or the input is empty. With a null `out`, only counts.
int MultiByteToWide932(const char* in, size_t length, char16_t* out, size_t capacity);
// Converts `length` units (a terminator among them is converted too); returns bytes produced,
// or 0 when they do not fit in `capacity`. With a null `out`, only counts.
int WideToMultiByte932(const char16_t* in, size_t length, char* out, size_t capacity);

// Offset of the first byte that reads as no character (a lead byte cut off, or a pair that
// names none: what MultiByteToWide932 turns into '?' or U+30FB), or `length` when every
// character is whole and known. Text read from a file that the program writes back uses this
// to tell damage from text, since the replacements would take the damaged bytes' place.
size_t FindUndecodable932(const char* in, size_t length);

// Offset of the first unit that WideToMultiByte932 would write as '?' without meaning it: a
// character with no code (a character outside the BMP counts at its high surrogate, an unpaired
// surrogate too), or `length` when every character has a code. A '?' typed as such has one.
size_t FindUnencodable932(const char16_t* in, size_t length);

// Width in bytes of the code-page-932 character that starts with `lead` (1 or 2).
inline int Cp932CharBytes(unsigned char lead) {
  return ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) ? 2 : 1;
}

}  // namespace zelb
