// Moving text between the files' Shift-JIS bytes, the windows' UTF-16 and the record's
// fixed-width space-padded fields. Plain functions, no state; all buffers are the caller's.
//
// The text layer's convention: results are values; an int result is 0 or -1 (text refused),
// and no function reports a message unless its name says so (ReportCallSignFailure): the
// caller decides whether a refusal is the user's to see.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zelb {

// 8-bit (code page 932) text to wide text. `destination` has room for strlen(source) + 1.
// A conversion the system refuses gives the empty text.
void ToWide(const char* source, char16_t* destination);
// Wide text to 8-bit text. `destination` has room for 2 * WideLength(source) + 2 bytes.
void ToNarrow(const char16_t* source, char* destination);
// Full-width A-Z, a-z and 0-9 become ASCII capitals and digits, in place; nothing else changes.
void ToHalfWidth(char16_t* text);
// Copies a call sign made of digits and capital letters; at the first other character stops,
// leaves the accepted part terminated and returns -1. `capacity` counts the terminator.
[[nodiscard]] int NarrowCallSign(const char16_t* call, char* destination, size_t capacity);
// Cuts trailing spaces (never the first byte) by writing a terminator into `text`, then widens.
// An empty `text` leaves `destination` as it was.
void TrimAndWiden(char* text, char16_t* destination);
// Stores wide text into a space-filled field of `width` bytes, folding to half width first when
// `fold` is set (callers pass their field's fold mark together with the half-width setting).
// A double-byte character that would not fit whole is left out, and a space stands in its place.
// Every byte of the field after the text becomes a space.
void StoreField(const char16_t* text, char* field, size_t width, bool fold);
// Replaces the extension after the last dot when at most eight characters follow it,
// otherwise appends `extension` with no dot. `name` has room for the longer name.
// Only a dot after the last '\\' or '/' counts: a dot in a folder name is not an extension.
void ReplaceExtension(char16_t* name, const char16_t* extension);
// Characters before the terminator; 0 for a null text.
size_t WideLength(const char16_t* text);

// The first character of `text` that a Shift-JIS file cannot hold (ToNarrow and StoreField
// would write '?' in its place), as a code point; 0 when every character can be stored.
char32_t FirstUnstorableCharacter(std::u16string_view text);
// How a message names such a character: 「é」(U+00E9); a combining mark stands on a dotted circle.
std::u16string CharacterForMessage(char32_t ch);

// Convenience forms over std::string for code that does not work on fixed buffers.
std::u16string WidenText(std::string_view narrow);
std::string NarrowText(std::u16string_view wide);
std::u16string ReplaceExtensionOf(std::u16string_view name, std::u16string_view extension);
// A number in decimal digits, as wide text.
std::u16string DecimalText(int64_t value);
// The bytes of a fixed-width field with its trailing spaces cut, as wide text (" " when blank).
std::u16string FieldToWide(const char* field, size_t width);

}  // namespace zelb
