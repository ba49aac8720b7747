// A master file is whatever the user names: its first bytes decide the line length, and any
// line must widen, key and fall into a bucket without reading or writing out of bounds.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "refdata/master_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const char> bytes(reinterpret_cast<const char*>(data), size);
  const size_t length = zelb::MasterLineLength(bytes.first(std::min(size, zelb::kMasterHeadBytes)));
  if (length == 0) return 0;
  if (length < 3 || length > zelb::kMasterLineCapacity) __builtin_trap();
  for (size_t at = 0; at + length <= size; at += length) {
    char line[zelb::kMasterLineBuffer];
    zelb::WidenMasterLine(bytes.subspan(at, length), line);
    const zelb::MasterEntry entry = zelb::MasterEntryOf(line, static_cast<int32_t>(at / length));
    if (zelb::MasterBucketOf(entry.searchKey) >= zelb::kMasterBucketCount) __builtin_trap();
    const std::string_view code = zelb::CodeTextOf(std::string_view(line, zelb::kMasterCodeWidth));
    if (code.size() > zelb::kMasterCodeWidth) __builtin_trap();
  }
  return 0;
}
