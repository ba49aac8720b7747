/*
 * Saves a master table's built index to a cache file, loads it back, and rewrites marks in place.
 * ReadMasterCache accepts a cache only of exactly the size the table's count needs and only when
 * DecodeMasterCache accepts its contents; otherwise it leaves the index empty and returns false.
 * WriteMasterCache writes the whole cache and sets cacheComplete only after a full write.
 * StoreWcMarks then writes marks at markOffset, past the header, bucket table and entries, and
 * refuses to run without a complete cache.
 */
#include "refdata/master_cache.h"

#include "diag/messages.h"
#include "platform/memory.h"

namespace zelb {
namespace {

void ResetIndex(MasterIndex* index) {
  // Every bucket is reset to -1 and both lists emptied, so a failed load leaves an index with no
  // entries.
  index->buckets.assign(kMasterBucketCount, -1);
  index->entries.clear();
  index->marks.clear();
}

// Reads exactly bytes.size() bytes; a file that ends early is a cache of another size, not a
// failure to report.
enum class ReadResult { Whole, Short, Failed };
ReadResult ReadWhole(PlatformFile* file, std::span<char> bytes) {
  size_t got = 0;
  while (got < bytes.size()) {
    uint32_t done = 0;
    // Requests are capped at 2^30 bytes so each fits the 32-bit count FileRead takes.
    const uint32_t ask = static_cast<uint32_t>(std::min<size_t>(bytes.size() - got, 1u << 30));
    if (!FileRead(file, bytes.data() + got, ask, &done)) return ReadResult::Failed;
    if (done == 0) return ReadResult::Short;
    got += done;
  }
  return ReadResult::Whole;
}

}  // namespace

bool ReadMasterCache(MasterTable* table, uint64_t fileTime) {
  // Resetting first means every false return below leaves an empty index.
  ResetIndex(&table->index);
  UniqueFile cache(FileOpen(table->cachePath, ACCESS_READ, SHARE_READ, FileDisposition::OpenExisting));
  if (!cache) return false;
  uint64_t size = 0;
  const uint64_t expected = MasterCacheBytes(table->count);
  // A cache of another size is not reported: it belongs to another count and is simply not used.
  if (!FileSize(cache.get(), &size) || size != expected) return false;
  std::vector<char> bytes;
  if (!ResizeBuffer(&bytes, expected)) {
    ReportMessage(MSG_NO_MEMORY, SEVERITY_ERROR, static_cast<int64_t>(expected));
    return false;
  }
  const ReadResult read = ReadWhole(cache.get(), bytes);
  if (read == ReadResult::Failed) {
    const WinError error = GetLastError();
    // Only a failing read is reported; a short one just falls through to the return below.
    ReportFileMessage(MSG_READ_FAILED, SEVERITY_ERROR, table->cachePath, error, static_cast<int64_t>(error));
  }
  MasterIndex& index = table->index;
  if (read != ReadResult::Whole) return false;
  if (!ResizeBuffer(&index.entries, table->count) || !ResizeBuffer(&index.marks, table->count)) {
    ReportMessage(MSG_NO_MEMORY, SEVERITY_ERROR, static_cast<int64_t>(table->count) * 20);
    ResetIndex(&index);
    return false;
  }
  // DecodeMasterCache also gets fileTime, count and lineLength; a false result discards the partly
  // filled index.
  if (!DecodeMasterCache(bytes, fileTime, table->count, table->lineLength, &index)) {
    ResetIndex(&index);
    return false;
  }
  table->processed = table->count;
  // The marks follow the header, the bucket table and one entry per record; StoreWcMarks writes
  // from this offset.
  table->markOffset = kMasterCacheHeaderBytes + kBucketTableBytes + uint64_t{table->count} * kMasterEntryBytes;
  table->cacheComplete = true;
  return true;
}

void WriteMasterCache(MasterTable* table, uint64_t fileTime) {
  // Cleared first so that StoreWcMarks refuses the file until this write has fully succeeded.
  table->cacheComplete = false;
  table->markOffset = kMasterCacheHeaderBytes + kBucketTableBytes + uint64_t{table->count} * kMasterEntryBytes;
  MasterCacheHeader header;
  header.fileTime = fileTime;
  header.entryBytes = table->count * static_cast<uint32_t>(kMasterEntryBytes);
  header.count = table->count;
  header.processed = table->processed;
  header.lineLength = table->lineLength;
  const std::vector<char> bytes = EncodeMasterCache(header, table->index);
  UniqueFile cache(FileOpen(table->cachePath, ACCESS_WRITE, SHARE_WRITE, FileDisposition::CreateAlways));
  if (!cache) {
    ReportFileMessage(MSG_WRITE_FAILED, SEVERITY_ERROR, table->cachePath, GetLastError());
    return;
  }
  uint32_t done = 0;
  if (!FileWrite(cache.get(), bytes.data(), static_cast<uint32_t>(bytes.size()), &done) || done != bytes.size()) {
    const WinError error = GetLastError();
    // A short write with no system error is reported as a full disk.
    ReportFileMessage(MSG_WRITE_FAILED, SEVERITY_ERROR, table->cachePath, error == ERROR_SUCCESS ? ERROR_DISK_FULL : error);
    cache.reset();
    // Half a cache would be judged stale anyway; gone, it cannot even look current.
    (void)DeletePath(table->cachePath);
    return;
  }
  table->cacheComplete = true;
}

int StoreWcMarks(MasterTable* table, uint32_t firstIndex, std::span<const WcMarkWord> marks) {
  if (table == nullptr || !table->cacheComplete) return -1;
  // The 64-bit sum keeps firstIndex plus the mark count from wrapping past the check.
  if (uint64_t{firstIndex} + marks.size() > table->count) return -1;
  UniqueFile cache(FileOpen(table->cachePath, ACCESS_READ_WRITE, SHARE_READ_WRITE, FileDisposition::OpenExisting));
  if (!cache) {
    const WinError error = GetLastError();
    ReportMessageWithReason(MSG_OPEN_FAILED, SEVERITY_ERROR, error, table->path, static_cast<int64_t>(error));
    return -1;
  }
  if (!FileSeek(cache.get(), static_cast<int64_t>(table->markOffset + uint64_t{firstIndex} * kWcMarkBytes),
                SeekOrigin::Begin, nullptr)) {
    ReportFileMessage(MSG_SEEK_FAILED, SEVERITY_ERROR, table->cachePath, GetLastError());
    return -1;
  }
  std::vector<char> bytes(marks.size() * kWcMarkBytes);
  for (size_t i = 0; i < marks.size(); ++i) {
    // Each mark is written little-endian, low byte first, 4 bytes per mark.
    for (size_t b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<char>((marks[i] >> (8 * b)) & 0xFF);
  }
  uint32_t done = 0;
  if (!FileWrite(cache.get(), bytes.data(), static_cast<uint32_t>(bytes.size()), &done) || done != bytes.size()) {
    const WinError error = GetLastError();
    ReportFileMessage(MSG_WRITE_FAILED, SEVERITY_ERROR, table->cachePath, error == ERROR_SUCCESS ? ERROR_DISK_FULL : error);
    return -1;
  }
  return 0;
}

}  // namespace zelb
