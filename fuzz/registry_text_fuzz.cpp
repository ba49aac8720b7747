// The settings file is edited by hand: any bytes must parse or be refused cleanly, and what
// parses must write back to text that parses to the same tree.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/registry_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  zelb::RegNode root;
  zelb::RegParseError error;
  if (!zelb::ParseRegistryText(bytes, &root, &error)) return 0;
  const std::string written = zelb::SerializeRegistry(root);
  zelb::RegNode again;
  if (!zelb::ParseRegistryText(written, &again, &error)) __builtin_trap();
  if (zelb::SerializeRegistry(again) != written) __builtin_trap();
  return 0;
}
