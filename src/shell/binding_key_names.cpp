/*
 * Gives the key-binding code a parser and a formatter that go through ParseKeyName and
 * FormatKeyName. Both translate modifier bits between the window system's MOD_* set and the
 * bindings' set, using the pairs in kModifiers.
 */
#include "shell/binding_key_names.h"

#include "platform/ui/keys.h"
#include "platform/ui/window.h"

namespace zelb {
namespace {

struct ModifierPair {
  uint32_t window;   // MOD_*
  uint32_t binding;  // KEYCLASS_* or KEYMOD_SHIFT
};
constexpr ModifierPair kModifiers[] = {
    {MOD_CONTROL, KEYCLASS_CTRL}, {MOD_ALT, KEYCLASS_ALT}, {MOD_SHIFT, KEYMOD_SHIFT}};

// Each set bit on one side becomes its paired bit on the other, and bits with no pair are dropped.
// For example, MOD_CONTROL|MOD_SHIFT becomes KEYCLASS_CTRL|KEYMOD_SHIFT.
uint32_t Translate(uint32_t modifiers, bool toBinding) {
  uint32_t out = 0;
  for (const ModifierPair& pair : kModifiers) {
    if ((modifiers & (toBinding ? pair.window : pair.binding)) != 0) out |= toBinding ? pair.binding : pair.window;
  }
  return out;
}

bool Parse(std::string_view name, uint32_t* virtualKey, uint32_t* modifiers) {
  uint32_t key = 0;
  uint32_t mods = 0;
  // On a failed parse the outputs are left untouched.
  if (!ParseKeyName(name, &key, &mods)) return false;
  *virtualKey = key;
  *modifiers = Translate(mods, true);
  return true;
}

std::string Format(uint32_t virtualKey, uint32_t modifiers) {
  return FormatKeyName(virtualKey, Translate(modifiers, false));
}

}  // namespace

const KeyNaming& BindingKeyNaming() {
  static constexpr KeyNaming naming{Parse, Format};
  return naming;
}

}  // namespace zelb
