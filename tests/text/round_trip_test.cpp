// Every character the log files can hold must survive a trip through the windows and back, and
// every code in a log must come back as itself or as the one code the handheld would write.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "text/convert.h"

namespace zelb {
namespace {

std::u16string Widen(const std::string& bytes) {
  std::u16string wide(bytes.size() + 1, u'x');
  ToWide(bytes.c_str(), wide.data());
  return wide.c_str();
}

std::string Narrow(const std::u16string& wide) {
  std::string narrow(2 * wide.size() + 2, 'x');
  ToNarrow(wide.c_str(), narrow.data());
  return narrow.c_str();
}

bool IsLead(int byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

std::string Bytes(int code) {
  if (code < 0x100) return std::string(1, static_cast<char>(code));
  return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

int Lead(const std::string& bytes) { return bytes.size() == 2 ? static_cast<unsigned char>(bytes[0]) : 0; }

// A character with several codes has at most one outside CP932's extension rows: NEC row 13
// (0x87), the IBM extension (0xFA-0xFC) and its NEC-selected copy (0xED, 0xEE).
bool IsExtensionRow(int lead) {
  return lead == 0x87 || lead == 0xED || lead == 0xEE || (lead >= 0xFA && lead <= 0xFC);
}
bool IsNecSelectedRow(int lead) { return lead == 0xED || lead == 0xEE; }

// Every code that reads as one real character (an unassigned pair reads as U+30FB).
std::vector<int> AssignedCodes() {
  std::vector<int> codes;
  auto add = [&](int code) {
    const std::u16string wide = Widen(Bytes(code));
    ASSERT_EQ(wide.size(), 1u) << std::hex << code;
    if (code >= 0x100 && wide[0] == u'\u30FB' && code != 0x8145) return;
    codes.push_back(code);
  };
  for (int byte = 1; byte < 0x100; ++byte) {
    if (!IsLead(byte)) add(byte);
  }
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsLead(lead)) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail != 0x7F) add(lead << 8 | trail);
    }
  }
  return codes;
}

// Which code a duplicate comes back as is the code page's own table of cases
// (tests/platform/codepage_test.cpp); here every code goes through the windows and back.
TEST(RoundTrip, EveryCodeComesBackAsACodeOfTheSameCharacter) {
  int folded = 0;
  for (const int code : AssignedCodes()) {
    const std::u16string text = Widen(Bytes(code));
    const std::string back = Narrow(text);
    EXPECT_EQ(Widen(back), text) << std::hex << code;
    EXPECT_FALSE(IsNecSelectedRow(Lead(back))) << std::hex << code;  // read, never written
    if (back != Bytes(code)) {
      ++folded;
      // Only the extension rows have duplicates; a JIS code always comes back as itself.
      EXPECT_TRUE(IsExtensionRow(code >> 8)) << std::hex << code;
    }
  }
  EXPECT_EQ(folded, 398);  // NEC row 13 / JIS, NEC-selected / IBM, IBM / NEC row 13
}

TEST(RoundTrip, EveryCharacterWithACodeComesBack) {
  std::set<char16_t> withCode;
  for (const int code : AssignedCodes()) withCode.insert(Widen(Bytes(code))[0]);
  std::map<char16_t, std::string> oneWay;
  for (char32_t c = 1; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::u16string text(1, static_cast<char16_t>(c));
    const std::string narrow = Narrow(text);
    if (withCode.count(static_cast<char16_t>(c))) {
      EXPECT_EQ(Widen(narrow), text) << std::hex << static_cast<int>(c);
    } else if (narrow != "?") {
      oneWay[static_cast<char16_t>(c)] = narrow;
    }
  }
  // Characters without a code of their own that still find the character a Japanese user means.
  const std::map<char16_t, std::string> expected = {
      {u'¢', "\x81\x91"},      {u'£', "\x81\x92"},      {u'¥', "\x5C"},
      {u'¬', "\x81\xCA"},      {u'\u2014', "\x81\x5C"}, {u'‖', "\x81\x61"},
      {u'‾', "\x7E"},          {u'−', "\x81\x7C"},      {u'〜', "\x81\x60"},
  };
  EXPECT_EQ(oneWay, expected);
}

}  // namespace
}  // namespace zelb
