// What one row of the settings file says, decided without any I/O: the loader reads the raw
// values, and these functions say which of them a binding can use and why not the others.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "keys/key_bindings.h"

namespace zelb {

// Longest text value the loader reads; a longer one is TooLong.
inline constexpr size_t kMaxBindingTextChars = 255;

// One value as the settings file holds it.
struct RawValue {
  enum class Kind : uint8_t { Absent, Dword, Text, TooLong, Unreadable };
  Kind kind = Kind::Absent;
  uint32_t dword = 0;    // Dword
  std::u16string text;   // Text
  uint32_t error = 0;    // Unreadable: the Windows error code
};

struct RawBindingRow {
  RawValue code;
  RawValue key;
  RawValue name;
};

// A value that cannot be used: which ("LogFunc\00000002\Key") and why, with what is used
// instead, in words for the user.
struct BindingProblem {
  std::u16string value;
  std::u16string reason;
};

// Not set: "Code" absent or 0. Loading writes the defaults of such a row (invariant 1).
bool BindingRowIsUnset(const RawBindingRow& raw);
// A value could not be read at all: what the row holds is unknown, so it is never written.
bool BindingRowIsUnreadable(const RawBindingRow& raw);

// The binding row `row` (1 to 31) makes of its values. A row that is not set reads as its
// defaults, apart from the values it has. Each value that cannot be used gives its default and
// one problem; a "Name" longer than 15 characters is only cut, since nothing shows it.
KeyBinding ReadKeyBinding(int row, const RawBindingRow& raw, const KeyNaming& naming,
                          std::vector<BindingProblem>* problems);
// "MergeCode": 0 when absent or unusable.
uint32_t ReadMergeCode(const RawValue& raw, std::vector<BindingProblem>* problems);

// The text a Key is written as ("Ctrl+F"); "" for 0 or a key without a name.
std::u16string KeyValueName(uint32_t key, const KeyNaming& naming);
// Whether a Code, or a Key other than 0, is one a loaded table may hold (invariant 3).
bool IsBindingCode(uint32_t code);
bool IsBindingKey(uint32_t key, const KeyNaming& naming);

}  // namespace zelb
