// The text list zelbjaall builds a directory from: both encodings, and a refusal naming the
// first bad line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "refdata/jaall_writer.h"

namespace zelb {
namespace {

constexpr char kYamadaSjis[] = "\x8E\x52\x93\x63";  // 山田

TEST(JaallListTest, Utf8AndShiftJisListsGiveTheSameStations) {
  // The UTF-8 list has a byte-order mark, a comment line, CR LF, a blank line, a lower-case call,
  // tab separators and empty trailing fields; it must give the same three stations as the plain
  // Shift-JIS list.
  const std::string utf8 = "\xEF\xBB\xBF# call, name, code\nJA1ABC, 山田, 1001\r\n\nja1xyz\tSuzuki\t01001A\n7K1AAA,,\n";
  const std::string sjis = std::string("JA1ABC,") + kYamadaSjis + ",1001\nJA1XYZ,Suzuki,01001A\n7K1AAA,,";
  for (const std::string& text : {utf8, sjis}) {
    const JaallList list = ParseJaallList(text);
    EXPECT_EQ(list.badLine, 0u) << list.reason;
    ASSERT_EQ(list.stations.size(), 3u);
    EXPECT_EQ(list.stations[0].call, "JA1ABC");
    // A UTF-8 name is stored as its Shift-JIS bytes.
    EXPECT_EQ(list.stations[0].name, kYamadaSjis);
    EXPECT_EQ(list.stations[0].code, "1001");
    EXPECT_EQ(list.stations[1].call, "JA1XYZ");
    EXPECT_EQ(list.stations[1].code, "01001A");
    EXPECT_EQ(list.stations[2].name, "");
    EXPECT_EQ(list.stations[2].code, "");
  }
}

TEST(JaallListTest, ABadLineIsNamedWithItsReason) {
  struct Case {
    std::string text;
    uint32_t line;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"JA1ABC,A,1001\nJA1ABD,B\n", 2, "3 fields"},
      {"JA1ABC/P,A,1001\n", 1, "call sign"},
      {"JA1ABCD,A,1001\n", 1, "call sign"},
      {"JA1ABC,A,1001\n\nJA1ABC,B,1002\n", 3, "already on line 1"},
      {"JA1ABC,山田太郎左衛門様,1001\n", 1, "at most 14"},
      {"JA1ABC,한국,1001\n", 1, "Shift-JIS cannot hold"},
      {"JA1ABC,\x81,1001\n", 1, "neither UTF-8 nor Shift-JIS"},
      {"JA1ABC,A,250101\n", 1, "code"},
      {"JA1ABC,A,1001AB\n", 1, "code"},
  };
  for (const Case& c : cases) {
    const JaallList list = ParseJaallList(c.text);
    EXPECT_EQ(list.badLine, c.line) << c.text;
    EXPECT_NE(list.reason.find(c.reason), std::string::npos) << list.reason;
    // A single bad line refuses the whole list, so no station is kept.
    EXPECT_TRUE(list.stations.empty());
  }
}

}  // namespace
}  // namespace zelb
