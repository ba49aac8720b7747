// A JAALL directory is a file from elsewhere: any bytes must be refused or walked without
// reading outside the file or the bucket, and without end.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "refdata/jaall_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  zelb::JaallHeader header;
  std::u16string reason;
  if (zelb::ReadJaallHeader(file, size, &header, &reason) != zelb::JaallCheck::Usable) return 0;
  const uint32_t buckets = header.bucketCount < 64 ? header.bucketCount : 64;
  for (uint32_t b = 0; b < buckets; ++b) {
    const size_t at = zelb::kJaallHeaderSize + size_t{b} * zelb::kJaallIndexEntrySize;
    const zelb::JaallBucketPlace place =
        zelb::UnscrambleIndexEntry(b, header.fileKey, std::span<const uint8_t, 8>(data + at, 8));
    if (place.size == 0 || !zelb::CheckJaallBucket(header, size, place).empty()) continue;
    // A copy of exactly the bucket's bytes, so that a read past it is caught.
    const std::vector<uint8_t> bucket(data + zelb::kJaallHeaderSize + place.offset,
                                      data + zelb::kJaallHeaderSize + place.offset + place.size);
    for (const char* call : {"JA1ABC", "AB1CDE", "AB1CD", "7K1A"}) {
      zelb::CallSignKey key = 0;
      if (zelb::MakeCallSignKey(call, &key, zelb::KEY_TRUNCATE) != 0) __builtin_trap();
      zelb::JaallRecord record;
      if (zelb::FindJaallRecord(bucket, header.fileKey, key, zelb::JaallSixthOf(key, call), &record) == 0) {
        if (record.name.size() > zelb::kJaallMaxNameBytes) __builtin_trap();
        (void)zelb::JaallCodeText(record.code);
      }
    }
  }
  return 0;
}
