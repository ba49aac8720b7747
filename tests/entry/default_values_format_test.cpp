// The default-values file's lines: what reading takes, what writing gives, and that the two
// meet.
#include "entry/default_values_format.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"
#include "text/convert.h"

namespace zelb {
namespace {

using Values = std::vector<std::pair<int, std::string>>;

// Drops the line numbers and keeps (list, value) pairs in file order, so a case compares against a
// plain vector.
Values ValuesOf(const DefaultsText& text) {
  Values values;
  for (const DefaultsValueLine& line : text.values) values.emplace_back(line.list, std::string(line.value));
  return values;
}

TEST(DefaultsFormatTest, ReadingTakesValueLinesOnly) {
  struct Case {
    const char* name;
    std::string bytes;
    Values values;
  };
  const Case cases[] = {
      {"a written file",
       "# Zelbook for WindowsCE Default File\n# Create : ZelbCE Ver. 1.00\nFREQ:7\nFREQ:144\nMODE:CW\n"
       "MODE:SSB\nRSTH:599\nRSTM:599\nQSL-:J\n",
       {{DEFAULT_FREQ, "7"}, {DEFAULT_FREQ, "144"}, {DEFAULT_MODE, "CW"}, {DEFAULT_MODE, "SSB"},
        {DEFAULT_RSTH, "599"}, {DEFAULT_RSTM, "599"}, {DEFAULT_QSL, "J"}}},
      {"small letters, no colon, longer keys", "freq:7\nFREQ 7\nFREQ7:1\nFREQS:1\n:FREQ\nFRE\nREM:x\n", {}},
      {"blanks around the colon", "  MODE :  SSB\n\tRSTH\t:\t599\n", {{DEFAULT_MODE, "SSB"}, {DEFAULT_RSTH, "599"}}},
      {"trailing spaces stay", "MODE:SSB  \n", {{DEFAULT_MODE, "SSB  "}}},
      {"a last line without LF", "FREQ:7\nFREQ:21", {{DEFAULT_FREQ, "7"}, {DEFAULT_FREQ, "21"}}},
      {"CR LF, and a CR before the end", "FREQ:7\r\nMODE:CW\r\r\nREM1:a\rb\nREM2:x\r",
       {{DEFAULT_FREQ, "7"}, {DEFAULT_MODE, "CW"}, {DEFAULT_REM1, "a\rb"}, {DEFAULT_REM2, "x"}}},
      {"an empty value is an entry", "FREQ:\nREM1:   \n", {{DEFAULT_FREQ, ""}, {DEFAULT_REM1, ""}}},
      {"every key", "REMK:\x88\xda\x93\xae\nREM1:a\nREM2:b\nQSL-:J\nRSTM:59\n",
       {{DEFAULT_REMK, "\x88\xda\x93\xae"}, {DEFAULT_REM1, "a"}, {DEFAULT_REM2, "b"}, {DEFAULT_QSL, "J"},
        {DEFAULT_RSTM, "59"}}},
      {"a colon in the value", "REM1:14:00 JST\n", {{DEFAULT_REM1, "14:00 JST"}}},
      {"comments and empty lines", "# FREQ:7\n\n\r\n  \n;MODE:CW\n", {}},
      {"nothing", "", {}},
  };
  // Every case must read clean, with no damaged line and no NUL, so only the value lines differ:
  // keys match whole and case-sensitively, blanks after the colon go while trailing ones stay
  // ("REM1:   " gives "" yet "MODE:SSB  " gives "SSB  "), only a CR before LF or at the end is
  // dropped, and the value starts after the first colon.
  for (const Case& c : cases) {
    const DefaultsText text = ParseDefaultsText(c.bytes);
    EXPECT_EQ(ValuesOf(text), c.values) << c.name;
    EXPECT_TRUE(text.damagedLines.empty()) << c.name;
    EXPECT_EQ(text.nulLine, 0u) << c.name;
  }
}

TEST(DefaultsFormatTest, LinesAreNumberedAndDamageIsToldByLine) {
  const DefaultsText text = ParseDefaultsText(
      "FREQ:7\n"
      "REM1:\x93\xfa\x82\n"       // a lead byte cut off at the end
      "# \x82 is only a comment\n"
      "REM2:\x85\x40 ok\n"        // a pair that names no character
      "MODE:CW");
  ASSERT_EQ(text.values.size(), 2u);
  EXPECT_EQ(text.values[0].line, 1u);
  EXPECT_EQ(text.values[1].line, 5u);
  EXPECT_EQ(text.damagedLines, (std::vector<uint32_t>{2, 4}));
  EXPECT_EQ(text.nulLine, 0u);

  EXPECT_EQ(ParseDefaultsText(std::string("FREQ:7\nMODE:C\0W\nX\0\n", 19)).nulLine, 2u);
}

// Appends each value to its list in the order given, keeping duplicates.
DefaultValueLists ListsOf(std::initializer_list<std::pair<int, std::u16string>> entries) {
  DefaultValueLists lists;
  for (const auto& [list, value] : entries) lists[list].push_back(value);
  return lists;
}

TEST(DefaultsFormatTest, WritingGivesTheHeaderAndEveryListInItsOrder) {
  const DefaultValueLists lists = ListsOf({{DEFAULT_QSL, u"J"}, {DEFAULT_REMK, u"移動"}, {DEFAULT_FREQ, u"7"},
                                           {DEFAULT_RSTM, u"599"}, {DEFAULT_FREQ, u""}, {DEFAULT_FREQ, u"144"},
                                           {DEFAULT_REM2, u"ﾃｽﾄ "}, {DEFAULT_MODE, u"CW"}, {DEFAULT_REM1, u"QRP"},
                                           {DEFAULT_RSTH, u"599"}});
  // Lists come out in the fixed order FREQ, MODE, REM1, REM2, REMK, RSTH, RSTM, QSL whatever the
  // insertion order, entries keep their order, the empty FREQ is skipped, and the three half-width
  // letters become one byte each while the two kanji take two each.
  EXPECT_EQ(FormatDefaultsFile(lists),
            "# Zelbook for WindowsCE Default File\n"
            "# Create : ZelbCE Ver. 1.00\n"
            "FREQ:7\nFREQ:144\nMODE:CW\nREM1:QRP\nREM2:\xc3\xbd\xc4 \nREMK:\x88\xda\x93\xae\n"
            "RSTH:599\nRSTM:599\nQSL-:J\n");
  // With no values only the two header lines are written.
  EXPECT_EQ(FormatDefaultsFile({}), "# Zelbook for WindowsCE Default File\n# Create : ZelbCE Ver. 1.00\n");
}

TEST(DefaultsFormatTest, AValueIsWrittenAsOneLine) {
  std::string image;
  // LF and NUL inside a value become spaces so one value stays one line: the 5 code units
  // "a\nb\0c" give "a b c".
  EXPECT_EQ(AppendDefaultsLine(&image, DEFAULT_REM1, std::u16string(u"a\nb\0c", 5)), 0);
  EXPECT_EQ(AppendDefaultsLine(&image, DEFAULT_REM1, u""), 0);
  EXPECT_EQ(AppendDefaultsLine(&image, kDefaultListCount, u"x"), -1);
  EXPECT_EQ(AppendDefaultsLine(&image, -1, u"x"), -1);
  // The empty value and both out-of-range list numbers added nothing, so only one line is present.
  EXPECT_EQ(image, "REM1:a b c\n");
}

TEST(DefaultsFormatTest, AWrittenFileReadsBackAsTheSameLists) {
  const DefaultValueLists lists =
      ListsOf({{DEFAULT_FREQ, u"1.9"}, {DEFAULT_FREQ, u"7"}, {DEFAULT_FREQ, u"1.9"}, {DEFAULT_REMK, u"QSL via bureau"},
               {DEFAULT_REMK, u"ＱＲＰ　５Ｗ  "}, {DEFAULT_REM1, u"移動運用\tﾃｽﾄ"}, {DEFAULT_REM2, u"#1 FREQ:7"},
               {DEFAULT_MODE, u"FT8"}, {DEFAULT_QSL, u"N"}});
  const std::string written = FormatDefaultsFile(lists);
  DefaultValueLists read;
  for (const DefaultsValueLine& line : ParseDefaultsText(written).values) {
    read[line.list].push_back(WidenText(line.value));
  }
  // Duplicates, trailing ASCII and full-width spaces, a tab, and a value that looks like a comment
  // or a key all survive writing and reading back.
  EXPECT_EQ(read, lists);
}

}  // namespace
}  // namespace zelb
