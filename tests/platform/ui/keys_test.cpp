// Key names: what a name stands for, how a key is written, and that every key written reads
// back as itself.
#include "platform/ui/keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/window.h"

namespace zelb {
namespace {

// Short aliases for the modifier flags. Combinations are built with bitwise OR, so expected
// modifiers are compared as whole bit sets.
constexpr uint32_t kCtrl = MOD_CONTROL;
constexpr uint32_t kAlt = MOD_ALT;
constexpr uint32_t kShift = MOD_SHIFT;

// One input name, whether ParseKeyName should accept it and, if it should, the key and modifiers
// it must yield. The key and modifiers are ignored when known is false.
struct ParseCase {
  const char* name;
  bool known;
  uint32_t key;
  uint32_t modifiers;
};

// Accepted names ignore case and take modifiers in any order. Rejected names include an empty
// part, a trailing or doubled plus, spaces around the plus, an unknown modifier, a modifier after
// the key, F0 and F13, punctuation, two letters, a non-ASCII letter and a trailing newline.
TEST(KeyNamesTest, ParseReadsNamesAsWrittenByHand) {
  const ParseCase cases[] = {
      {"Ctrl+1", true, '1', kCtrl},
      {"ctrl+1", true, '1', kCtrl},
      {"Alt+s", true, 'S', kAlt},
      {"ALT+S", true, 'S', kAlt},
      {"Shift+Control+f", true, 'F', kCtrl | kShift},  // any order, either spelling of Ctrl
      {"Ctrl+Alt+Shift+Insert", true, VK_INSERT, kCtrl | kAlt | kShift},
      {"a", true, 'A', 0},
      {"0", true, '0', 0},
      {"Shift+Tab", true, VK_TAB, kShift},
      {"return", true, VK_RETURN, 0},
      {"Escape", true, VK_ESCAPE, 0},
      {"DEL", true, VK_DELETE, 0},  // the menus' spelling
      {"PgDn", true, VK_NEXT, 0},
      {"Back", true, VK_BACK, 0},
      {"f10", true, VK_F10, 0},
      {"Ctrl+Space", true, VK_SPACE, kCtrl},
      {"", false, 0, 0},
      {"+", false, 0, 0},
      {"Ctrl+", false, 0, 0},
      {"Ctrl", false, 0, 0},
      {"+A", false, 0, 0},
      {"Ctrl++", false, 0, 0},
      {"Ctrl-1", false, 0, 0},
      {"Ctrl + 1", false, 0, 0},
      {"Super+A", false, 0, 0},
      {"A+Ctrl", false, 0, 0},
      {"F0", false, 0, 0},
      {"F13", false, 0, 0},
      {"!", false, 0, 0},
      {"ab", false, 0, 0},
      {"\xc3\xa9", false, 0, 0},  // é: only ASCII letters name keys
      {"Enter\n", false, 0, 0},
  };
  for (const ParseCase& c : cases) {
    // Preset the outputs so that, when a name is rejected, the test can tell that ParseKeyName
    // wrote nothing to them.
    uint32_t key = 0xDEAD;
    uint32_t modifiers = 0xBEEF;
    EXPECT_EQ(ParseKeyName(c.name, &key, &modifiers), c.known) << c.name;
    if (c.known) {
      EXPECT_EQ(key, c.key) << c.name;
      EXPECT_EQ(modifiers, c.modifiers) << c.name;
    } else {
      EXPECT_EQ(key, 0xDEADu) << c.name;  // untouched
      EXPECT_EQ(modifiers, 0xBEEFu) << c.name;
    }
  }
}

// A key and modifier set, with the exact text FormatKeyName must produce. An empty name means the
// key has no written form.
struct FormatCase {
  uint32_t key;
  uint32_t modifiers;
  const char* name;
};

// Modifiers always come out as Ctrl, Alt, Shift, whatever order the bits are given in. Each key
// gets one spelling: Delete rather than DEL, PageDown rather than PgDn, and Esc.
TEST(KeyNamesTest, FormatWritesModifiersInOneOrder) {
  const FormatCase cases[] = {
      {'F', kCtrl, "Ctrl+F"},
      {'X', kAlt, "Alt+X"},
      {'0', kCtrl, "Ctrl+0"},
      {'A', kShift | kAlt | kCtrl, "Ctrl+Alt+Shift+A"},
      {VK_TAB, kShift, "Shift+Tab"},
      {VK_DELETE, 0, "Delete"},
      {VK_NEXT, kCtrl, "Ctrl+PageDown"},
      {VK_ESCAPE, kAlt, "Alt+Esc"},
      {VK_F1, 0, "F1"},
      {VK_F12, kShift, "Shift+F12"},
      {VK_SPACE, kCtrl, "Ctrl+Space"},
      {0, kCtrl, ""},
      {'a', 0, ""},  // lower case is no virtual key
      {VK_SHIFT, 0, ""},
      {VK_PROCESSKEY, 0, ""},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(FormatKeyName(c.key, c.modifiers), c.name) << c.name;
}

// Every named key, letter and digit, with every combination of modifiers.
TEST(KeyNamesTest, EveryWrittenNameReadsBackAsItsKey) {
  // Gather every key that has a table row, then every upper-case letter and every digit.
  std::vector<uint32_t> keys;
  for (const KeyName& row : KeyNameTable()) keys.push_back(row.key);
  for (uint32_t key = 'A'; key <= 'Z'; ++key) keys.push_back(key);
  for (uint32_t key = '0'; key <= '9'; ++key) keys.push_back(key);
  for (uint32_t key : keys) {
    // Counts through every integer from no modifiers up to all three flags together, so each
    // combination below that mask is formatted and then parsed back.
    for (uint32_t modifiers = 0; modifiers <= (kCtrl | kAlt | kShift); ++modifiers) {
      const std::string name = FormatKeyName(key, modifiers);
      uint32_t parsedKey = 0;
      uint32_t parsedModifiers = 0;
      // ASSERT rather than EXPECT: if the written name cannot be read, the key comparisons mean
      // nothing. The test stops and reports the key code and the text.
      ASSERT_TRUE(ParseKeyName(name, &parsedKey, &parsedModifiers)) << key << " " << name;
      EXPECT_EQ(parsedKey, key) << name;
      EXPECT_EQ(parsedModifiers, modifiers) << name;
    }
  }
}

// Each spelling of a key stands for that key alone.
TEST(KeyNamesTest, EverySpellingInTheTableReadsAsItsKey) {
  for (const KeyName& row : KeyNameTable()) {
    uint32_t key = 0;
    // Passes null for the modifiers, so the test relies on ParseKeyName accepting a null modifiers
    // pointer when only the key is wanted.
    ASSERT_TRUE(ParseKeyName(row.name, &key, nullptr)) << row.name;
    EXPECT_EQ(key, row.key) << row.name;
  }
}

}  // namespace
}  // namespace zelb
