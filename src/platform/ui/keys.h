// Key names: one table from which every name of a key is read and written. Tests press keys by
// these names, the terminal's decoder describes key events with them, the menus show their
// accelerators with them, and a key binding written by hand names its key with them.
//
// A name is the modifiers, each followed by '+', then the key: "Ctrl+Shift+F", "Alt+S",
// "Enter", "F10", "1". Written names list the modifiers in the order Ctrl, Alt, Shift; parsing
// takes them in any order and ignores case throughout ("ctrl+1", "alt+s", "ENTER").
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zelb {

struct KeyName {
  uint32_t key;  // virtual key
  const char* name;
};

// The named keys. The first row of a key gives the name it is written with; later rows of the
// same key are other spellings that parsing accepts ("Del", "PgDn"). Letters and digits are
// not rows: a single letter or digit is the name of its own key ('A'..'Z', '0'..'9').
std::span<const KeyName> KeyNameTable();

// The key and modifiers (MOD_CONTROL, MOD_ALT, MOD_SHIFT) a name stands for. False, with the
// outputs untouched, for a name it does not know. Either output may be null.
bool ParseKeyName(std::string_view name, uint32_t* virtualKey, uint32_t* modifiers);

// The name of a key with modifiers, as ParseKeyName reads it back; "" for a key without a name.
std::string FormatKeyName(uint32_t virtualKey, uint32_t modifiers);

// The parts FormatKeyName joins, for front ends that name something other than a virtual key
// after the modifiers (a character, a mouse button): "Ctrl+Alt+" and "PageDown" (or "").
std::string ModifierPrefix(uint32_t modifiers);
std::string VirtualKeyName(uint32_t virtualKey);

}  // namespace zelb
