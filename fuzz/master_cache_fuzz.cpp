// A master cache can be damaged or belong to another file: decoding any bytes must never read
// out of bounds, and a cache it accepts must let every chain be walked to its end.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "refdata/master_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const char> bytes(reinterpret_cast<const char*>(data), size);
  if (size < zelb::kMasterCacheHeaderBytes) return 0;
  // Take the header's own claims as the master file's, so that decoding gets past them.
  uint32_t count = 0;
  uint32_t length = 0;
  uint64_t fileTime = 0;
  std::memcpy(&count, data + 32, 4);
  std::memcpy(&length, data + 44, 4);
  std::memcpy(&fileTime, data + 4, 8);
  if (count > 100000) return 0;
  zelb::MasterIndex index;
  index.buckets.assign(zelb::kMasterBucketCount, -1);
  index.entries.resize(count);
  index.marks.resize(count);
  if (!zelb::DecodeMasterCache(bytes, fileTime, count, length, &index)) return 0;
  uint64_t steps = 0;
  for (int32_t head : index.buckets) {
    for (int32_t entry = head; entry >= 0; entry = index.entries.at(static_cast<size_t>(entry)).next) {
      if (++steps > count) __builtin_trap();  // a chain that loops
    }
  }
  return 0;
}
