/*
 * Moves text between fixed-width Shift-JIS record fields and UTF-8 strings. Reading trims trailing
 * spaces, passes pure ASCII through unchanged, and otherwise converts through code page 932 to
 * UTF-16 and then to UTF-8. Writing pads with spaces and reports whether the text fit.
 */
#include "interchange/record_text.h"

#include <cstring>

#include "platform/codepage.h"
#include "platform/unicode.h"
#include "text/convert.h"

namespace zelb {
namespace {

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

// A view into the record itself; only trailing spaces are trimmed, and leading ones stay.
std::string_view FieldBytes(const char* recordBytes, FieldSpan field) {
  std::string_view bytes(recordBytes + field.offset, field.width);
  while (!bytes.empty() && bytes.back() == ' ') bytes.remove_suffix(1);
  return bytes;
}

std::string FieldUtf8(const char* recordBytes, FieldSpan field) { return SjisToUtf8(FieldBytes(recordBytes, field)); }

namespace {

void AppendSjisAsUtf8(std::string_view bytes, std::string* out) {
  // Every field is shorter than a record; code page 932 gives one unit per byte at most and
  // nothing outside the first plane.
  char16_t wide[kRecordBytes];
  const size_t length = bytes.size() < kRecordBytes ? bytes.size() : kRecordBytes;
  const int units = MultiByteToWide932(bytes.data(), length, wide, kRecordBytes);
  for (int i = 0; i < units; ++i) AppendUtf8(wide[i], out);
}

}  // namespace

std::string SjisToUtf8(std::string_view bytes) {
  if (IsAscii(bytes)) return std::string(bytes);
  std::string utf8;
  AppendSjisAsUtf8(bytes, &utf8);
  return utf8;
}

// The view points either into the record or into *scratch, so it stays valid only until scratch is
// refilled or the record changes.
std::string_view FieldUtf8View(const char* recordBytes, FieldSpan field, std::string* scratch) {
  const std::string_view bytes = FieldBytes(recordBytes, field);
  if (IsAscii(bytes)) return bytes;
  scratch->clear();
  AppendSjisAsUtf8(bytes, scratch);
  return *scratch;
}

// The return value says whether the text fit; the width compared is that of the Shift-JIS form,
// measured after trailing spaces are trimmed.
bool StoreUtf8Field(std::string_view utf8, char* recordBytes, FieldSpan field) {
  if (IsAscii(utf8)) return StoreAsciiField(utf8, recordBytes, field);
  std::u16string wide;
  (void)DecodeUtf8(utf8, &wide);
  StoreField(wide.c_str(), recordBytes + field.offset, field.width, false);
  // Whether it fit: its Shift-JIS form ('?' for a character without a code) is no wider.
  std::string narrow = NarrowText(wide);
  while (!narrow.empty() && narrow.back() == ' ') narrow.pop_back();
  return narrow.size() <= field.width;
}

// The text is cut to the field width and the rest filled with spaces: "CW" into 3 bytes gives "CW
// " and true, and a longer text is cut and gives false.
bool StoreAsciiField(std::string_view text, char* recordBytes, FieldSpan field) {
  const size_t n = text.size() < field.width ? text.size() : field.width;
  std::memcpy(recordBytes + field.offset, text.data(), n);
  std::memset(recordBytes + field.offset + n, ' ', field.width - n);
  return n == text.size();
}

}  // namespace zelb
