/*
 * Translates between key names and virtual-key codes with modifier bits, using the two constant
 * tables below in both directions. Parsing strips "modifier+" prefixes one at a time, matching
 * each against the modifier table without regard to ASCII case. It then reads what is left either
 * as a single letter or digit, which is its own code, or through the key table. Writing walks the
 * same tables, and the first row that matches a key or a modifier bit supplies its spelling, so a
 * formatted name parses back to the same key and bits.
 */
#include "platform/ui/keys.h"

#include "platform/ui/window.h"

namespace zelb {
namespace {

// Spellings of one key sit together with the written one first, because VirtualKeyName returns the
// first row whose key matches. F2..F9 and F11 are written as offsets from VK_F1, which works
// because the function-key codes are consecutive.
constexpr KeyName kKeyNames[] = {
    {VK_RETURN, "Enter"},    {VK_RETURN, "Return"},
    {VK_ESCAPE, "Esc"},      {VK_ESCAPE, "Escape"},
    {VK_TAB, "Tab"},
    {VK_BACK, "Backspace"},  {VK_BACK, "Back"},
    {VK_SPACE, "Space"},
    {VK_INSERT, "Insert"},   {VK_INSERT, "Ins"},
    {VK_DELETE, "Delete"},   {VK_DELETE, "Del"},
    {VK_HOME, "Home"},
    {VK_END, "End"},
    {VK_PRIOR, "PageUp"},    {VK_PRIOR, "PgUp"},
    {VK_NEXT, "PageDown"},   {VK_NEXT, "PgDn"},
    {VK_UP, "Up"},
    {VK_DOWN, "Down"},
    {VK_LEFT, "Left"},
    {VK_RIGHT, "Right"},
    {VK_F1, "F1"},           {VK_F1 + 1, "F2"},       {VK_F1 + 2, "F3"},       {VK_F1 + 3, "F4"},
    {VK_F1 + 4, "F5"},       {VK_F1 + 5, "F6"},       {VK_F1 + 6, "F7"},       {VK_F1 + 7, "F8"},
    {VK_F1 + 8, "F9"},       {VK_F10, "F10"},         {VK_F1 + 10, "F11"},     {VK_F12, "F12"},
};

// In the order a written name lists them (key holds the modifier bit); the first row of a
// modifier is the one written.
constexpr KeyName kModifierNames[] = {
    {MOD_CONTROL, "Ctrl"}, {MOD_CONTROL, "Control"}, {MOD_ALT, "Alt"}, {MOD_SHIFT, "Shift"},
};

// Only 'A'..'Z' are folded; every other byte compares as it is.
char Lower(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// Letters and digits have codes equal to their uppercase ASCII character, so 'Q' is 0x51 and '7'
// is 0x37.
bool IsOwnName(uint32_t key) { return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'); }

// The first matching row wins, so "Control" and "Ctrl" both give MOD_CONTROL.
bool FindIn(std::span<const KeyName> table, std::string_view name, uint32_t* key) {
  for (const KeyName& row : table) {
    if (EqualsIgnoringCase(name, row.name)) {
      *key = row.key;
      return true;
    }
  }
  return false;
}

bool KeyOfName(std::string_view name, uint32_t* key) {
  if (name.size() == 1) {
    // A one-character name is folded to uppercase, so "s" gives 'S'. Punctuation such as "." is
    // rejected, and longer names such as "F1" go to the key table.
    const char upper = name[0] >= 'a' && name[0] <= 'z' ? static_cast<char>(name[0] - 'a' + 'A') : name[0];
    // Going through unsigned char keeps a byte above 0x7F from sign-extending into a huge code.
    const auto own = static_cast<uint32_t>(static_cast<unsigned char>(upper));
    if (!IsOwnName(own)) return false;
    *key = own;
    return true;
  }
  return FindIn(kKeyNames, name, key);
}

}  // namespace

std::span<const KeyName> KeyNameTable() { return kKeyNames; }

bool ParseKeyName(std::string_view name, uint32_t* virtualKey, uint32_t* modifiers) {
  uint32_t mods = 0;
  // Each '+' ends one modifier. "Ctrl+Shift+F" takes "Ctrl", then "Shift", and leaves "F". A
  // repeated modifier ORs the same bit again.
  for (size_t plus = name.find('+'); plus != std::string_view::npos; plus = name.find('+')) {
    uint32_t modifier = 0;
    if (!FindIn(kModifierNames, name.substr(0, plus), &modifier)) return false;
    mods |= modifier;
    name.remove_prefix(plus + 1);
  }
  uint32_t key = 0;
  if (!KeyOfName(name, &key)) return false;
  // The outputs are written only after the whole name has parsed, so a failure leaves them
  // untouched.
  if (virtualKey != nullptr) *virtualKey = key;
  if (modifiers != nullptr) *modifiers = mods;
  return true;
}

std::string ModifierPrefix(uint32_t modifiers) {
  std::string prefix;
  uint32_t named = 0;
  // The table order fixes the prefix as Ctrl, Alt, Shift, and `named` skips the "Control" row once
  // "Ctrl" is written. For example, MOD_SHIFT | MOD_CONTROL gives "Ctrl+Shift+". Bits without a
  // row are dropped.
  for (const KeyName& row : kModifierNames) {
    if ((modifiers & row.key) == 0 || (named & row.key) != 0) continue;
    named |= row.key;
    prefix += row.name;
    prefix += '+';
  }
  return prefix;
}

std::string VirtualKeyName(uint32_t virtualKey) {
  if (IsOwnName(virtualKey)) return std::string(1, static_cast<char>(virtualKey));
  for (const KeyName& row : kKeyNames) {
    if (row.key == virtualKey) return row.name;
  }
  return {};
}

std::string FormatKeyName(uint32_t virtualKey, uint32_t modifiers) {
  std::string key = VirtualKeyName(virtualKey);
  // A key without a name gives "" even when modifiers are set, never a bare "Ctrl+".
  return key.empty() ? key : ModifierPrefix(modifiers) + key;
}

}  // namespace zelb
