/*
 * Converts between UTF-8 and UTF-16 under three rules: strict conversion that fails on damage, an
 * escaped round trip that maps each bad byte to U+DC80..U+DCFF, and sanitizing that replaces each
 * bad byte with U+FFFD. DecodeOne checks one whole sequence and reports its length or 0; the UTF-8
 * readers advance by that length or by a single byte on 0. WalkUtf16 joins surrogate pairs and
 * hands each unpaired surrogate to a caller's handler, whose false ends the walk.
 */
#include "platform/utf8.h"

#include <cstdint>

namespace zelb {
namespace {

// Decodes one code point at `in[i]`; returns its length, or 0 for an invalid sequence.
size_t DecodeOne(std::string_view in, size_t i, char32_t* cp) {
  const auto b0 = static_cast<unsigned char>(in[i]);
  if (b0 < 0x80) {
    *cp = b0;
    return 1;
  }
  size_t len = 0;
  char32_t value = 0;
  char32_t min = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, value = b0 & 0x1Fu, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, value = b0 & 0x0Fu, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, value = b0 & 0x07u, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of in is invalid as a whole.
  if (in.size() - i < len) return 0;
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(in[i + k]);
    // Each following byte must be of the form 10xxxxxx.
    if ((b & 0xC0) != 0x80) return 0;
    value = (value << 6) | (b & 0x3Fu);
  }
  // The range is checked after decoding: E0 80 80 gives 0, below min 0x800 (overlong); ED A0 80
  // gives U+D800; F4 90 80 80 gives 0x110000.
  if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *cp = value;
  return len;
}

void AppendUtf16(char32_t cp, std::u16string* out) {
  if (cp < 0x10000) {
    out->push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out->push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out->push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

void AppendUtf8(char32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Walks UTF-16; `lone` decides what an unpaired surrogate becomes (false stops the walk).
template <typename OnLone>
bool WalkUtf16(std::u16string_view in, std::string* out, OnLone lone) {
  for (size_t i = 0; i < in.size(); ++i) {
    const char16_t u = in[i];
    // A high surrogate joins only with a directly following low one; ++i below then skips the low
    // unit.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 &&
        in[i + 1] <= 0xDFFF) {
      AppendUtf8(0x10000 + ((char32_t{u} - 0xD800) << 10) + (char32_t{in[i + 1]} - 0xDC00), out);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      if (!lone(u, out)) return false;
    } else {
      AppendUtf8(u, out);
    }
  }
  return true;
}

}  // namespace

bool DecodeUtf8(std::string_view in, std::u16string* out) {
  out->clear();
  for (size_t i = 0; i < in.size();) {
    char32_t cp = 0;
    const size_t len = DecodeOne(in, i, &cp);
    if (len == 0) return false;
    AppendUtf16(cp, out);
    i += len;
  }
  return true;
}

bool EncodeUtf8(std::u16string_view in, std::string* out) {
  out->clear();
  return WalkUtf16(in, out, [](char16_t, std::string*) { return false; });
}

std::u16string DecodeUtf8Escaped(std::string_view in) {
  std::u16string out;
  for (size_t i = 0; i < in.size();) {
    char32_t cp = 0;
    const size_t len = DecodeOne(in, i, &cp);
    if (len == 0) {
      // Bytes below 0x80 always decode, so each escape falls in U+DC80..U+DCFF; decoding resumes
      // at the very next byte.
      out.push_back(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(in[i])));
      ++i;
    } else {
      AppendUtf16(cp, &out);
      i += len;
    }
  }
  return out;
}

std::string EncodeUtf8Escaped(std::u16string_view in) {
  std::string out;
  WalkUtf16(in, &out, [](char16_t u, std::string* o) {
    if (u >= 0xDC80 && u <= 0xDCFF) {
      o->push_back(static_cast<char>(u - 0xDC00));
    } else {
      // Unpaired surrogates outside the escape range have no byte to return to and become U+FFFD.
      AppendUtf8(0xFFFD, o);
    }
    return true;
  });
  return out;
}

std::string SanitizeUtf8(std::string_view in) {
  std::string out;
  for (size_t i = 0; i < in.size();) {
    char32_t cp = 0;
    const size_t len = DecodeOne(in, i, &cp);
    if (len == 0) {
      // One U+FFFD per bad byte, since only one byte is skipped; valid sequences are copied byte
      // for byte.
      AppendUtf8(0xFFFD, &out);
      ++i;
    } else {
      out.append(in.substr(i, len));
      i += len;
    }
  }
  return out;
}

}  // namespace zelb
