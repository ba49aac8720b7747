// Finding places for the QTH selection in the real JARL list: by the beginning of a code, by
// kind, reading initial and call area; and the call area a call sign gives.
#include "refdata/qth_search.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "refdata/master_fixture.h"

namespace zelb::test {
namespace {

struct Listed {
  std::vector<std::string> codes;
  std::vector<int32_t> lines;
};

class QthSearchTest : public MasterTest {
 protected:
  void SetUp() override {
    text_ = ReadBytes(MasterData("master.txt"));
    ASSERT_NE(Load(text_), nullptr);
    for (size_t at = 0; at + 2 <= text_.size(); at = text_.find("\r\n", at) + 2) lines_.push_back(text_.substr(at, 68));
  }

  Listed Run(const QthSearch& search) {
    Listed listed;
    RunQthSearch(table_, search, [&listed](int32_t lineIndex, const char* line, WcMarkWord) {
      std::string code(line, 6);
      code.erase(code.find_last_not_of(' ') + 1);
      listed.codes.push_back(code);
      listed.lines.push_back(lineIndex);
    });
    return listed;
  }

  static QthSearch ByCode(const std::u16string& text) {
    QthSearch search;
    search.mode = QTH_SEARCH_CODE;
    search.codeText = text;
    search.codeKey = CodeKeyOfText(text);
    search.codeMask = CodeMaskOf(search.codeKey);
    return search;
  }

  // The lines of the file, in order, that `keep` accepts: the answer worked out apart from
  // the cache's tables.
  template <typename Keep>
  std::vector<int32_t> LinesWhere(Keep keep) const {
    std::vector<int32_t> found;
    for (size_t i = 0; i < lines_.size(); ++i) {
      if (keep(lines_[i])) found.push_back(static_cast<int32_t>(i));
    }
    return found;
  }

  std::string text_;
  std::vector<std::string> lines_;
};

TEST_F(QthSearchTest, CodeListsTheRunOfMatchingLinesFromTheFirst) {
  const Listed ward = Run(ByCode(u"1001"));
  ASSERT_GE(ward.codes.size(), 3u);
  EXPECT_EQ(ward.codes[0], "1001");
  EXPECT_EQ(ward.codes[1], "100101");
  EXPECT_EQ(ward.codes[2], "100102");
  for (const std::string& code : ward.codes) EXPECT_EQ(code.substr(0, 4), "1001");
  const int32_t after = ward.lines.back() + 1;
  ASSERT_LT(static_cast<size_t>(after), lines_.size());
  EXPECT_NE(lines_[static_cast<size_t>(after)].substr(0, 4), "1001") << "the run ends at the first other code";

  // A 0 matches any digit: "10" is every code whose first digit is 1, from the first such line.
  const Listed ten = Run(ByCode(u"10"));
  ASSERT_FALSE(ten.lines.empty());
  EXPECT_EQ(ten.codes.front()[0], '1');
  const std::vector<int32_t> expected = LinesWhere([](const std::string& line) { return line[0] == '1' && line[1] != ' '; });
  EXPECT_EQ(ten.lines.front(), expected.front());
  for (const std::string& code : ten.codes) EXPECT_EQ(code[0], '1');

  EXPECT_TRUE(Run(ByCode(u"")).lines.empty());
}

TEST_F(QthSearchTest, KindListsBucketsByInitialThenAreaInLineOrder) {
  QthSearch search;
  search.mode = QTH_SEARCH_CITY;
  search.initial = 1;  // あ
  search.area = 1;
  const std::string a = "\x82\xa0";
  EXPECT_EQ(Run(search).lines, LinesWhere([&](const std::string& line) {
              return line[40] == '4' && line.substr(41, 2) == a && line[43] == '1';
            }));

  // Every city: grouped by initial, then area, in line order inside each group.
  search.initial = kAnyInitial;
  search.area = kAnyArea;
  const Listed all = Run(search);
  const std::vector<int32_t> cities = LinesWhere([](const std::string& line) { return line[40] == '4'; });
  EXPECT_EQ(all.lines.size(), cities.size());
  std::string previous;
  for (int32_t line : all.lines) {
    const std::string& text = lines_[static_cast<size_t>(line)];
    EXPECT_EQ(text[40], '4');
    const std::string key = text.substr(41, 3);
    EXPECT_LE(previous, key) << "line " << line;
    previous = key;
  }
}

// The master file cut short while the program runs: one message, and the search ends there
// rather than telling it again for every bucket.
TEST_F(QthSearchTest, AnUnreadableLineEndsTheSearchWithOneMessage) {
  ClearRecordedMessageBoxes();
  WriteBytes(dir_.File("MASTER.TXT"), text_.substr(0, 10 * 70));
  QthSearch search;
  search.mode = QTH_SEARCH_CITY;
  EXPECT_LT(Run(search).lines.size(), 10u);
  EXPECT_EQ(MessageCodes(), std::vector<int32_t>{4});
}

TEST_F(QthSearchTest, NothingWithoutATable) {
  bool called = false;
  RunQthSearch(nullptr, ByCode(u"1001"), [&called](int32_t, const char*, WcMarkWord) { called = true; });
  EXPECT_FALSE(called);
}

TEST(QthSearchText, CallAreaInitialAndMask) {
  const struct {
    const char16_t* portable;
    const char16_t* call;
    int area;
  } areas[] = {
      {u"", u"7L3ABC", 1}, {u"", u"JH1ABC", 1}, {u"", u"JA0XYZ", 0}, {u"3", u"JA1ABC", 3},
      {u"P", u"JA1ABC", kAnyArea}, {u" 5", u"JA1ABC", 5}, {u"", u"W1AW", kAnyArea}, {u"", u"JA", kAnyArea},
      {u"", u"8J1ZEL", kAnyArea}, {u"", u"ＪＡ２ＸＹＺ", kAnyArea},
  };
  for (const auto& c : areas) EXPECT_EQ(CallAreaOf(c.portable, c.call), c.area) << Utf8(c.call);

  EXPECT_EQ(InitialOfText(u"あ"), 1);
  EXPECT_EQ(InitialOfText(u"\u3000 ん"), 82);
  EXPECT_EQ(InitialOfText(u"ア"), kAnyInitial);
  EXPECT_EQ(InitialOfText(u""), kAnyInitial);

  EXPECT_EQ(CodeMaskOf(CodeKeyOfText(u"1001")), 0xF00F0000u);
  EXPECT_EQ(CodeMaskOf(CodeKeyOfText(u"01001A")), 0x0F00F0FFu);
  EXPECT_EQ(CodeMaskOf(0), 0u);
}

}  // namespace
}  // namespace zelb::test
