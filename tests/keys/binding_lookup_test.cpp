/*
 * Checks how a key press finds its binding. FindKeyBinding searches the loaded table by key class
 * and virtual key, and VirtualKeyOfCharacter maps a character to the key that types it.
 * NoteKeyDown with IsCharacterOfRunKey keeps the character that follows a run binding from being
 * handled a second time.
 */
#include "keys/binding_lookup.h"

#include <gtest/gtest.h>

#include "keys/keys_fixture.h"

namespace zelb {
namespace {

using test::KeyBindingsTest;

TEST_F(KeyBindingsTest, AKeyPressFindsTheFirstRowOfItsClassAndKey) {
  ASSERT_EQ(Load(), 0);
  EditRow(2, "Key", "\"Key\"=\"Ctrl+F\"");    // the same key as row 1
  EditRow(5, "Key", "\"Key\"=\"Alt+J\"");     // a selection row given a key
  EditRow(29, "Key", "\"Key\"=\"Ctrl+F5\"");  // a named key
  // EditRow only rewrites the settings file, so Load must run again before the table shows the
  // edits.
  ASSERT_EQ(Load(), 0);
  const KeyBindingTable* table = LoadedKeyBindings();
  struct Case {
    const char* press;
    uint32_t keyClass;
    uint32_t virtualKey;
    KeyBindingMatch expected;
  };
  // Expected values are row, action and number, and an empty brace expects no match. Rows are
  // searched from the first, so row 1 shadows the Ctrl+F given to row 2. 0x74 is the Windows
  // virtual key of F5.
  const Case cases[] = {
      {"Ctrl+F: row 1 wins over row 2", KEYCLASS_CTRL, 'F', {1, BindingAction::Command, 1}},
      {"Alt+F moves to FREQ", KEYCLASS_ALT, 'F', {15, BindingAction::FocusField, 7}},
      {"Alt+S saves", KEYCLASS_ALT, 'S', {28, BindingAction::Command, 8}},
      {"Ctrl+1 opens entry dialog 1", KEYCLASS_CTRL, '1', {25, BindingAction::Command, 5}},
      {"Alt+K moves to REMARKS2", KEYCLASS_ALT, 'K', {23, BindingAction::FocusField, 15}},
      {"Alt+J selects and runs nothing", KEYCLASS_ALT, 'J', {5, BindingAction::Select, 6}},
      {"Ctrl+F5 discards", KEYCLASS_CTRL, 0x74, {29, BindingAction::Command, 9}},
      {"Alt+X is no longer bound", KEYCLASS_ALT, 'X', {}},
      {"Ctrl+C: C is an Alt key", KEYCLASS_CTRL, 'C', {}},
      {"Alt+T moves to TIME, not the Ctrl+T time fill", KEYCLASS_ALT, 'T', {12, BindingAction::FocusField, 4}},
      {"an unbound key", KEYCLASS_CTRL, 'Z', {}},
      {"no key: the rows without one never match", KEYCLASS_CTRL | KEYCLASS_ALT, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press);
    const KeyBindingMatch got = FindKeyBinding(table, c.keyClass, c.virtualKey);
    EXPECT_EQ(got.row, c.expected.row);
    EXPECT_EQ(got.action, c.expected.action);
    EXPECT_EQ(got.number, c.expected.number);
  }
  // A null table finds nothing rather than failing.
  EXPECT_EQ(FindKeyBinding(nullptr, KEYCLASS_CTRL, 'F').row, 0);
}

TEST(BindingLookupTest, CharactersStandForTheKeysThatMakeThem) {
  // Characters 1 to 26 are the control codes Ctrl+A to Ctrl+Z and map to those letters, and lower
  // case maps to upper. Digits map to themselves, and anything else, full-width letters included,
  // maps to 0.
  const std::pair<char16_t, uint32_t> cases[] = {
      {1, 'A'}, {6, 'F'}, {13, 'M'}, {17, 'Q'}, {26, 'Z'}, {u'q', 'Q'}, {u'Q', 'Q'},
      {u'7', '7'}, {0, 0}, {27, 0}, {u' ', 0}, {u'.', 0}, {u'Ｑ', 0},
  };
  for (const auto& [ch, key] : cases) EXPECT_EQ(VirtualKeyOfCharacter(ch), key) << static_cast<int>(ch);
}

// One press runs its binding once: the key down runs it, its character is only consumed.
TEST(BindingLookupTest, TheCharacterOfAPressWhoseBindingRanIsOnlyConsumed) {
  struct Step {
    bool keyDown;    // else a character
    uint32_t value;  // virtual key or character
    bool ran;        // key down: a binding ran
    bool consumed;   // character: IsCharacterOfRunKey answers
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  // The memo holds the last key down and whether its binding ran. A matching character is consumed
  // once, and any other character or a new key down clears it. Ctrl+1 makes no character 6, which
  // belongs to F.
  const Case cases[] = {
      {"Ctrl+Q then its character 17", {{true, 'Q', true, false}, {false, 17, false, true}}},
      {"the next press runs again", {{true, 'Q', true, false}, {false, 17, false, true}, {false, 17, false, false}}},
      {"no binding ran", {{true, 'Q', false, false}, {false, 17, false, false}}},
      {"another key's character", {{true, 'Q', true, false}, {false, 6, false, false}}},
      {"a later key down forgets", {{true, 'Q', true, false}, {true, 'Q', false, false}, {false, 17, false, false}}},
      {"Ctrl+1 makes no character", {{true, '1', true, false}, {false, 6, false, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with a fresh memo so that no press carries over from the one before.
    KeyPressMemo memo;
    for (const Step& step : c.steps) {
      if (step.keyDown) {
        NoteKeyDown(&memo, step.value, step.ran);
      } else {
        EXPECT_EQ(IsCharacterOfRunKey(&memo, static_cast<char16_t>(step.value)), step.consumed);
      }
    }
  }
}

}  // namespace
}  // namespace zelb
