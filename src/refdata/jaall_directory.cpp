/*
 * Opens a JAALL directory file once, checks its header and answers look-ups by reading one bucket
 * at a time into a buffer sized to the largest bucket. OpenJaallDirectory retries the open, reads
 * the file size and header, and sizes that buffer. LookupJaall turns a call into a key and picks
 * bucket key mod the bucket count. Under the directory's lock, LoadBucket fetches and checks that
 * bucket, then FindJaallRecord walks it. The last bucket loaded stays cached, so repeated look-ups
 * in the same bucket read nothing from the file.
 */
#include "refdata/jaall_directory.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "diag/messages.h"
#include "platform/memory.h"
#include "text/convert.h"

namespace zelb {
namespace {

constexpr int kOpenTries = 21;
constexpr uint32_t kRetryMilliseconds = 50;

void ReportJaall(MessageCode code, const std::u16string& path, std::u16string_view reason) {
  const MessageArg args[] = {MessageArg{std::u16string_view(path)}};
  ReportMessageArgs(code, SEVERITY_ERROR, args, 1, reason);
}

PlatformFile* OpenWithRetries(const std::u16string& path) {
  for (int attempt = 1;; ++attempt) {
    PlatformFile* file = FileOpen(path, ACCESS_READ, SHARE_READ, FileDisposition::OpenExisting);
    // 21 tries with a 50 ms sleep between them wait at most 20 × 50 = 1000 ms; the last try's
    // result, null or not, is returned without a further sleep.
    if (file != nullptr || attempt == kOpenTries) return file;
    PlatformSleep(kRetryMilliseconds);
  }
}

// Reads exactly n bytes at `offset`; false when the file fails or ends first (*error then
// says which: 0 for a short file).
bool ReadExactly(PlatformFile* file, uint64_t offset, uint8_t* buffer, uint32_t n, uint32_t* error) {
  uint32_t got = 0;
  while (got < n) {
    uint32_t done = 0;
    if (!FileReadAt(file, offset + got, buffer + got, n - got, &done)) {
      *error = GetLastError();
      return false;
    }
    // A read that succeeds with no bytes means the file ended; *error 0 lets callers tell this
    // from a system failure.
    if (done == 0) {
      *error = 0;
      return false;
    }
    got += done;
  }
  return true;
}

// An error of 0 comes only from ReadExactly reaching the end of the file, so it gets a fixed
// short-file reason instead of a system error text.
std::u16string ShortReadReason(uint32_t error) {
  return error == 0 ? std::u16string(u"ファイルが途中で終わっています") : ErrorReason(error);
}

// Brings bucket b into the buffer; 0, 1 for an empty bucket, -1 after a message.
int LoadBucket(JaallDirectory* directory, uint32_t b) {
  // A hit on the cached bucket reads nothing; cachedPlace still holds its size, so an empty cached
  // bucket answers 1 again.
  if (directory->cachedBucket == b) return directory->cachedPlace.size == 0 ? 1 : 0;
  // The cache is cleared before any read, so a failure part-way, which may leave the buffer half
  // overwritten, never lets a later call take it for bucket b.
  directory->cachedBucket = kNoBucket;
  std::array<uint8_t, kJaallIndexEntrySize> entry{};
  uint32_t error = 0;
  // Index entry b sits at 592 + b × 8; the 64-bit product keeps a large b from wrapping.
  if (!ReadExactly(directory->file.get(), kJaallHeaderSize + uint64_t{b} * kJaallIndexEntrySize, entry.data(),
                   kJaallIndexEntrySize, &error)) {
    ReportJaall(MSG_JAALL_DAMAGED, directory->path, ShortReadReason(error));
    return -1;
  }
  const JaallBucketPlace place = UnscrambleIndexEntry(b, directory->header.fileKey, entry);
  // An empty bucket has size 0 and no data to check or read; it is still cached below.
  if (place.size != 0) {
    // The check keeps the bucket no larger than the buffer, which was sized to largestBucket, and
    // inside the file, so the read below stays within both.
    if (const std::u16string reason = CheckJaallBucket(directory->header, directory->fileSize, place);
        !reason.empty()) {
      ReportJaall(MSG_JAALL_DAMAGED, directory->path, reason);
      return -1;
    }
    if (!ReadExactly(directory->file.get(), kJaallHeaderSize + uint64_t{place.offset}, directory->bucket.data(),
                     place.size, &error)) {
      ReportJaall(MSG_JAALL_DAMAGED, directory->path, ShortReadReason(error));
      return -1;
    }
  }
  directory->cachedBucket = b;
  directory->cachedPlace = place;
  return place.size == 0 ? 1 : 0;
}

}  // namespace

JaallDirectory* OpenJaallDirectory(const std::u16string& path) {
  JaallDirectory* directory = NewRecord<JaallDirectory>();
  if (directory == nullptr) {
    ReportMessage(MSG_NO_MEMORY, SEVERITY_ERROR, sizeof(JaallDirectory));
    return nullptr;
  }
  directory->file.reset(OpenWithRetries(path));
  if (!directory->file) {
    const WinError error = GetLastError();
    ReportMessageWithReason(MSG_OPEN_FAILED, SEVERITY_ERROR, error, path, error);
    delete directory;
    return nullptr;
  }
  directory->path = path;
  // The lambda comes after path is set so each refusal names the file; it also frees the
  // half-built directory.
  auto refuse = [directory](MessageCode code, std::u16string_view reason) -> JaallDirectory* {
    ReportJaall(code, directory->path, reason);
    delete directory;
    return nullptr;
  };
  if (!FileSize(directory->file.get(), &directory->fileSize)) {
    return refuse(MSG_JAALL_DAMAGED, ErrorReason(GetLastError()));
  }
  std::array<uint8_t, kJaallHeaderSize> header{};
  uint32_t error = 0;
  // A short file (error 0) is not refused here: ReadJaallHeader gets only the bytes the file holds
  // and refuses a header under 592 bytes with its own reason.
  if (!ReadExactly(directory->file.get(), 0, header.data(), kJaallHeaderSize, &error) && error != 0) {
    return refuse(MSG_JAALL_DAMAGED, ErrorReason(error));
  }
  std::u16string reason;
  const uint64_t readable = std::min<uint64_t>(directory->fileSize, kJaallHeaderSize);
  switch (ReadJaallHeader(std::span<const uint8_t>(header.data(), readable), directory->fileSize, &directory->header,
                          &reason)) {
    case JaallCheck::Usable:
      break;
    case JaallCheck::Damaged:
      return refuse(MSG_JAALL_DAMAGED, reason);
    case JaallCheck::Unsupported:
      return refuse(MSG_JAALL_UNSUPPORTED, reason);
  }
  // One buffer of the largest bucket's size serves every look-up; ReadJaallHeader has already kept
  // largestBucket nonzero and within the file.
  if (!ResizeBuffer(&directory->bucket, directory->header.largestBucket)) {
    ReportMessage(MSG_NO_MEMORY, SEVERITY_ERROR, directory->header.largestBucket);
    delete directory;
    return nullptr;
  }
  return directory;
}

void CloseJaallDirectory(JaallDirectory* directory) { delete directory; }

int LookupJaall(JaallDirectory* directory, const char* call, JaallResult* result) {
  // A directory named in the settings that could not be opened knows nothing.
  if (directory == nullptr || call == nullptr) return 1;
  CallSignKey key = 0;
  if (MakeCallSignKey(call, &key, KEY_TRUNCATE) != 0) return -1;  // no call sign: nothing to report
  // The bucket is key mod bucketCount, the same rule BuildJaallDirectory uses to place stations;
  // ReadJaallHeader has refused a count of 0.
  const uint32_t b = key % directory->header.bucketCount;

  // The lock covers the cached bucket number and the buffer from loading until the record is
  // copied out, since another look-up could reload them.
  LockGuard guard(directory->lock);
  const int loaded = LoadBucket(directory, b);
  if (loaded != 0) return loaded;
  JaallRecord record;
  // Only the cached bucket's own size is searched, not the whole buffer, which may still hold
  // bytes of a larger bucket loaded earlier.
  const std::span<const uint8_t> bucket(directory->bucket.data(), directory->cachedPlace.size);
  if (FindJaallRecord(bucket, directory->header.fileKey, key, JaallSixthOf(key, call), &record) != 0) return 1;
  result->name = WidenText(record.name);
  result->code = WidenText(JaallCodeText(record.code));
  // The directory holds no place name, so a reused result must not keep an earlier one.
  result->qth.clear();
  return 0;
}

}  // namespace zelb
