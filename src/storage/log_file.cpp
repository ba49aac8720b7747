// The log file: Turbo HAMLOG backup text records, 202 bytes each, used in place.
// A storage card may be briefly unavailable, so opens, size queries, seeks and reads are
// retried; every retry loop is bounded, and a read that meets the end of the file fails
// instead of waiting for bytes that will never come.
#include "storage/log_file.h"

#include <cstring>
#include <new>

#include "diag/messages.h"
#include "platform/errors.h"
#include "storage/index_file.h"
#include "storage/row_cache.h"
#include "storage/storage_options.h"

namespace zelb {
namespace {

bool IsOpen(const LogFile* log) { return log != nullptr && !log->path.empty(); }

bool IsTransientReadError(WinError error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_NOT_READY;
}

// Byte 201 is the line's LF; a plain record (mark 0 as handed out) is written with its CR,
// so no line ever loses the CR LF the desktop program needs.
void PrepareForWrite(QsoRecord* record) {
  record->bytes[kLineEndOffset] = '\n';
  record->bytes[kMarkOffset] = StoredMark(record->bytes[kMarkOffset]);
}

void NormaliseRead(QsoRecord* record, uint32_t row) {
  record->bytes[kMarkOffset] = NormalisedMark(record->bytes[kMarkOffset]);
  record->bytes[kLineEndOffset] = '\0';
  record->row = static_cast<int32_t>(row);
}

// Reads exactly n bytes at the file pointer. Transient errors are retried after a pause, at
// most kStorageAttempts times in a row; the end of the file is a failure (last error 0).
int ReadExactly(LogFile* log, void* buffer, uint32_t n) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  uint32_t have = 0;
  int transientFailures = 0;
  while (have < n) {
    uint32_t done = 0;
    if (!FileRead(log->file, bytes + have, n - have, &done)) {
      const WinError error = GetLastError();
      if (IsTransientReadError(error) && ++transientFailures < kStorageAttempts) {
        PlatformSleep(kStorageRetryMs);
        continue;
      }
      ReportMessage(4, SEVERITY_ERROR, error);
      return -1;
    }
    if (done == 0) {
      ReportMessage(4, SEVERITY_ERROR, 0);
      return -1;
    }
    transientFailures = 0;
    have += done;
  }
  return 0;
}

// Positions the file pointer at a byte offset, retrying while the card answers
// "access denied".
int SeekTo(LogFile* log, uint64_t offset) {
  for (int attempt = 1;; ++attempt) {
    if (FileSeek(log->file, static_cast<int64_t>(offset), SeekOrigin::Begin, nullptr)) return 0;
    const WinError error = GetLastError();
    if (error != ERROR_ACCESS_DENIED || attempt >= kStorageAttempts) {
      ReportMessage(3, SEVERITY_ERROR);
      return -1;
    }
    PlatformSleep(kStorageRetryMs);
  }
}

int WriteRecordBytes(LogFile* log, const QsoRecord* record) {
  uint32_t done = 0;
  const bool written = FileWrite(log->file, record->bytes, kRecordBytes, &done);
  NoteLogWritten(log);  // the index keeps the log's size and time as this program leaves them
  if (!written || done != kRecordBytes) {
    ReportMessage(5, SEVERITY_ERROR);
    return -1;
  }
  return 0;
}

bool CallMatches(uint32_t mode, const char* key, const char* bytes) {
  const size_t keyLength = std::strlen(key);
  if (mode & SEARCH_EXACT) {
    char padded[FIELD_CALL.width];
    std::memset(padded, ' ', sizeof padded);
    std::memcpy(padded, key, keyLength < 6 ? keyLength : 6);
    return std::memcmp(padded, bytes + FIELD_CALL.offset, FIELD_CALL.width) == 0;
  }
  if (mode & SEARCH_CONTAINS) {
    if (keyLength > 6) return false;
    for (size_t offset = 0; offset + keyLength <= 6; ++offset) {
      if (std::memcmp(bytes + FIELD_CALL.offset + offset, key, keyLength) == 0) return true;
    }
    return false;
  }
  // Prefix over the start of the line: CALL, and PCALL after it for keys longer than seven.
  return keyLength <= kMarkOffset && std::memcmp(bytes, key, keyLength) == 0;
}

}  // namespace

LogFile* OpenLogFile(const std::u16string& path) {
  LogFile* log = new (std::nothrow) LogFile();
  if (log == nullptr) {
    ReportMessage(1, SEVERITY_ERROR, sizeof(LogFile));
    return nullptr;
  }
  for (int attempt = 1;; ++attempt) {
    log->file = FileOpen(path, ACCESS_READ_WRITE, SHARE_READ, FileDisposition::OpenExisting);
    if (log->file != nullptr) break;
    const WinError error = GetLastError();
    if (attempt >= kStorageAttempts) {
      ReportMessage(2, SEVERITY_ERROR, path, error);
      delete log;
      return nullptr;
    }
    PlatformSleep(kStorageRetryMs);
  }
  uint64_t size = 0;
  for (int attempt = 1;; ++attempt) {
    if (FileSize(log->file, &size)) break;
    if (attempt >= kStorageAttempts) {
      FileClose(log->file);
      ReportMessage(6, SEVERITY_ERROR);
      delete log;
      return nullptr;
    }
    PlatformSleep(kStorageRetryMs);
  }
  log->recordCount = static_cast<uint32_t>(size / kRecordBytes);
  log->rowPosition = 0;
  log->path = path;
  // A cache that cannot be built leaves the log open without one.
  if (GetStorageOptions().rowCache != 0) BuildRowCache(log, GetStorageOptions().rowCache);
  return log;
}

int CloseLogFile(LogFile* log) {
  if (log == nullptr || !IsOpen(log)) return 0;
  FreeIndexState(log);
  FreeRowCache(log);
  FileClose(log->file);
  log->file = nullptr;
  log->path.clear();
  delete log;
  return 0;
}

int SeekRow(LogFile* log, uint32_t row) {
  if (!IsOpen(log)) return -1;
  if (SeekTo(log, static_cast<uint64_t>(row) * kRecordBytes) != 0) return -1;
  log->rowPosition = row;
  return 0;
}

int ReadNextRecord(LogFile* log, QsoRecord* record) {
  if (ReadExactly(log, record->bytes, kRecordBytes) != 0) {
    log->rowPosition = UINT32_MAX;  // a short read leaves the pointer inside a row
    return -1;
  }
  NormaliseRead(record, log->rowPosition);
  ++log->rowPosition;
  return 0;
}

int ReadRecords(LogFile* log, void* buffer, uint32_t count) {
  if (ReadExactly(log, buffer, count * kRecordBytes) != 0) {
    log->rowPosition = UINT32_MAX;
    return -1;
  }
  log->rowPosition += count;
  return 0;
}

int GetRecord(LogFile* log, uint32_t row, QsoRecord* record) {
  if (!IsOpen(log)) return -1;
  LockGuard guard(log->lock);
  const uint8_t cached = CacheLookup(log, static_cast<int32_t>(row));
  if (cached != 0) {
    std::memcpy(record->bytes, CacheRecord(log, cached), kRecordBytes);
    NormaliseRead(record, row);
    return 0;
  }
  if (row != log->rowPosition && SeekRow(log, row) != 0) return -1;
  if (ReadNextRecord(log, record) != 0) return -1;
  const uint8_t slot = CacheTake(log);
  if (slot != 0) {
    std::memcpy(CacheRecord(log, slot), record->bytes, kRecordBytes);
    log->rowCache->slots[slot - 1].row = static_cast<int32_t>(row);
  }
  return 0;
}

int AppendRecord(LogFile* log, QsoRecord* record) {
  if (!IsOpen(log)) return -1;
  LockGuard guard(log->lock);
  PrepareForWrite(record);
  // New records go at record count x 202, not at the physical end: trailing bytes of a file
  // that is not whole records (or of an earlier short write) are overwritten, so every
  // record stays aligned.
  if (SeekTo(log, static_cast<uint64_t>(log->recordCount) * kRecordBytes) != 0) return -1;
  if (WriteRecordBytes(log, record) != 0) {
    log->rowPosition = UINT32_MAX;  // the file pointer stands somewhere inside the new row
    return -1;
  }
  ++log->recordCount;
  log->rowPosition = log->recordCount;
  return 0;
}

int RewriteRecord(LogFile* log, QsoRecord* record) {
  if (!IsOpen(log) || record->row < 0) return -1;
  LockGuard guard(log->lock);
  const auto row = static_cast<uint32_t>(record->row);
  PrepareForWrite(record);
  if (SeekRow(log, row) != 0) return -1;
  if (WriteRecordBytes(log, record) != 0) {
    log->rowPosition = UINT32_MAX;
    CacheRemove(log, static_cast<int32_t>(row));  // the row on the card is no longer known
    return -1;
  }
  log->rowPosition = row + 1;
  const uint8_t cached = CacheLookup(log, static_cast<int32_t>(row));
  if (cached != 0) std::memcpy(CacheRecord(log, cached), record->bytes, kRecordBytes);
  return 0;
}

int MarkRecord(LogFile* log, uint32_t row, char mark) {
  if (!IsOpen(log)) return -1;
  if (log->recordCount == 0 || row >= log->recordCount) return 0;
  QsoRecord record;
  if (GetRecord(log, row, &record) != 0) return -1;
  record.bytes[kMarkOffset] = mark;
  const int result = RewriteRecord(log, &record);
  CacheRemove(log, static_cast<int32_t>(row));
  return result;
}

int DeleteRecord(LogFile* log, uint32_t row) {
  if (!IsOpen(log)) return -1;
  LockGuard guard(log->lock);
  if (log->recordCount == 0) return 0;
  if (row >= log->recordCount) return 0;
  const uint32_t last = log->recordCount - 1;
  if (row == last && SeekRow(log, row) != 0) return -1;
  QsoRecord record;
  for (uint32_t i = row + 1; i <= last; ++i) {
    if (GetRecord(log, i, &record) != 0) return -1;
    record.row = static_cast<int32_t>(i - 1);
    if (RewriteRecord(log, &record) != 0) return -1;
  }
  // The file pointer stands at the start of the old last row.
  const bool cut = FileSetEnd(log->file);
  NoteLogWritten(log);
  if (!cut) {
    ReportMessage(7, SEVERITY_ERROR);
    return -1;
  }
  log->recordCount = last;
  // The deleted row's slot, and the old last row's, which no longer exists.
  CacheRemove(log, static_cast<int32_t>(row));
  CacheRemove(log, static_cast<int32_t>(last));
  return 0;
}

int SearchByCall(uint32_t mode, const char* key, LogFile* log, QsoRecord* record) {
  if (!IsOpen(log) || key == nullptr) return -1;
  if (mode & SEARCH_START) {
    log->searchCursor = 0;
    if (log->recordCount == 0) return -1;
  } else if (log->searchCursor >= log->recordCount) {
    return -1;
  }
  while (log->searchCursor < log->recordCount) {
    if (GetRecord(log, log->searchCursor, record) != 0) return -1;
    ++log->searchCursor;
    if (record->bytes[kMarkOffset] == MARK_DELETED) continue;
    if (CallMatches(mode, key, record->bytes)) return 0;
  }
  return -1;
}

}  // namespace zelb
