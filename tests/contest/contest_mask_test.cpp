// The MASK pattern over an edit's text.
#include "contest/contest_mask.h"

#include <gtest/gtest.h>

namespace zelb {
namespace {

TEST(ContestMaskTest, ReshapesTheTextThroughThePattern) {
  const struct {
    std::u16string pattern;
    std::u16string text;
    std::u16string expected;
  } cases[] = {
      {u"@@@", u"5 9 9", u"599"},
      {u"..-..", u"1234", u"12-34"},
      {u"..", u"12345", u"12"},
      {u"????", u"A-1", u"A1"},
      {u"", u"599", u""},
      {u"@@@", u"", u""},
      {u"(@@@)", u"", u"()"},
      {u"..-..", u"12", u"12-"},        // the text runs out: the literals still come
      {u"@@@", u"abc", u""},            // nothing fits: every character is dropped
      {u"?.", u"-\u3042x", u"\u3042x"},  // kana count as letters for "?"
      {u"?", u"\u00e9Z", u"Z"},         // below U+0100 only ASCII letters and digits do
      {u"R@", u"5", u"R5"},
      {u".-", u"\U0001F600x", u"\U0001F600-"},  // a surrogate pair is one character
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ApplyContestMask(c.pattern, c.text), c.expected);
  }
}

}  // namespace
}  // namespace zelb
