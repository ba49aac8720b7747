// Code page 932 through glibc's "CP932" converter, read once into two tables so that every
// conversion afterwards is a plain lookup and does not depend on iconv state.
//
// Where glibc and the handheld's own converter differ, the tables follow the handheld:
// - the single bytes 0x80, 0xA0 and 0xFD-0xFF, which glibc refuses, stand for U+0080 and
//   U+F8F0-U+F8F3 in both directions, so such bytes in a log survive a rewrite;
// - a character with several codes is written with one code only, chosen JIS X 0208 first, then
//   NEC row 13 (0x87xx), then the IBM extension (0xFA40-0xFC4B), never the NEC-selected IBM rows
//   0xED/0xEE. glibc already chooses so; the tables are built by that rule anyway.
// The user-defined area 0xF040-0xF9FC is U+E000-U+E757 both ways, as glibc has it.
// glibc's one-way fallbacks (U+00A5 to 0x5C, U+301C to 0x8160 and the like) are kept: they write
// what a Japanese user means where the strict table would write '?'.
//
// Damaged input: a lead byte with a valid trail byte that names no character becomes U+30FB;
// a lead byte cut off (at the end, or before a byte that cannot be a trail byte) becomes '?',
// and the byte after it is read on its own, so padding and line ends survive a broken field.
// Every single byte has a meaning, so nothing else can be damaged.
#include "platform/codepage.h"

#include <iconv.h>

#include <climits>
#include <cstring>
#include <memory>

#include "platform/unicode.h"

namespace zelb {
namespace {

constexpr int kLeadCount = 60;            // 0x81-0x9F and 0xE0-0xFC
constexpr uint16_t kNoCode = 0xFFFF;      // no byte sequence in the encode table
constexpr char16_t kUnassigned = 0x30FB;  // a well-formed pair that names no character
constexpr char16_t kCutCharacter = u'?';  // half a character

bool IsLeadByte(unsigned char byte) { return Cp932CharBytes(byte) == 2; }
bool IsTrailByte(unsigned char byte) {
  return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}
int LeadIndex(unsigned char lead) { return lead < 0xA0 ? lead - 0x81 : lead - 0xE0 + 31; }

// Lower ranks win when one character has several codes.
int CodeRank(uint16_t code) {
  const unsigned lead = code >> 8;
  if (lead == 0x87) return 1;
  if (lead >= 0xFA && lead <= 0xFC) return 2;
  if (lead == 0xED || lead == 0xEE) return 3;
  return 0;
}

struct Tables {
  char16_t single[256] = {};               // meaningful for non-lead bytes
  char16_t pair[kLeadCount][256] = {};     // 0 where the pair names no character
  uint16_t encode[0x10000];                // code; < 0x100 means one byte
};

class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~Converter() {
    if (valid()) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // Converts the whole input or nothing; returns the output length or -1.
  int Convert(const void* in, size_t inLength, void* out, size_t outCapacity) {
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    char* inPtr = static_cast<char*>(const_cast<void*>(in));
    char* outPtr = static_cast<char*>(out);
    size_t inLeft = inLength;
    size_t outLeft = outCapacity;
    if (iconv(handle_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) return -1;
    if (inLeft != 0) return -1;
    return static_cast<int>(outCapacity - outLeft);
  }

 private:
  iconv_t handle_;
};

// One UTF-16 unit from a byte sequence, or 0 when glibc does not map it to exactly one unit.
char16_t DecodeOne(Converter& decoder, const unsigned char* bytes, size_t length) {
  unsigned char out[8];
  if (decoder.Convert(bytes, length, out, sizeof out) != 2) return 0;
  return static_cast<char16_t>(out[0] | (out[1] << 8));
}

void ReadDecodeTables(Tables& t) {
  Converter decoder("UTF-16LE", "CP932");
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    if (IsLeadByte(byte)) continue;
    if (b < 0x80) t.single[b] = static_cast<char16_t>(b);  // also without glibc
    if (b >= 0xA1 && b <= 0xDF) t.single[b] = static_cast<char16_t>(0xFF61 + (b - 0xA1));
    if (decoder.valid() && b != 0) {
      const char16_t unit = DecodeOne(decoder, &byte, 1);
      if (unit != 0) t.single[b] = unit;
    }
  }
  // The handheld's meanings of the bytes glibc leaves out.
  t.single[0x80] = 0x0080;
  t.single[0xA0] = 0xF8F0;
  t.single[0xFD] = 0xF8F1;
  t.single[0xFE] = 0xF8F2;
  t.single[0xFF] = 0xF8F3;

  if (!decoder.valid()) return;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (!IsTrailByte(static_cast<unsigned char>(trail))) continue;
      const unsigned char bytes[2] = {static_cast<unsigned char>(lead),
                                      static_cast<unsigned char>(trail)};
      t.pair[LeadIndex(bytes[0])][trail] = DecodeOne(decoder, bytes, 2);
    }
  }
}

void BuildEncodeTable(Tables& t) {
  for (uint16_t& code : t.encode) code = kNoCode;
  for (int b = 0; b < 256; ++b) {
    if (!IsLeadByte(static_cast<unsigned char>(b))) t.encode[t.single[b]] = static_cast<uint16_t>(b);
  }
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
    for (int trail = 0; trail < 256; ++trail) {
      const char16_t unit = t.pair[LeadIndex(static_cast<unsigned char>(lead))][trail];
      if (unit == 0) continue;
      const auto code = static_cast<uint16_t>(lead << 8 | trail);
      uint16_t& slot = t.encode[unit];
      // Codes come in ascending order, so within one rank the lowest code stays.
      if (slot == kNoCode || CodeRank(code) < CodeRank(slot)) slot = code;
    }
  }

  // glibc's one-way fallbacks, accepted only where they name a character of the table.
  Converter encoder("CP932", "UTF-16LE");
  if (!encoder.valid()) return;
  for (uint32_t u = 1; u < 0x10000; ++u) {
    if (t.encode[u] != kNoCode || IsSurrogate(u)) continue;
    const unsigned char in[2] = {static_cast<unsigned char>(u & 0xFF),
                                 static_cast<unsigned char>(u >> 8)};
    unsigned char out[8];
    const int length = encoder.Convert(in, 2, out, sizeof out);
    if (length == 1 && !IsLeadByte(out[0]) && out[0] != 0) {
      t.encode[u] = out[0];
    } else if (length == 2 && IsLeadByte(out[0]) && IsTrailByte(out[1]) &&
               t.pair[LeadIndex(out[0])][out[1]] != 0) {
      t.encode[u] = static_cast<uint16_t>(out[0] << 8 | out[1]);
    }
  }
}

const Tables& GetTables() {
  static const std::unique_ptr<const Tables> tables = [] {
    auto built = std::make_unique<Tables>();
    ReadDecodeTables(*built);
    BuildEncodeTable(*built);
    return std::unique_ptr<const Tables>(std::move(built));
  }();
  return *tables;
}

}  // namespace

int MultiByteToWide932(const char* in, size_t length, char16_t* out, size_t capacity) {
  if (in == nullptr || length == 0 || length > INT_MAX) return 0;
  const Tables& t = GetTables();
  const auto* bytes = reinterpret_cast<const unsigned char*>(in);
  size_t produced = 0;
  for (size_t i = 0; i < length;) {
    const unsigned char byte = bytes[i];
    char16_t unit;
    if (!IsLeadByte(byte)) {
      unit = t.single[byte];
      i += 1;
    } else if (i + 1 < length && IsTrailByte(bytes[i + 1])) {
      unit = t.pair[LeadIndex(byte)][bytes[i + 1]];
      if (unit == 0) unit = kUnassigned;
      i += 2;
    } else {
      unit = kCutCharacter;
      i += 1;
    }
    if (out != nullptr) {
      if (produced >= capacity) return 0;
      out[produced] = unit;
    }
    ++produced;
  }
  return static_cast<int>(produced);
}

size_t FindUndecodable932(const char* in, size_t length) {
  if (in == nullptr) return 0;
  const Tables& t = GetTables();
  const auto* bytes = reinterpret_cast<const unsigned char*>(in);
  for (size_t i = 0; i < length;) {
    if (!IsLeadByte(bytes[i])) {
      ++i;
      continue;
    }
    if (i + 1 >= length || !IsTrailByte(bytes[i + 1]) || t.pair[LeadIndex(bytes[i])][bytes[i + 1]] == 0) return i;
    i += 2;
  }
  return length;
}

size_t FindUnencodable932(const char16_t* in, size_t length) {
  if (in == nullptr) return 0;
  const Tables& t = GetTables();
  for (size_t i = 0; i < length; ++i) {
    if (IsSurrogate(in[i]) || t.encode[in[i]] == kNoCode) return i;
  }
  return length;
}

int WideToMultiByte932(const char16_t* in, size_t length, char* out, size_t capacity) {
  if (in == nullptr || length == 0 || length > INT_MAX / 2) return 0;
  const Tables& t = GetTables();
  size_t produced = 0;
  for (size_t i = 0; i < length; ++i) {
    const char16_t unit = in[i];
    uint16_t code = t.encode[unit];
    if (IsSurrogate(unit)) {
      // A character outside the table's plane is one character, so one '?'.
      if (IsHighSurrogate(unit) && i + 1 < length && IsLowSurrogate(in[i + 1])) ++i;
      code = u'?';
    } else if (code == kNoCode) {
      code = u'?';
    }
    const size_t width = code > 0xFF ? 2 : 1;
    if (out != nullptr) {
      if (produced + width > capacity) return 0;
      if (width == 2) {
        out[produced] = static_cast<char>(code >> 8);
        out[produced + 1] = static_cast<char>(code & 0xFF);
      } else {
        out[produced] = static_cast<char>(code);
      }
    }
    produced += width;
  }
  return static_cast<int>(produced);
}

}  // namespace zelb
