/*
 * Tests MakeCallSignKey on a table of calls and modes, checks that a call and each of its leading
 * parts give strictly increasing keys, and checks that ReportCallSignFailure records one message
 * box naming the call.
 */
#include "text/callsign_key.h"

#include <gtest/gtest.h>

#include "platform/message_box.h"

namespace zelb {
namespace {

TEST(CallSignKey, PacksClassAndCharacters) {
  struct Case {
    const char* call;
    int mode;
    int result;
    CallSignKey key;
  };
  // A result of -1 marks a refused call, and its key column is unused; the rows show that letter
  // case does not change the key and that seven characters are refused in either mode.
  const Case cases[] = {
      {"JA1ABC", KEY_NORMAL, 0, 0x0A04A2CC},
      {"ja1abc", KEY_NORMAL, 0, 0x0A04A2CC},
      {"JA1AB", KEY_NORMAL, 0, 0x0A04A2FF},
      {"JH1", KEY_NORMAL, 0, 0x1107FFFF},
      {"7N1XYZ", KEY_NORMAL, 0, 0x570618A3},
      {"8J1A", KEY_NORMAL, 0, 0x9304AFFF},
      {"W1AW", KEY_NORMAL, 0, 0xE004A83F},
      {"J", KEY_NORMAL, 0, 0x3FFFFFFF},
      {"7", KEY_NORMAL, 0, 0x7FFFFFFF},
      {"8", KEY_NORMAL, 0, 0xBFFFFFFF},
      {"W", KEY_NORMAL, 0, 0xE0FFFFFF},
      {"BV2A", KEY_NORMAL, 0, 0xCB7C22BF},
      {"AAAAA", KEY_NORMAL, 0, 0xCA28A28A},  // five characters of the other class still fit
      {"KH6ABC", KEY_NORMAL, -1, 0},
      {"KH6ABC", KEY_TRUNCATE, 0, 0xD444628B},
      {"JA1ABC", KEY_TRUNCATE, 0, 0x0A04A2CC},  // truncation is for the other class only
      {"JA1ABCD", KEY_NORMAL, -1, 0},
      {"JA1ABCD", KEY_TRUNCATE, -1, 0},
      {"KH6ABCD", KEY_TRUNCATE, -1, 0},
      {"JA1-AB", KEY_NORMAL, -1, 0},
      {"JA1AB/", KEY_NORMAL, -1, 0},
      {"JA1AB ", KEY_NORMAL, -1, 0},
      {"KH6AB/", KEY_TRUNCATE, 0, 0xD444628B},  // the slash is cut off before it is read
      {"/JA1", KEY_NORMAL, -1, 0},
      {"", KEY_NORMAL, -1, 0},
  };
  for (const Case& c : cases) {
    CallSignKey key = 0;
    EXPECT_EQ(MakeCallSignKey(c.call, &key, c.mode), c.result) << c.call << " " << c.mode;
    if (c.result == 0) {
      EXPECT_EQ(key, c.key) << c.call << " " << c.mode;
    }
  }
}

TEST(CallSignKey, ALeadingPartSortsAfterTheLongerCall) {
  const char* chain[] = {"JA1ABC", "JA1AB", "JA1A", "JA1", "JA", "J"};
  // Starting from 0 also requires the longest call's key to be above zero.
  CallSignKey previous = 0;
  for (const char* call : chain) {
    CallSignKey key = 0;
    ASSERT_EQ(MakeCallSignKey(call, &key, KEY_NORMAL), 0);
    EXPECT_GT(key, previous) << call;
    previous = key;
  }
}

TEST(CallSignKey, FailureReportNamesTheCall) {
  ReportCallSignFailure("JA1/\xB1");
  // The listener in test_main.cpp clears recorded boxes before each test, so a count of one means
  // this report made exactly one.
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  // The call's last byte appears as a wide character, so the report converts the narrow call
  // rather than copying its bytes.
  EXPECT_EQ(RecordedMessageBoxes()[0].text, u"コールサインの変換に失敗しました。 Call:JA1/ｱ");
  EXPECT_EQ(RecordedMessageBoxes()[0].caption, u"ZELB9801-E");
}

}  // namespace
}  // namespace zelb
