// Which binding a key press runs, for the field handlers of the entry dialogs.
//
// A press is told by its key class and its virtual key: KEYCLASS_CTRL for a key down with Ctrl
// held and for a control character (Ctrl+F arrives as both, character 6 following the key
// down), KEYCLASS_ALT for a system key down (a key with Alt).
#pragma once
#include <cstdint>

#include "keys/key_bindings.h"

namespace zelb {

enum class BindingAction : uint8_t {
  None,        // no row matched: the key goes on as usual
  FocusField,  // FocusField(number)
  Command,     // RunEntryAction(number)
  Select,      // a value-list row: the key is consumed and nothing runs
};

struct KeyBindingMatch {
  int row = 0;  // 1 to 31; 0 when none matched
  BindingAction action = BindingAction::None;
  uint32_t number = 0;  // the field or action number, the Code's low 16 bits
};

// The first row, in row order, whose Key has a bit of `keyClass` and whose virtual key is
// `virtualKey`; none without a table, for a Key of 0, or a virtualKey of 0. A Code with the
// focus bit moves the focus, else one with the command bit runs a command, else it selects.
KeyBindingMatch FindKeyBinding(const KeyBindingTable* table, uint32_t keyClass, uint32_t virtualKey);

// The virtual key a character stands for: control characters 1 to 26 are Ctrl+A to Ctrl+Z,
// letters their capitals, digits themselves; 0 for any other character. Ask it only while Ctrl
// is held: Enter, Tab and Backspace make 13, 9 and 8 on their own, which are Ctrl+M, I and H.
uint32_t VirtualKeyOfCharacter(char16_t ch);

// One key press runs its binding once. The keyboard translation posts the character of a
// Ctrl+letter press before the key down is handled, and the key is still down when the
// character arrives, perhaps inside a dialog the binding opened: the key down runs the binding,
// the character of the same press is only consumed.
struct KeyPressMemo {
  uint32_t virtualKey = 0;  // the key whose key down ran a binding; 0 for none
};
// Every key down the handler offers to the bindings: `ran` says whether a binding ran. Call it
// before the action runs, since the action's own dialog loop may deliver the character.
void NoteKeyDown(KeyPressMemo* memo, uint32_t virtualKey, bool ran);
// True when `ch` is the character of the press whose binding already ran: consume it and run
// nothing. The note is used up either way.
bool IsCharacterOfRunKey(KeyPressMemo* memo, char16_t ch);

}  // namespace zelb
