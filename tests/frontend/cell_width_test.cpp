#include "platform/unicode.h"

#include <gtest/gtest.h>

namespace zelb {
namespace {

TEST(CellWidth, SpotChecks) {
  struct Case {
    char32_t ch;
    int narrow;  // ambiguous characters narrow
    int wide;    // ambiguous characters wide
  };
  static const Case kCases[] = {
      {U'A', 1, 1},       {U'~', 1, 1},       {U'あ', 2, 2},      {U'ア', 2, 2},
      {U'ｱ', 1, 1},  // half-width katakana
      {U'ﾞ', 1, 1},       {U'漢', 2, 2},      {U'　', 2, 2},      {U'Ａ', 2, 2},  // full-width forms
      {U'１', 2, 2},      {U'한', 2, 2},      {U'😀', 2, 2},      {U'\U00020B9F', 2, 2},  // CJK ext. B
      {U'○', 1, 2},       {U'■', 1, 2},       {U'①', 1, 2},       {U'※', 1, 2},
      {U'α', 1, 2},       {U'Я', 1, 2},       {U'─', 1, 2},       {U'°', 1, 2},
      {U'é', 1, 2},       {U'\u0301', 0, 0},  {U'\u3099', 0, 0},  {U'\u200B', 0, 0},
      {U'\t', 0, 0},      {U'\x7f', 0, 0},    {U'\u0085', 0, 0},  {U'\u00AD', 1, 2},
      {U'\uFFFD', 1, 2},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(CellWidth(c.ch, false), c.narrow) << std::hex << static_cast<unsigned>(c.ch);
    EXPECT_EQ(CellWidth(c.ch, true), c.wide) << std::hex << static_cast<unsigned>(c.ch);
  }
  EXPECT_TRUE(IsCombiningMark(U'\u0301'));
  EXPECT_TRUE(IsCombiningMark(U'\u3099'));  // combining voiced sound mark of decomposed kana
  EXPECT_FALSE(IsCombiningMark(U'\u200B'));
  EXPECT_FALSE(IsCombiningMark(U'a'));
}

TEST(CellWidth, TextWidthAndCut) {
  EXPECT_EQ(TextWidth(U"JA1ABC 東京都"), 13);
  EXPECT_EQ(TextWidth(U"ﾌｧｲﾙ(&F)"), 8);
  EXPECT_EQ(TextWidth(U"○※", false), 2);
  EXPECT_EQ(TextWidth(U"○※", true), 4);
  EXPECT_EQ(CutToCells(U"日本語", 5), U"日本");  // the third would straddle the limit
  EXPECT_EQ(CutToCells(U"日本語", 6), U"日本語");
  EXPECT_EQ(CutToCells(U"ab日", 3), U"ab");
  EXPECT_EQ(CutToCells(U"e\u0301x", 1), U"e\u0301");  // the mark stays with its base
  EXPECT_EQ(CutToCells(U"abc", 0), U"");
  EXPECT_EQ(CutToCells(U"○a", 1, true), U"");
}

}  // namespace
}  // namespace zelb
