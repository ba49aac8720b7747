// The key bindings of the entry dialogs: 31 rows, each naming a Ctrl or Alt key and the action
// it runs (move the focus to a field, or a command such as the time fill or the QSO save). They
// live in the settings file so that a user can change a key there; the first start writes them.
//
// The keys layer's convention: the table is plain data free of windows. Key names come from the
// caller (KeyNaming), which makes them from the window system's one key table, so this layer
// never links the window system. An operation reports what the user must see once, where it
// is found, through ReportMessage, and returns 0 or -1; REQUIRES of the caller: pass the -1 on.
//
// The settings file form (registry keys under HKEY_LOCAL_MACHINE):
//
//   KEY                             VALUE        TYPE   DESCRIPTION
//   Software\mirvan\ZelbCE\LogFunc  "MergeCode"  DWORD  read at start (0 when absent); used by nothing
//   ...\LogFunc\%08X, row 1 to 31   "Code"       DWORD  the action: its class in the top bits, its
//                                                        number in the low 16 bits (ACTION_*)
//                                   "Key"        text   the key by name, "Ctrl+F", "Alt+C"; written
//                                                        only for a row that has a key
//                                                DWORD  or its key value, KEYCLASS_* | virtual key
//                                                        (0x80000046 is Ctrl+F): read, never written
//                                   "Name"       text   the action's name, without a terminator,
//                                                        at most 15 characters; shown nowhere
//
// Invariants:
// (1) A row whose "Code" is absent or 0 is not set. Loading writes such a row's defaults, but
//     only the values that are absent: a value that is there is never written over.
// (2) A value that loading cannot use (another type, too long, a name of no key, a number of no
//     action) is told once with its file and value, and the row takes that value's default in
//     memory only. The file keeps what the user wrote, to be mended.
// (3) In a loaded table every Code has one action class and a number that class has, and every
//     Key is 0 or one key class with a virtual key the key table names.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zelb {

inline constexpr const char16_t* kKeyBindingsKey = u"Software\\mirvan\\ZelbCE\\LogFunc";
inline constexpr int kKeyBindingCount = 31;
inline constexpr size_t kBindingNameChars = 15;  // 30 bytes in the settings file

// The class bits of a Key; its low 16 bits are the virtual key (a letter's or digit's code is
// the capital letter or the digit).
inline constexpr uint32_t KEYCLASS_CTRL = 0x80000000;
inline constexpr uint32_t KEYCLASS_ALT = 0x20000000;
inline constexpr uint32_t kKeyClassMask = 0xFFFF0000;
inline constexpr uint32_t kVirtualKeyMask = 0x0000FFFF;
// Only in key names: a binding cannot ask for Shift.
inline constexpr uint32_t KEYMOD_SHIFT = 0x00010000;

// The classes of a Code, with the numbers each has.
inline constexpr uint32_t ACTION_COMMAND = 0x80000000;  // RunEntryAction 1 to 11
inline constexpr uint32_t ACTION_SELECT = 0x40000000;   // a field's value list 1 to 15; runs nothing
inline constexpr uint32_t ACTION_FOCUS = 0x20000000;    // FocusField 1 to 15
inline constexpr uint32_t kActionNumberMask = 0x0000FFFF;
inline constexpr uint32_t kLastEntryAction = 11;
inline constexpr uint32_t kLastBindableField = 15;

struct KeyBinding {
  uint32_t Code = 0;
  uint32_t Key = 0;  // 0: no key
  std::u16string Name;
};

struct KeyBindingTable {
  uint32_t MergeCode = 0;
  std::array<KeyBinding, kKeyBindingCount> Rows{};  // row n at index n - 1
};

// Key names, made by the caller from the window system's key table. Modifiers are given as
// KEYCLASS_CTRL, KEYCLASS_ALT and KEYMOD_SHIFT.
struct KeyNaming {
  // False for a name the key table does not know; the outputs are then untouched.
  bool (*parse)(std::string_view name, uint32_t* virtualKey, uint32_t* modifiers);
  // "Ctrl+F"; "" for a virtual key the key table has no name for.
  std::string (*format)(uint32_t virtualKey, uint32_t modifiers);
};

// The defaults of row n (1 to 31), as the first start writes them.
const KeyBinding& DefaultKeyBinding(int row);
// The row's key: kKeyBindingsKey, a backslash and the row in eight upper-case hex digits.
std::u16string KeyBindingPath(int row);

// Builds the table from the settings file, writing the rows that are not set (invariant 1),
// and makes it the program's table; the one loaded before goes. Called once at start, after
// the main window exists. A table that cannot be allocated (message 1) leaves none: -1. A
// LogFunc key that cannot be opened or created (message 66, or 2000 for a file that no longer
// parses) leaves a table whose rows are empty: -1. Everything else keeps the program going
// with 0: a row that cannot be stored (66, 67, or the file write) still has its defaults in
// memory.
int LoadKeyBindings(const KeyNaming& naming);
// The program's table, or null while none is loaded.
const KeyBindingTable* LoadedKeyBindings();
void FreeKeyBindings();

}  // namespace zelb
