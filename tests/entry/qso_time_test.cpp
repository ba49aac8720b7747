// The date and time texts: the DX rule, filling from the clock, the JST/UTC switch with what it
// refuses, and the zone letter.
#include "entry/qso_time.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace zelb {
namespace {

TEST(QsoTimeTest, IsDxCall) {
  struct Case {
    const char16_t* call;
    bool dx;
  };
  const Case cases[] = {
      {u"", false},       {u" W1AW", false},  {u"JA1ABC", false}, {u"7K1ABC", false},
      {u"8J1A", false},   {u"W1AW", true},    {u"BV2A", true},    {u"1A0KM", true},
      {u"ＪＡ１ＡＢＣ", false},  // full width, as an input method types it
      {u"ja1abc", false}, {u"ｗ１ａｗ", true}, {u"/JA1", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsDxCall(c.call), c.dx) << test::Utf8(c.call);
}

TEST(QsoTimeTest, QsoDateTimeAt) {
  struct Case {
    LocalTime japan;
    bool dx;
    const char16_t* date;
    const char16_t* time;
  };
  const Case cases[] = {
      {{2004, 3, 1, 8, 30}, false, u"040301", u"0830J"},
      {{2004, 3, 1, 8, 30}, true, u"040229", u"2330U"},  // the day before, in a leap year
      {{2004, 7, 15, 12, 5}, true, u"040715", u"0305U"},
      {{2005, 1, 1, 0, 0}, true, u"041231", u"1500U"},   // into the year before
      {{1999, 12, 31, 23, 59}, false, u"991231", u"2359J"},
      {{2000, 1, 1, 0, 0}, true, u"991231", u"1500U"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(test::Utf8(c.date));
    const QsoDateTime shown = QsoDateTimeAt(c.japan, c.dx);
    EXPECT_EQ(shown.date, c.date);
    EXPECT_EQ(shown.time, c.time);
  }
}

TEST(QsoTimeTest, ToggledTimeZone) {
  struct Case {
    const char16_t* date;
    const char16_t* time;
    const char16_t* newDate;  // null: refused, the fields stay
    const char16_t* newTime;
  };
  const Case cases[] = {
      {u"040301", u"0830J", u"040229", u"2330U"},
      {u"040229", u"2330U", u"040301", u"0830J"},
      {u"040301", u"0830", u"040229", u"2330U"},   // no letter: taken as Japan time
      {u"040301", u"0830 ", u"040229", u"2330U"},
      {u"041231", u"1500U", u"050101", u"0000J"},
      {u"040715", u"1200J", u"040715", u"0300U"},
      {u"040301", u"2530J", nullptr, nullptr},     // hour 25
      {u"040301", u"2400J", nullptr, nullptr},
      {u"040301", u"0860J", nullptr, nullptr},
      {u"040301", u"0830X", nullptr, nullptr},
      {u"040301", u"083", nullptr, nullptr},
      {u"040001", u"0830J", nullptr, nullptr},     // month 00 once read before the month table
      {u"040300", u"1600U", nullptr, nullptr},     // day 00
      {u"041301", u"0830J", nullptr, nullptr},
      {u"040332", u"0830J", nullptr, nullptr},
      {u"040431", u"1600U", nullptr, nullptr},     // April has no 31st: would become the 32nd
      {u"030229", u"1600U", nullptr, nullptr},     // 2003 is no leap year
      {u"04030", u"10830J", nullptr, nullptr},     // a short date is not read into the time
      {u"", u"", nullptr, nullptr},
      {u"04O301", u"0830J", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(test::Utf8(c.date) + " " + test::Utf8(c.time));
    const std::optional<QsoDateTime> toggled = ToggledTimeZone(c.date, c.time);
    if (c.newDate == nullptr) {
      EXPECT_FALSE(toggled.has_value());
      continue;
    }
    ASSERT_TRUE(toggled.has_value());
    EXPECT_EQ(toggled->date, c.newDate);
    EXPECT_EQ(toggled->time, c.newTime);
  }
}

TEST(QsoTimeTest, TimeWithZoneLetter) {
  struct Case {
    const char16_t* time;
    char16_t letter;
    const char16_t* result;
  };
  const Case cases[] = {
      {u"1234J", u'U', u"1234U"}, {u"1234U", u'J', u"1234J"}, {u"12", u'U', u"12  U"},
      {u"", u'J', u"    J"},      {u"12:4", u'J', u"12 4J"},  {u"123456", u'U', u"1234U"},
      {u"１２３４", u'U', u"    U"},  // only ASCII digits are kept
  };
  for (const Case& c : cases) EXPECT_EQ(TimeWithZoneLetter(c.time, c.letter), c.result) << test::Utf8(c.time);
}

}  // namespace
}  // namespace zelb
