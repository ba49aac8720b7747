// The open JAALL call-sign directory (format: jaall_format.h). Opened once, kept open; a
// look-up reads the index entry and the data of one bucket, kept in one buffer of the largest
// bucket's size, so memory does not grow with the directory.
//
// The reference data's convention: 0 success, 1 not found, -1 failure after one numbered
// message naming the file and the reason; a damaged or foreign file is refused, never trusted.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/lock.h"
#include "refdata/jaall_format.h"

namespace zelb {

// What the directory knows of a call (wide texts). The QTH is the master file's place name of
// the code; the directory itself leaves it empty.
struct JaallResult {
  std::u16string code;
  std::u16string name;
  std::u16string qth;
};

inline constexpr int64_t kNoBucket = -1;

struct JaallDirectory {
  UniqueFile file;
  std::u16string path;
  uint64_t fileSize = 0;
  JaallHeader header;
  std::vector<uint8_t> bucket;  // the cached bucket's bytes, sized once to the largest
  int64_t cachedBucket = kNoBucket;
  JaallBucketPlace cachedPlace;
  RecursiveLock lock;  // guards the bucket buffer
};

// The directory, or null after message 1, 2, 3001 or 3002. Opening retries for 21 tries,
// 50 ms apart (a storage card that is not ready yet).
JaallDirectory* OpenJaallDirectory(const std::u16string& path);
// Closes the file and frees the directory; null is allowed.
void CloseJaallDirectory(JaallDirectory* directory);
// 0 with the code and name filled, 1 when the directory does not know the call (also without a
// directory), -1 for a text that is no call sign (no message) or after message 3001.
int LookupJaall(JaallDirectory* directory, const char* call, JaallResult* result);

}  // namespace zelb
