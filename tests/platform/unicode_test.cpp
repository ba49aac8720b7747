#include "platform/unicode.h"

#include <gtest/gtest.h>

#include <string>

namespace zelb {
namespace {

// Runs `check` with ambiguous characters narrow, then wide, and leaves them narrow.
template <typename Check>
void UnderBothAmbiguousWidths(Check check) {
  for (const bool wide : {false, true}) {
    SetAmbiguousWide(wide);
    check(wide);
  }
  SetAmbiguousWide(false);
}

TEST(CellWidth, EveryKindOfCharacter) {
  struct Case {
    char32_t ch;
    int narrow;  // cells while ambiguous characters take one
    int wide;    // cells while they take two
    bool mark;   // a combining mark, drawn in the cell before
  };
  static const Case kCases[] = {
      {U'A', 1, 1, false},          {U'~', 1, 1, false},
      {U'あ', 2, 2, false},         {U'ア', 2, 2, false},
      {U'ｱ', 1, 1, false},          {U'ﾞ', 1, 1, false},  // half-width katakana
      {U'漢', 2, 2, false},         {U'東', 2, 2, false},
      {U'　', 2, 2, false},         {U'Ａ', 2, 2, false},  // full-width forms
      {U'１', 2, 2, false},         {U'한', 2, 2, false},
      {U'😀', 2, 2, false},         {U'\U00020B9F', 2, 2, false},  // 𠮟, CJK extension B
      {U'○', 1, 2, false},          {U'■', 1, 2, false},  // East Asian ambiguous
      {U'①', 1, 2, false},          {U'※', 1, 2, false},
      {U'α', 1, 2, false},          {U'Я', 1, 2, false},
      {U'─', 1, 2, false},          {U'°', 1, 2, false},
      {U'é', 1, 2, false},          {U'\u00AD', 1, 2, false},
      {U'\uFFFD', 1, 2, false},     {0xD800, 1, 1, false},  // an unpaired surrogate
      {0xDFFF, 1, 1, false},        {U'\u0301', 0, 0, true},
      {U'\u3099', 0, 0, true},  // combining voiced sound mark of decomposed kana
      {U'\u200B', 0, 0, false},     {U'\t', 0, 0, false},
      {U'\x7f', 0, 0, false},       {U'\u0085', 0, 0, false},
  };
  UnderBothAmbiguousWidths([](bool wide) {
    for (const Case& c : kCases) {
      EXPECT_EQ(CellWidth(c.ch), wide ? c.wide : c.narrow) << std::hex << static_cast<unsigned>(c.ch);
    }
  });
  for (const Case& c : kCases) EXPECT_EQ(IsCombiningMark(c.ch), c.mark) << std::hex << static_cast<unsigned>(c.ch);
}

TEST(CellWidth, TextCellsAndCut) {
  struct Measure {
    std::u16string text;
    int narrow;
    int wide;
  };
  const Measure kMeasures[] = {
      {u"JA1ABC 東京都", 13, 13}, {u"ﾌｧｲﾙ(&F)", 8, 8}, {u"JA1東京", 7, 7},
      {u"○※", 2, 4},             {u"\U00020B9Fx", 3, 3}, {u"a\xDC00", 2, 2},
  };
  struct Cut {
    std::u16string text;
    int cells;
    bool wide;
    std::u16string kept;
  };
  const Cut kCuts[] = {
      {u"日本語", 5, false, u"日本"},  // the third would straddle the limit
      {u"日本語", 6, false, u"日本語"},
      {u"ab日", 3, false, u"ab"},
      {u"JA東京", 4, false, u"JA東"},
      {u"JA東京", 5, false, u"JA東"},
      {u"e\u0301x", 1, false, u"e\u0301"},  // the mark stays with its base
      {u"abc", 0, false, u""},
      {u"\U00020B9F", 1, false, u""},  // never half a surrogate pair
      {u"○a", 1, true, u""},
      {u"○a", 1, false, u"○"},
  };
  UnderBothAmbiguousWidths([&](bool wide) {
    for (const Measure& m : kMeasures) EXPECT_EQ(TextCells(m.text), wide ? m.wide : m.narrow);
    for (const Cut& c : kCuts) {
      if (c.wide != wide) continue;
      EXPECT_EQ(CutToCells(c.text, c.cells), c.kept) << c.cells;
    }
  });
}

TEST(Utf8, OneSequence) {
  struct Case {
    std::string bytes;
    char32_t ch;  // U+FFFD when invalid
    size_t length;
    bool valid;
  };
  const Case kCases[] = {
      {"A", U'A', 1, true},
      {"\xC3\xA9", U'é', 2, true},
      {"\xE3\x81\x82" "X", U'あ', 3, true},  // what follows is not taken
      {"\xF0\x9F\x98\x80", U'😀', 4, true},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
      {"\x80", 0xFFFD, 1, false},              // a continuation byte begins nothing
      {"\xC0\xAF", 0xFFFD, 1, false},          // overlong '/'
      {"\xE0\x80\xAF", 0xFFFD, 1, false},
      {"\xF0\x80\x80\xAF", 0xFFFD, 1, false},
      {"\xED\xA0\x80", 0xFFFD, 1, false},      // a surrogate
      {"\xF4\x90\x80\x80", 0xFFFD, 1, false},  // past U+10FFFF
      {"\xF5\x80\x80\x80", 0xFFFD, 1, false},
      {"\xE3\x81", 0xFFFD, 2, false},          // the input ends inside
      {"\xF0\x9F\x98", 0xFFFD, 3, false},
      {"\xE3\x81" "A", 0xFFFD, 2, false},      // broken: 'A' is read afresh
  };
  for (const Case& c : kCases) {
    const Utf8Char got = DecodeUtf8Char(c.bytes);
    EXPECT_EQ(got.ch, c.ch) << testing::PrintToString(c.bytes);
    EXPECT_EQ(got.length, c.length) << testing::PrintToString(c.bytes);
    EXPECT_EQ(got.valid, c.valid) << testing::PrintToString(c.bytes);
  }
}

TEST(Utf8, EveryScalarValueRoundTrips) {
  for (char32_t ch = 0; ch <= 0x10FFFF; ++ch) {
    if (IsSurrogate(ch)) continue;
    std::string bytes;
    AppendUtf8(ch, &bytes);
    const Utf8Char back = DecodeUtf8Char(bytes);
    if (!back.valid || back.ch != ch || back.length != bytes.size()) {
      FAIL() << std::hex << static_cast<unsigned>(ch);
    }
  }
}

// Each reader of UTF-8 has its own rule for damage.
TEST(Utf8, DamagedText) {
  struct Case {
    std::string bytes;
    bool strict;              // DecodeUtf8 takes it
    std::string sanitized;    // one U+FFFD per bad byte
    std::u32string replaced;  // one U+FFFD per broken sequence
  };
  const Case kCases[] = {
      {"JA1 東京", true, "JA1 東京", U"JA1 東京"},
      {"a\xE3\x81" "b", false, "a\uFFFD\uFFFDb", U"a\uFFFDb"},
      {"\xED\xA0\x80", false, "\uFFFD\uFFFD\uFFFD", U"\uFFFD\uFFFD\uFFFD"},
      {"\xC0\xAF", false, "\uFFFD\uFFFD", U"\uFFFD\uFFFD"},
      {"x\xFF", false, "x\uFFFD", U"x\uFFFD"},
      {"\xF0\x9F\x98", false, "\uFFFD\uFFFD\uFFFD", U"\uFFFD"},
  };
  for (const Case& c : kCases) {
    const std::string shown = testing::PrintToString(c.bytes);
    std::u16string strict;
    EXPECT_EQ(DecodeUtf8(c.bytes, &strict), c.strict) << shown;
    EXPECT_EQ(SanitizeUtf8(c.bytes), c.sanitized) << shown;
    EXPECT_EQ(Utf8ToUtf32(c.bytes), c.replaced) << shown;
    EXPECT_EQ(EncodeUtf8Escaped(DecodeUtf8Escaped(c.bytes)), c.bytes) << shown;  // file names survive
  }
  EXPECT_EQ(DecodeUtf8Escaped("a\xE3\x81"), u"a\xDCE3\xDC81");
}

TEST(Utf16, PairsAndUnpairedSurrogates) {
  struct Case {
    std::u16string utf16;
    std::u32string utf32;
    const char* utf8;  // null: strict encoding refuses it
  };
  const Case kCases[] = {
      {u"JA1 東京", U"JA1 東京", "JA1 東京"},
      {u"a\U0001F600", U"a\U0001F600", "a\xF0\x9F\x98\x80"},
      {u"\U0010FFFF", U"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
      {u"\xD83D" u"a", U"\xD83D" U"a", nullptr},  // a high surrogate without its pair
      {u"\xDE00\xD83D", U"\xDE00\xD83D", nullptr},  // the halves of a pair in the wrong order
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Utf16ToUtf32(c.utf16), c.utf32);
    EXPECT_EQ(Utf32ToUtf16(c.utf32), c.utf16);
    std::string utf8;
    EXPECT_EQ(EncodeUtf8(c.utf16, &utf8), c.utf8 != nullptr);
    if (c.utf8 == nullptr) continue;
    EXPECT_EQ(utf8, c.utf8);
    std::u16string back;
    EXPECT_TRUE(DecodeUtf8(utf8, &back));
    EXPECT_EQ(back, c.utf16);
  }
  // Escaped text carries bytes in U+DC80..U+DCFF; any other unpaired surrogate cannot be written.
  EXPECT_EQ(EncodeUtf8Escaped(u"\xDCFF\xD800"), "\xFF\xEF\xBF\xBD");
}

}  // namespace
}  // namespace zelb
