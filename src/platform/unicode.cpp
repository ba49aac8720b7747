// UTF-8 and UTF-16: single code points, and whole strings under each caller's rule for damage.
#include "platform/unicode.h"

namespace zelb {
namespace {

// Byte value 0-255, so comparisons with 0x80 and above hold where char is signed.
unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

// Walks UTF-16 into UTF-8; `lone` decides what an unpaired surrogate becomes (false stops the
// walk).
template <typename OnLone>
bool WalkUtf16(std::u16string_view in, std::string* out, OnLone lone) {
  for (std::size_t i = 0; i < in.size();) {
    // Only an unpaired surrogate is returned as a surrogate; a valid pair arrives already joined.
    const char32_t ch = NextCodePoint(in, &i);
    if (IsSurrogate(ch)) {
      if (!lone(static_cast<char16_t>(ch), out)) return false;
    } else {
      AppendUtf8(ch, out);
    }
  }
  return true;
}

}  // namespace

char32_t NextCodePoint(std::u16string_view text, std::size_t* i) {
  const char16_t unit = text[(*i)++];
  if (IsHighSurrogate(unit) && *i < text.size() && IsLowSurrogate(text[*i])) {
    // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600, and *i moves past both
    // units.
    return 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{text[(*i)++]} - 0xDC00);
  }
  return unit;
}

void AppendUtf16(char32_t ch, std::u16string* out) {
  if (ch < 0x10000) {
    out->push_back(static_cast<char16_t>(ch));
  } else {
    // Example: U+1F600 - 0x10000 = 0xF600; its top 10 bits 0x3D give D83D and its low 10 bits
    // 0x200 give DE00.
    ch -= 0x10000;
    out->push_back(static_cast<char16_t>(0xD800 + (ch >> 10)));
    out->push_back(static_cast<char16_t>(0xDC00 + (ch & 0x3FF)));
  }
}

std::u32string Utf16ToUtf32(std::u16string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) out.push_back(NextCodePoint(text, &i));
  return out;
}

std::u16string Utf32ToUtf16(std::u32string_view text) {
  std::u16string out;
  for (char32_t ch : text) AppendUtf16(ch, &out);
  return out;
}

std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 are left out because a two-byte sequence starting with them could only hold
  // U+0000-U+007F, an overlong form.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool Utf8Continues(std::string_view begun, unsigned char next) {
  if (next < 0x80 || next > 0xBF) return false;
  if (begun.size() != 1) return true;
  switch (Byte(begun[0])) {
    case 0xE0: return next >= 0xA0;  // below: an overlong form of U+0000-U+07FF
    case 0xED: return next <= 0x9F;  // above: a surrogate
    case 0xF0: return next >= 0x90;  // below: an overlong form of U+0000-U+FFFF
    case 0xF4: return next <= 0x8F;  // above: past U+10FFFF
    default: return true;
  }
}

Utf8Char DecodeUtf8Char(std::string_view in) {
  const unsigned char lead = Byte(in[0]);
  const std::size_t length = Utf8SequenceLength(lead);
  if (length == 0) return {kReplacementCharacter, 1, false};
  // 0x7F >> length keeps the lead's payload bits: 0x1F, 0x0F or 0x07. Example: C3 A9 gives 3, then
  // (3 << 6) | 0x29 = U+00E9.
  char32_t ch = length == 1 ? lead : lead & (0x7Fu >> length);
  for (std::size_t n = 1; n < length; ++n) {
    if (n == in.size() || !Utf8Continues(in.substr(0, n), Byte(in[n]))) {
      // n is the count of bytes already accepted, so the breaking byte is not consumed; for E2 82
      // 41 the result takes 2 bytes and 0x41 is read next as itself.
      return {kReplacementCharacter, n, false};
    }
    ch = (ch << 6) | (Byte(in[n]) & 0x3Fu);
  }
  return {ch, length, true};
}

void AppendUtf8(char32_t ch, std::string* out) {
  if (ch < 0x80) {
    out->push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (ch >> 6)));
    out->push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else if (ch < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (ch >> 12)));
    out->push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (ch >> 18)));
    out->push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
}

bool DecodeUtf8(std::string_view in, std::u16string* out) {
  // On false, out keeps the code points converted before the bad sequence.
  out->clear();
  while (!in.empty()) {
    const Utf8Char c = DecodeUtf8Char(in);
    if (!c.valid) return false;
    AppendUtf16(c.ch, out);
    in.remove_prefix(c.length);
  }
  return true;
}

bool EncodeUtf8(std::u16string_view in, std::string* out) {
  out->clear();
  return WalkUtf16(in, out, [](char16_t, std::string*) { return false; });
}

std::u16string DecodeUtf8Escaped(std::string_view in) {
  std::u16string out;
  while (!in.empty()) {
    const Utf8Char c = DecodeUtf8Char(in);
    if (c.valid) {
      AppendUtf16(c.ch, &out);
      in.remove_prefix(c.length);
    } else {
      // A byte below 0x80 always decodes alone, so each escape lands in U+DC80..U+DCFF; the bytes
      // after it are decoded afresh.
      out.push_back(static_cast<char16_t>(0xDC00 + Byte(in[0])));
      in.remove_prefix(1);
    }
  }
  return out;
}

std::string EncodeUtf8Escaped(std::u16string_view in) {
  std::string out;
  WalkUtf16(in, &out, [](char16_t unit, std::string* o) {
    // Only the escapes made by DecodeUtf8Escaped go back to their byte; any other unpaired
    // surrogate becomes U+FFFD, so the walk never stops and its result is ignored.
    if (unit >= 0xDC80 && unit <= 0xDCFF) {
      o->push_back(static_cast<char>(unit - 0xDC00));
    } else {
      AppendUtf8(kReplacementCharacter, o);
    }
    return true;
  });
  return out;
}

std::string SanitizeUtf8(std::string_view in) {
  std::string out;
  while (!in.empty()) {
    const Utf8Char c = DecodeUtf8Char(in);
    if (c.valid) {
      out.append(in.substr(0, c.length));
      in.remove_prefix(c.length);
    } else {
      // One byte is skipped per replacement, so E2 82 41 becomes U+FFFD for E2, U+FFFD for 82,
      // then A.
      AppendUtf8(kReplacementCharacter, &out);
      in.remove_prefix(1);
    }
  }
  return out;
}

std::u32string Utf8ToUtf32(std::string_view in) {
  std::u32string out;
  while (!in.empty()) {
    const Utf8Char c = DecodeUtf8Char(in);
    // An invalid read carries U+FFFD and a length of at least 1, so the loop always advances; E2
    // 82 41 gives one U+FFFD then A.
    out.push_back(c.ch);
    in.remove_prefix(c.length);
  }
  return out;
}

}  // namespace zelb
