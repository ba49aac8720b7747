// The settings tree in memory, and its text form (the registry-export format, in UTF-8).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelb {

struct RegValue {
  std::u16string name;  // empty: the key's default value, written as @
  bool isDword = false;
  uint32_t dword = 0;
  std::u16string text;  // without terminator; may hold any UTF-16 unit
  std::string comments;  // the "; ..." lines the user wrote above it, each with its "\n"
};

struct RegNode {
  std::u16string name;
  std::vector<std::unique_ptr<RegNode>> children;  // in creation (and file) order
  std::vector<RegValue> values;                    // in the order they were first set
  // The user's "; ..." lines above the key's first [key] line (for the root: those after the
  // last key), each with its "\n". They stay in the file while their key does.
  std::string comments;
};

// Key and value names compare as the handheld's registry did: without regard to case.
bool RegNamesEqual(std::u16string_view a, std::u16string_view b);
RegNode* FindRegChild(RegNode& node, std::u16string_view name);
RegValue* FindRegValue(RegNode& node, std::u16string_view name);
// A name the text form can carry: no control characters, no unpaired surrogates.
bool IsWritableRegName(std::u16string_view name);

struct RegParseError {
  int line = 0;       // 1-based
  std::string text;   // that line, without its line end
  std::string reason;
};

// Fills `root` (the HKEY_LOCAL_MACHINE node) from the file's bytes. False with *error set when
// a line cannot be understood; the tree is then incomplete and must not be used.
bool ParseRegistryText(std::string_view bytes, RegNode* root, RegParseError* error);
std::string SerializeRegistry(const RegNode& root);

}  // namespace zelb
