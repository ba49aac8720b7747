/*
 * Converts text between code page 932 bytes and UTF-16 through the platform's converters, and
 * shapes it for fixed-width record fields. It folds full-width letters and digits, trims or pads
 * spaces, checks call signs and derives file names with a new extension. The buffer functions
 * write into the caller's storage, and the string forms size their own results from the input
 * length.
 */
#include "text/convert.h"

#include <string>

#include <cstring>

#include "platform/codepage.h"
#include "platform/unicode.h"

namespace zelb {
namespace {

// Only full-width letters and digits change, and small letters become capitals: 'ｂ' gives 'B'.
char16_t FoldToHalfWidth(char16_t c) {
  if (c >= u'Ａ' && c <= u'Ｚ') return static_cast<char16_t>(u'A' + (c - u'Ａ'));
  if (c >= u'ａ' && c <= u'ｚ') return static_cast<char16_t>(u'A' + (c - u'ａ'));
  if (c >= u'０' && c <= u'９') return static_cast<char16_t>(u'0' + (c - u'０'));
  return c;
}

bool IsPathSeparator(char16_t unit) { return unit == u'\\' || unit == u'/'; }

// Where the new extension goes in `name`: after the dot of the last component's extension when
// at most eight characters follow that dot, otherwise at the end (no dot is added then).
// A dot in a folder name never counts, or the derived file would land beside the folder.
size_t ExtensionStart(std::u16string_view name) {
  // Walks back from the end and stops at a separator. In "C:\LOG\A.ZBL" three characters follow
  // the dot, so the new extension starts after it. In "C:\A.B\LOG" the walk stops at the
  // backslash, so the extension goes at the end.
  for (size_t i = name.size(); i > 0; --i) {
    const char16_t c = name[i - 1];
    if (IsPathSeparator(c)) break;
    if (c == u'.') return name.size() - i <= 8 ? i : name.size();
  }
  return name.size();
}

}  // namespace

size_t WideLength(const char16_t* text) {
  if (text == nullptr) return 0;
  size_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

void ToWide(const char* source, char16_t* destination) {
  if (destination == nullptr) return;
  const size_t length = source == nullptr ? 0 : std::strlen(source);
  const int produced = MultiByteToWide932(source, length, destination, 2 * length);
  destination[produced] = 0;
}

void ToNarrow(const char16_t* source, char* destination) {
  if (destination == nullptr) return;
  const size_t count = WideLength(source);
  if (count == 0) {
    destination[0] = 0;
    return;
  }
  // The terminator is converted too; the extra 0 also ends a failed (empty) result.
  const int produced = WideToMultiByte932(source, count + 1, destination, 2 * count + 1);
  destination[produced] = 0;
}

void ToHalfWidth(char16_t* text) {
  if (text == nullptr) return;
  for (; *text != 0; ++text) *text = FoldToHalfWidth(*text);
}

int NarrowCallSign(const char16_t* call, char* destination, size_t capacity) {
  if (destination == nullptr || capacity == 0) return -1;
  size_t stored = 0;
  int result = 0;
  for (const char16_t* c = call; c != nullptr && *c != 0; ++c) {
    const bool accepted = (*c >= u'0' && *c <= u'9') || (*c >= u'A' && *c <= u'Z');
    // `stored + 1 >= capacity` keeps room for the terminator: with capacity 4, at most three
    // characters are copied before -1.
    if (!accepted || stored + 1 >= capacity) {
      result = -1;
      break;
    }
    destination[stored++] = static_cast<char>(*c);
  }
  // The terminator is written on every path, also when the loop stops early or `call` is null.
  destination[stored] = 0;
  return result;
}

void TrimAndWiden(char* text, char16_t* destination) {
  if (text == nullptr || text[0] == 0) return;
  // Trimming stops at the first byte, so an all-space text keeps one space.
  size_t last = std::strlen(text) - 1;
  while (last > 0 && text[last] == ' ') --last;
  text[last + 1] = 0;
  ToWide(text, destination);
}

void StoreField(const char16_t* text, char* field, size_t width, bool fold) {
  if (field == nullptr) return;
  // Character by character, so that a double-byte character that does not fit is left out
  // whole instead of leaving its lead byte at the end of the field.
  size_t used = 0;
  for (size_t i = 0; text != nullptr && text[i] != 0;) {
    char16_t units[2] = {text[i], 0};
    size_t unitCount = 1;
    // A surrogate pair is converted as one character, so its two units are never split at the end
    // of the field.
    if (IsHighSurrogate(units[0]) && IsLowSurrogate(text[i + 1])) {
      units[1] = text[i + 1];
      unitCount = 2;
    }
    if (fold) units[0] = FoldToHalfWidth(units[0]);
    char bytes[2];
    const int length = WideToMultiByte932(units, unitCount, bytes, sizeof bytes);
    // A character that yields no bytes, or that would run past `width`, ends the copy; the rest of
    // the field is then filled with spaces.
    if (length <= 0 || used + static_cast<size_t>(length) > width) break;
    std::memcpy(field + used, bytes, static_cast<size_t>(length));
    used += static_cast<size_t>(length);
    i += unitCount;
  }
  std::memset(field + used, ' ', width - used);
}

void ReplaceExtension(char16_t* name, const char16_t* extension) {
  if (name == nullptr) return;
  const size_t length = WideLength(name);
  const size_t start = ExtensionStart(std::u16string_view(name, length));
  const size_t extensionLength = WideLength(extension);
  // The extension is copied over whatever followed `start`, and a terminator is placed after it:
  // "A.ZBL" with "ZBI" becomes "A.ZBI".
  if (extensionLength > 0) std::memcpy(name + start, extension, extensionLength * sizeof(char16_t));
  name[start + extensionLength] = 0;
}

char32_t FirstUnstorableCharacter(std::u16string_view text) {
  size_t at = FindUnencodable932(text.data(), text.size());
  if (at == text.size()) return 0;
  return NextCodePoint(text, &at);
}

std::u16string CharacterForMessage(char32_t ch) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string text = u"「";
  if (IsCombiningMark(ch)) text += u'\u25CC';  // something for the mark to sit on
  if (IsScalarValue(ch)) AppendUtf16(ch, &text);
  text += u"」(U+";
  int digits = 4;
  while (digits < 6 && (ch >> (4 * digits)) != 0) ++digits;
  for (int d = digits - 1; d >= 0; --d) text += kHex[(ch >> (4 * d)) & 0xF];
  text += u')';
  return text;
}

std::u16string WidenText(std::string_view narrow) {
  // One wide unit per byte is enough, since each character takes at least one byte; the result is
  // cut to what was produced.
  std::u16string wide(narrow.size(), u'\0');
  const int produced = MultiByteToWide932(narrow.data(), narrow.size(), wide.data(), wide.size());
  wide.resize(static_cast<size_t>(produced));
  return wide;
}

std::string NarrowText(std::u16string_view wide) {
  // Allows two bytes per wide unit, the most a code page 932 character takes.
  std::string narrow(2 * wide.size(), '\0');
  const int produced = WideToMultiByte932(wide.data(), wide.size(), narrow.data(), narrow.size());
  narrow.resize(static_cast<size_t>(produced));
  return narrow;
}

std::u16string ReplaceExtensionOf(std::u16string_view name, std::u16string_view extension) {
  std::u16string result(name.substr(0, ExtensionStart(name)));
  result.append(extension);
  return result;
}

std::u16string FieldToWide(const char* field, size_t width) {
  if (field == nullptr) return {};
  // The field ends at its first NUL or at `width`. Trailing spaces are cut but never the first
  // byte, so a field of spaces gives " ".
  const auto* end = static_cast<const char*>(std::memchr(field, 0, width));
  size_t length = end == nullptr ? width : static_cast<size_t>(end - field);
  if (length == 0) return {};
  while (length > 1 && field[length - 1] == ' ') --length;
  return WidenText(std::string_view(field, length));
}

std::u16string DecimalText(int64_t value) {
  std::u16string text;
  for (char digit : std::to_string(value)) text += static_cast<char16_t>(digit);
  return text;
}

}  // namespace zelb
