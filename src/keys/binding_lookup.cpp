/*
 * Decides which binding row a key press runs, and keeps one press from running it twice.
 * FindKeyBinding matches a key down against the table, NoteKeyDown records the key when a binding
 * ran, and IsCharacterOfRunKey consumes the character of that same press.
 */
#include "keys/binding_lookup.h"

namespace zelb {

KeyBindingMatch FindKeyBinding(const KeyBindingTable* table, uint32_t keyClass, uint32_t virtualKey) {
  KeyBindingMatch match;
  if (table == nullptr || virtualKey == 0) return match;
  for (int row = 1; row <= kKeyBindingCount; ++row) {
    const KeyBinding& binding = table->Rows[row - 1];
    // The row's class bits must share a bit with keyClass, so a row whose Key is 0 never matches.
    // A Ctrl+F row (0x80000046) matches keyClass KEYCLASS_CTRL with virtualKey 0x46.
    if ((binding.Key & keyClass & kKeyClassMask) == 0) continue;
    if ((binding.Key & kVirtualKeyMask) != virtualKey) continue;
    match.row = row;
    match.number = binding.Code & kActionNumberMask;
    match.action = (binding.Code & ACTION_FOCUS) != 0     ? BindingAction::FocusField
                   : (binding.Code & ACTION_COMMAND) != 0 ? BindingAction::Command
                                                          : BindingAction::Select;
    return match;
  }
  return match;
}

uint32_t VirtualKeyOfCharacter(char16_t ch) {
  if (ch >= 1 && ch <= 26) return u'A' + ch - 1;
  if (ch >= u'a' && ch <= u'z') return ch - u'a' + u'A';
  if ((ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9')) return ch;
  return 0;
}

void NoteKeyDown(KeyPressMemo* memo, uint32_t virtualKey, bool ran) {
  memo->virtualKey = ran ? virtualKey : 0;
}

bool IsCharacterOfRunKey(KeyPressMemo* memo, char16_t ch) {
  const uint32_t noted = memo->virtualKey;
  // The note is cleared before comparing, so a second character, or a character of another key,
  // never meets a stale note.
  memo->virtualKey = 0;
  return noted != 0 && VirtualKeyOfCharacter(ch) == noted;
}

}  // namespace zelb
