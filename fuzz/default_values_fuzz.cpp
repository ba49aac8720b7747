// The default-values file is edited by hand: any bytes must parse without fault, line numbers
// must follow the file, and the lists a file gives must be written and read back unchanged
// (empty values aside, which are never written).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "entry/default_values_format.h"
#include "text/convert.h"

namespace {

zelb::DefaultValueLists ListsOf(const zelb::DefaultsText& text, bool keepEmpty) {
  zelb::DefaultValueLists lists;
  for (const zelb::DefaultsValueLine& line : text.values) {
    if (keepEmpty || !line.value.empty()) lists[line.list].push_back(zelb::WidenText(line.value));
  }
  return lists;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const zelb::DefaultsText text = zelb::ParseDefaultsText(bytes);
  uint32_t previous = 0;
  for (const zelb::DefaultsValueLine& line : text.values) {
    if (line.line <= previous || line.list < 0 || line.list >= zelb::kDefaultListCount) __builtin_trap();
    if (line.value.data() < bytes.data() || line.value.data() + line.value.size() > bytes.data() + bytes.size()) {
      __builtin_trap();
    }
    previous = line.line;
  }
  if (text.nulLine != 0) return 0;  // no text file: the loader refuses it

  const std::string written = zelb::FormatDefaultsFile(ListsOf(text, true));
  const zelb::DefaultsText again = zelb::ParseDefaultsText(written);
  if (!again.damagedLines.empty() || again.nulLine != 0) __builtin_trap();
  if (ListsOf(again, true) != ListsOf(text, false)) __builtin_trap();
  if (zelb::FormatDefaultsFile(ListsOf(again, true)) != written) __builtin_trap();
  return 0;
}
