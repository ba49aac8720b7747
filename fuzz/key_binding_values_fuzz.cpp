// The key-binding rows of the settings file are edited by hand: whatever values a row holds,
// the binding made of them must be one a loaded table may hold, and a key read from its name
// must be the key that name was written for.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "keys/binding_values.h"
#include "shell/binding_key_names.h"

namespace {

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint32_t Dword() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | Byte();
    return value;
  }
  // Up to a length byte of UTF-16 units, mostly ASCII so that key names come up.
  std::u16string Text() {
    std::u16string text;
    for (int length = Byte() % 40; length > 0 && at_ < size_; --length) {
      const uint8_t low = Byte();
      text.push_back(low & 0x80 ? static_cast<char16_t>(low << 8 | Byte()) : static_cast<char16_t>(low));
    }
    return text;
  }
  zelb::RawValue Value() {
    zelb::RawValue raw;
    raw.kind = static_cast<zelb::RawValue::Kind>(Byte() % 5);
    if (raw.kind == zelb::RawValue::Kind::Dword) raw.dword = Dword();
    if (raw.kind == zelb::RawValue::Kind::Text) raw.text = Text();
    if (raw.kind == zelb::RawValue::Kind::Unreadable) raw.error = Dword();
    return raw;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zelb;
  Input in(data, size);
  const KeyNaming& naming = BindingKeyNaming();
  const int row = in.Byte() % kKeyBindingCount + 1;
  RawBindingRow raw;
  raw.code = in.Value();
  raw.key = in.Value();
  raw.name = in.Value();
  std::vector<BindingProblem> problems;
  const KeyBinding binding = ReadKeyBinding(row, raw, naming, &problems);
  if (!IsBindingCode(binding.Code)) __builtin_trap();
  if (binding.Key != 0 && !IsBindingKey(binding.Key, naming)) __builtin_trap();
  if (binding.Name.size() > kBindingNameChars) __builtin_trap();
  for (const BindingProblem& problem : problems) {
    if (problem.value.empty() || problem.reason.empty()) __builtin_trap();
  }
  if (binding.Key != 0) {
    RawBindingRow named;
    named.code.kind = RawValue::Kind::Dword;
    named.code.dword = binding.Code;
    named.key.kind = RawValue::Kind::Text;
    named.key.text = KeyValueName(binding.Key, naming);
    std::vector<BindingProblem> none;
    if (ReadKeyBinding(row, named, naming, &none).Key != binding.Key || !none.empty()) __builtin_trap();
  }
  (void)ReadMergeCode(in.Value(), &problems);
  return 0;
}
