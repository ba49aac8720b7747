#include "platform/codepage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

namespace zelb {
namespace {

std::u16string Decode(const std::string& bytes) {
  std::u16string out(bytes.size() + 1, u'\0');
  const int n = MultiByteToWide932(bytes.data(), bytes.size(), out.data(), out.size());
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string Encode(const std::u16string& text) {
  std::string out(2 * text.size() + 1, '\0');
  const int n = WideToMultiByte932(text.data(), text.size(), out.data(), out.size());
  out.resize(static_cast<size_t>(n));
  return out;
}

bool IsLead(int byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// glibc's own reading of one sequence, or 0 when it refuses it or gives more than one unit.
char16_t GlibcDecode(const std::string& bytes) {
  iconv_t cd = iconv_open("UTF-16LE", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
  char out[8];
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char* outPtr = out;
  size_t outLeft = sizeof out;
  const size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1) || inLeft != 0 || outPtr - out != 2) return 0;
  return static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                               static_cast<unsigned char>(out[1]) << 8);
}

TEST(Codepage, AgreesWithGlibcOnEveryWellFormedSequence) {
  // Where glibc refuses a byte the handheld's meaning stands; every other byte and every pair
  // glibc maps must read the same.
  const int handheldOnly[][2] = {{0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1},
                                 {0xFE, 0xF8F2}, {0xFF, 0xF8F3}};
  for (const auto& [byte, unit] : handheldOnly) {
    const std::string bytes(1, static_cast<char>(byte));
    EXPECT_EQ(GlibcDecode(bytes), 0) << byte;
    EXPECT_EQ(Decode(bytes), std::u16string(1, static_cast<char16_t>(unit))) << byte;
    EXPECT_EQ(Encode(std::u16string(1, static_cast<char16_t>(unit))), bytes) << byte;
  }
  int pairs = 0;
  for (int lead = 0; lead < 256; ++lead) {
    if (!IsLead(lead)) {
      const std::string byte(1, static_cast<char>(lead));
      const char16_t expected = GlibcDecode(byte);
      if (expected != 0) {
        EXPECT_EQ(Decode(byte), std::u16string(1, expected)) << lead;
      }
      continue;
    }
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
      const char16_t expected = GlibcDecode(bytes);
      if (trail == 0x7F || expected == 0) {
        // Unassigned codes read as one U+30FB; 0x7F is no trail byte and reads on its own.
        const std::u16string damaged = trail == 0x7F ? u"?\x7F" : u"\u30FB";
        EXPECT_EQ(Decode(bytes), damaged) << std::hex << lead << trail;
        continue;
      }
      ++pairs;
      EXPECT_EQ(Decode(bytes), std::u16string(1, expected)) << std::hex << lead << trail;
    }
  }
  EXPECT_EQ(pairs, 9604);  // CP932's double-byte codes with the user-defined area
}

TEST(Codepage, KnownCharacters) {
  struct Case {
    const char* bytes;
    const char16_t* text;
  };
  const Case cases[] = {
      {"\x82\xA0", u"あ"},          {"\xB1", u"ｱ"},          {"\x87\x40", u"①"},
      {"\x81\xE0", u"≒"},          {"\xFA\x40", u"ⅰ"},       {"\xFA\x5C", u"纊"},
      {"\x5C", u"\\"},             {"\x7E", u"~"},           {"\x81\x60", u"～"},
      {"\x81\x5F", u"＼"},          {"\x81\x7C", u"－"},       {"\x81\x5C", u"―"},
      {"\x88\x9F", u"亜"},          {"\xEA\xA4", u"熙"},       {"\x87\x54", u"Ⅰ"},
      {"\xF0\x40", u"\uE000"},     {"\xF9\xFC", u"\uE757"},  {"JA1\x83\x5E", u"JA1タ"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.bytes), c.text) << c.bytes;
    EXPECT_EQ(Encode(c.text), c.bytes) << c.bytes;
  }
}

// Every character with codes in more than one of JIS X 0208, NEC row 13 and the IBM extension,
// and samples of the NEC-selected copy of the IBM extension (rows 0xED and 0xEE), as Windows and
// glibc's iconv write them.
TEST(Codepage, DuplicateCodesWriteTheHandheldsChoice) {
  struct Case {
    const char* read;
    const char* written;
  };
  const Case cases[] = {
      // NEC row 13 gives way to JIS.
      {"\x87\x90", "\x81\xE0"}, {"\x87\x91", "\x81\xDF"}, {"\x87\x92", "\x81\xE7"},  // ≒ ≡ ∫
      {"\x87\x95", "\x81\xE3"}, {"\x87\x96", "\x81\xDB"}, {"\x87\x97", "\x81\xDA"},  // √ ⊥ ∠
      {"\x87\x9A", "\x81\xE6"}, {"\x87\x9B", "\x81\xBF"}, {"\x87\x9C", "\x81\xBE"},  // ∵ ∩ ∪
      // IBM gives way to JIS.
      {"\xFA\x54", "\x81\xCA"}, {"\xFA\x5B", "\x81\xE6"},  // ￢ ∵
      // IBM gives way to NEC row 13.
      {"\xFA\x4A", "\x87\x54"}, {"\xFA\x4B", "\x87\x55"}, {"\xFA\x4C", "\x87\x56"},  // Ⅰ Ⅱ Ⅲ
      {"\xFA\x4D", "\x87\x57"}, {"\xFA\x4E", "\x87\x58"}, {"\xFA\x4F", "\x87\x59"},  // Ⅳ Ⅴ Ⅵ
      {"\xFA\x50", "\x87\x5A"}, {"\xFA\x51", "\x87\x5B"}, {"\xFA\x52", "\x87\x5C"},  // Ⅶ Ⅷ Ⅸ
      {"\xFA\x53", "\x87\x5D"}, {"\xFA\x58", "\x87\x8A"}, {"\xFA\x59", "\x87\x82"},  // Ⅹ ㈱ №
      {"\xFA\x5A", "\x87\x84"},                                                           // ℡
      // NEC-selected gives way to JIS or IBM.
      {"\xEE\xF9", "\x81\xCA"}, {"\xEE\xEF", "\xFA\x40"}, {"\xED\x40", "\xFA\x5C"},  // ￢ ⅰ 纊
      {"\xEE\xFA", "\xFA\x55"}, {"\xEE\xFB", "\xFA\x56"}, {"\xEE\xFC", "\xFA\x57"},  // ￤ ＇ ＂
      {"\xEE\xEC", "\xFC\x4B"},                                                           // 黑
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Encode(Decode(c.read)), c.written) << testing::PrintToString(std::string(c.read));
    EXPECT_EQ(Encode(Decode(c.written)), c.written) << testing::PrintToString(std::string(c.written));
  }
}

TEST(Codepage, DamagedInputReadsAsReplacements) {
  struct Case {
    std::string bytes;
    std::u16string text;
  };
  const Case cases[] = {
      {"\x82", u"?"},                  // cut at the end
      {"A\x82", u"A?"},
      {"\x82 ", u"? "},                // cut before padding: the space stays
      {"\x82\r\n", u"?\r\n"},
      {"\x82\x40" "A", u"\u30FBA"},    // well formed but unassigned
      {"\x85\x40", u"\u30FB"},         // unassigned row
      {"\xEB\x9F" "A", u"\u30FBA"},
      {std::string("\x82\0A", 3), std::u16string(u"?\0A", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.text);
}

TEST(Codepage, CountsAndCapacities) {
  char16_t wide[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(MultiByteToWide932("\x82\xA0\x82\xA2", 4, nullptr, 0), 2);
  EXPECT_EQ(MultiByteToWide932("\x82\xA0\x82\xA2", 4, wide, 2), 2);
  EXPECT_EQ(MultiByteToWide932("\x82\xA0\x82\xA2", 4, wide, 1), 0);
  EXPECT_EQ(MultiByteToWide932("A", 0, wide, 4), 0);
  EXPECT_EQ(MultiByteToWide932(std::string("A\0", 2).data(), 2, wide, 4), 2);  // a 0 byte is a character
  EXPECT_EQ(wide[1], 0);

  char narrow[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(WideToMultiByte932(u"あA", 2, nullptr, 0), 3);
  EXPECT_EQ(WideToMultiByte932(u"あA", 3, narrow, 4), 4);  // the terminator counts
  EXPECT_EQ(std::string(narrow), "\x82\xA0" "A");
  EXPECT_EQ(WideToMultiByte932(u"あA", 3, narrow, 3), 0);
  EXPECT_EQ(WideToMultiByte932(u"Aあ", 2, narrow, 2), 0);  // half a character never fits
  EXPECT_EQ(WideToMultiByte932(u"A", 0, narrow, 4), 0);
}

TEST(Codepage, CharactersWithoutCodeBecomeOneQuestionMarkEach) {
  EXPECT_EQ(Encode(u"A\u00E9B"), "A?B");        // é
  EXPECT_EQ(Encode(u"\U0001F600"), "?");        // one character outside the plane
  EXPECT_EQ(Encode(u"\U00020B9F!"), "?!");       // 𠮟, a kanji without a code
  EXPECT_EQ(Encode(std::u16string{0xD800, u'A'}), "?A");  // lone high surrogate
  EXPECT_EQ(Encode(std::u16string{0xDC00, 0xD800}), "??");
}

}  // namespace
}  // namespace zelb
