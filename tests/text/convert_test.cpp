/*
 * Tests the conversions between UTF-16 and the narrow bytes the logs use: buffer and string forms
 * of narrowing and widening, full-width folding, call-sign narrowing into bounded buffers,
 * trimming, fixed-width fields, extension replacement, and the check for characters the encoding
 * cannot hold. Most tests fill the output buffer with a marker first and check that the bytes past
 * the promised room still hold it, so an overrun shows up as a failure.
 */
#include "text/convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace zelb {
namespace {

TEST(Convert, NarrowFitsTheTwoPerCharacterRuleExactly) {
  struct Case {
    const char16_t* wide;
    const char* narrow;
  };
  const Case cases[] = {
      {u"", ""},
      {u"JA1ABC", "JA1ABC"},
      {u"東京都", "\x93\x8C\x8B\x9E\x93\x73"},  // every character two bytes: 2n + 1 used
      {u"ｱｲｳ", "\xB1\xB2\xB3"},
      {u"\U0001F600\U0001F600", "??"},
  };
  for (const Case& c : cases) {
    const size_t n = WideLength(c.wide);
    // Example: u"東京都" has n = 3, so the buffer is 8 bytes and 7 are used; two emoji are four
    // UTF-16 units, so n = 4, yet each pair narrows to a single '?'.
    std::vector<char> buffer(2 * n + 2, 'x');  // the documented room and not a byte more
    ToNarrow(c.wide, buffer.data());
    EXPECT_STREQ(buffer.data(), c.narrow);
  }
}

TEST(Convert, WideFitsOneUnitPerByte) {
  struct Case {
    const char* narrow;
    const char16_t* wide;
  };
  const Case cases[] = {
      {"", u""},
      {"JA1ABC", u"JA1ABC"},
      {"\x93\x8C\x8B\x9E\x93\x73", u"東京都"},
      {"\x82", u"?"},
      {"\xB1\xB2\xB3", u"ｱｲｳ"},
  };
  for (const Case& c : cases) {
    // One wide unit per byte is enough because a two-byte sequence reads as one unit; a byte the
    // conversion cannot read, as in the fourth row, becomes '?'.
    std::vector<char16_t> buffer(std::strlen(c.narrow) + 1, u'x');
    ToWide(c.narrow, buffer.data());
    EXPECT_EQ(std::u16string(buffer.data()), c.wide) << c.narrow;
  }
}

TEST(Convert, HalfWidthFoldsOnlyLettersAndDigits) {
  struct Case {
    std::u16string in;
    const char16_t* out;
  };
  const Case cases[] = {
      {u"ＪＡ１ａｂｃ", u"JA1ABC"},
      {u"ｊａ１ｘｙｚ／１", u"JA1XYZ／1"},
      {u"ja1abc", u"ja1abc"},
      {u"ＡＺａｚ０９", u"AZAZ09"},
      {u"　！＠［｀｛カｶ", u"　！＠［｀｛カｶ"},  // the neighbours of each range stay
  };
  // Taken by value because ToHalfWidth rewrites c.in in place; the rows show full-width letters
  // folded to upper-case ASCII while ASCII lower case is left as it is.
  for (Case c : cases) {
    ToHalfWidth(c.in.data());
    EXPECT_EQ(c.in, c.out);
  }
}

TEST(Convert, NarrowCallSignKeepsTheAcceptedPrefix) {
  struct Case {
    const char16_t* call;
    size_t capacity;
    int result;
    const char* stored;
  };
  const Case cases[] = {
      {u"JA1ABC", 9, 0, "JA1ABC"},
      {u"", 9, 0, ""},
      {u"JA1ABC/1", 9, -1, "JA1ABC"},
      {u"ja1abc", 9, -1, ""},
      {u"JA1-AB", 9, -1, "JA1"},
      {u"JA1 AB", 9, -1, "JA1"},
      {u"ＪＡ1", 9, -1, ""},
      {u"1234567890123456789", 20, 0, "1234567890123456789"},  // a CODE field
      {u"JA1ABCDEFG", 9, -1, "JA1ABCDE"},                      // longer than the room
      {u"JA1ABCDE", 9, 0, "JA1ABCDE"},
      {u"J", 1, -1, ""},
  };
  for (const Case& c : cases) {
    // capacity counts the terminating zero: "JA1ABCDE" fills 9 with its eight characters, and
    // capacity 1 leaves room only for "". On -1, the characters accepted before the first refused
    // one are kept, as "JA1-AB" keeps "JA1".
    std::vector<char> buffer(c.capacity + 4, 'x');
    EXPECT_EQ(NarrowCallSign(c.call, buffer.data(), c.capacity), c.result) << c.stored;
    EXPECT_STREQ(buffer.data(), c.stored);
    EXPECT_EQ(std::string(buffer.data() + c.capacity, 4), "xxxx") << "wrote past the capacity";
  }
  char untouched = 'x';
  // With no room at all, the call is refused and not even a terminator is written.
  EXPECT_EQ(NarrowCallSign(u"", &untouched, 0), -1);
  EXPECT_EQ(untouched, 'x');
}

TEST(Convert, TrimAndWidenCutsTrailingSpacesButNeverTheFirstByte) {
  struct Case {
    const char* text;
    const char* cut;
    const char16_t* wide;
  };
  const Case cases[] = {
      {"JA1AB  ", "JA1AB", u"JA1AB"},
      {"       ", " ", u" "},
      {" A ", " A", u" A"},
      {"\x93\x8C\x8B\x9E  ", "\x93\x8C\x8B\x9E", u"東京"},
  };
  for (const Case& c : cases) {
    // Copied so that TrimAndWiden can write its terminator into the text; an all-space field keeps
    // its first space, as the second row shows.
    std::string text = c.text;
    char16_t wide[16] = {};
    TrimAndWiden(text.data(), wide);
    EXPECT_STREQ(text.c_str(), c.cut);
    EXPECT_EQ(std::u16string(wide), c.wide);
  }
  char empty[1] = {0};
  char16_t kept[] = u"old";
  // An empty input leaves the wide output as it was.
  TrimAndWiden(empty, kept);
  EXPECT_EQ(std::u16string(kept), u"old");
}

TEST(Convert, StoreFieldCutsWholeCharactersAndPads) {
  struct Case {
    const char16_t* text;
    size_t width;
    bool fold;
    const char* field;
  };
  const Case cases[] = {
      {u"ABCDEFGHIJ", 7, false, "ABCDEFG"},
      {u"AB", 7, false, "AB     "},
      {u"", 7, false, "       "},
      {u"ABCDEF東", 7, false, "ABCDEF "},  // the lead byte alone would pair with the next field
      {u"ABCDE東", 7, false, "ABCDE\x93\x8C"},
      {u"東京都", 5, false, "\x93\x8C\x8B\x9E "},
      {u"ｊａ１ａｂｃ", 7, true, "JA1ABC "},
      {u"ｊａ１", 7, false, "\x82\x8A\x82\x81\x82\x50 "},
      {u"ｱｲ", 3, false, "\xB1\xB2 "},
      {u"A\U0001F600B", 4, false, "A?B "},
  };
  for (const Case& c : cases) {
    std::vector<char> field(c.width + 2, '#');
    StoreField(c.text, field.data(), c.width, c.fold);
    // Fields carry no terminator and are padded with spaces, so exactly width bytes are compared,
    // and the two '#' after them must survive.
    EXPECT_EQ(std::string(field.data(), c.width), c.field);
    EXPECT_EQ(std::string(field.data() + c.width, 2), "##") << "wrote past the field";
  }
}

TEST(Convert, ReplaceExtension) {
  struct Case {
    const char16_t* name;
    const char16_t* result;
  };
  // The rows show that an extension of up to eight characters after the file name's last dot is
  // replaced, while a name with no dot, or with a longer extension, gets the new one appended
  // without a dot.
  const Case cases[] = {
      {u"\\Log\\QSO.TXT", u"\\Log\\QSO.ZBI"},
      {u"\\Log\\QSO", u"\\Log\\QSOZBI"},
      {u"A.LONGEXTENSION", u"A.LONGEXTENSIONZBI"},
      {u"A.12345678", u"A.ZBI"},
      {u"A.123456789", u"A.123456789ZBI"},
      {u"QSO.", u"QSO.ZBI"},
      {u"a.b.txt", u"a.b.ZBI"},
      // A dot in a folder name is not the file's: the index stays beside its log.
      {u"\\Log.d\\QSO", u"\\Log.d\\QSOZBI"},
      {u"/home/op/logs.2024/BACKUP", u"/home/op/logs.2024/BACKUPZBI"},
      {u"/home/op/logs.2024/BACKUP.TXT", u"/home/op/logs.2024/BACKUP.ZBI"},
  };
  for (const Case& c : cases) {
    char16_t name[64] = {};
    // Copies the name with its terminator into a zeroed 64-unit buffer, which has room for the
    // appended extension.
    std::memcpy(name, c.name, (WideLength(c.name) + 1) * sizeof(char16_t));
    ReplaceExtension(name, u"ZBI");
    EXPECT_EQ(std::u16string(name), c.result);
    // The string form must agree with the in-place form.
    EXPECT_EQ(ReplaceExtensionOf(c.name, u"ZBI"), c.result);
  }
}

TEST(Convert, WideLengthOfNoTextIsZero) {
  EXPECT_EQ(WideLength(nullptr), 0u);
  EXPECT_EQ(WideLength(u""), 0u);
  EXPECT_EQ(WideLength(u"あいう"), 3u);
}

TEST(Convert, FieldToWideReadsAFixedWidthField) {
  // Exactly width bytes are read, so the '|' after the field never shows; an all-space field
  // widens to one space, as TrimAndWiden does.
  EXPECT_EQ(FieldToWide("JA1AB  |", 7), u"JA1AB");
  EXPECT_EQ(FieldToWide("       |", 7), u" ");
  EXPECT_EQ(FieldToWide("\x93\x8C\x8B\x9E|", 4), u"東京");
  EXPECT_EQ(FieldToWide("ABC", 3), u"ABC");
}

TEST(Convert, TextFormsMatchTheBufferForms) {
  const std::string narrow("JA1\x93\x8C\x82", 6);
  EXPECT_EQ(WidenText(narrow), u"JA1東?");
  EXPECT_EQ(NarrowText(u"JA1東\U0001F600"), "JA1\x93\x8C?");
  EXPECT_EQ(WidenText(""), u"");
  EXPECT_EQ(NarrowText(u""), "");
}

// Which typed characters a Shift-JIS log holds, and that the check agrees with what the
// conversion writes: a character it refuses is exactly one that would come back as '?'.
TEST(Convert, FirstUnstorableCharacterAgreesWithTheConversion) {
  struct Case {
    const char16_t* text;
    char32_t refused;  // 0: stored
  };
  const Case cases[] = {
      {u"JA1ABC 山田 ｶﾀｶﾅ", 0},
      {u"?", 0},                    // a question mark typed as such
      {u"〜−‖¢£¬", 0},             // the code page's own mappings of U+301C, U+2212, U+2016, U+00A2, U+00A3, U+00AC
      {u"～－∥￠￡￢", 0},           // and the characters it reads them as
      {u"¥", 0},                    // written as the yen sign's byte
      {u"ab😀c", 0x1F600},
      {u"𠮷野家", 0x20BB7},
      {u"Cafe\u0301", 0x0301},      // a combining mark
      {u"café", 0x00E9},
      {u"\xD800x", 0xD800},         // an unpaired surrogate
  };
  for (const Case& c : cases) {
    const std::u16string text(c.text);
    EXPECT_EQ(FirstUnstorableCharacter(text), c.refused) << NarrowText(text);
    const std::string narrow = NarrowText(text);
    // A refused character is one that narrows to an extra '?': "ab😀c" gives one '?' against none
    // typed, while "?" gives one against one typed.
    const size_t questionMarks = static_cast<size_t>(std::count(narrow.begin(), narrow.end(), '?'));
    const size_t typed = static_cast<size_t>(std::count(text.begin(), text.end(), u'?'));
    EXPECT_EQ(questionMarks > typed, c.refused != 0) << NarrowText(text);
  }
  EXPECT_EQ(CharacterForMessage(0x00E9), u"「é」(U+00E9)");
  EXPECT_EQ(CharacterForMessage(0x1F600), u"「😀」(U+1F600)");
  // A combining mark is shown on U+25CC, the dotted circle, so it has a base to join.
  EXPECT_EQ(CharacterForMessage(0x0301), u"「\u25CC\u0301」(U+0301)");
}

}  // namespace
}  // namespace zelb
