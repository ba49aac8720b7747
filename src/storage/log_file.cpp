// The log file: Turbo HAMLOG backup text records, 202 bytes each, used in place.
// A storage card may be briefly unavailable, so opens, size queries and reads are retried;
// every retry loop is bounded, and a read that meets the end of the file fails instead of
// waiting for bytes that will never come. Reads and writes name their offset (no seek before
// them), and reads are copies from a mapping of the file wherever it can be mapped.
#include "storage/log_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "diag/messages.h"
#include "platform/errors.h"
#include "platform/memory.h"
#include "storage/append_journal.h"
#include "storage/rewrite_journal.h"
#include "storage/index_file.h"
#include "storage/log_rewrite.h"
#include "storage/log_shape.h"
#include "storage/progress.h"
#include "storage/row_cache.h"
#include "storage/storage_options.h"

namespace zelb {
namespace {

constexpr uint32_t kShiftBlockRecords = 4096;    // about 800 KB a write
constexpr uint32_t kShiftProgressRows = 50000;   // shorter logs shift in well under a second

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

// Reads exactly n bytes at a byte offset. Transient errors are retried after a pause, at most
// kStorageAttempts times in a row; the end of the file is a failure (last error 0).
int ReadExactly(LogFile* log, uint64_t offset, void* buffer, uint32_t n) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  uint32_t have = 0;
  int transientFailures = 0;
  while (have < n) {
    uint32_t done = 0;
    if (!FileReadAt(log->file, offset + have, bytes + have, n - have, &done)) {
      const WinError error = GetLastError();
      if (IsTransientReadError(error) && ++transientFailures < kStorageAttempts) {
        PlatformSleep(kStorageRetryMs);
        continue;
      }
      ReportFileMessage(MSG_READ_FAILED, SEVERITY_ERROR, log->path, error, error);
      return -1;
    }
    if (done == 0) {
      ReportFileMessage(MSG_READ_FAILED, SEVERITY_ERROR, log->path, ERROR_SUCCESS, 0);
      return -1;
    }
    transientFailures = 0;
    have += done;
  }
  return 0;
}

// The first of `count` records whose line lacks its LF; `count` when every line is whole.
uint32_t FirstBrokenLine(const char* records, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    if (!RecordLineIsWhole(records + static_cast<size_t>(i) * kRecordBytes)) return i;
  }
  return count;
}

// A record read without its LF: some program changed the file under us, and every row from
// here on may stand elsewhere. Said once; the log takes no more writes.
int NoteBrokenLine(LogFile* log, uint32_t row) {
  if (log->brokenLine == 0) {
    log->brokenLine = row + 1;
    ReportMessage(MSG_LOG_READ_ONLY, SEVERITY_ERROR, log->path, log->brokenLine);
  }
  return -1;
}

// Reads `count` records from `first` on: 0; -1 after message 4 (the read failed or met the end
// of the file) or 16 (a line out of shape). The row position is not touched.
int ReadRows(LogFile* log, uint32_t first, char* records, uint32_t count) {
  const uint64_t offset = static_cast<uint64_t>(first) * kRecordBytes;
  const uint32_t n = count * kRecordBytes;
  if (ReadExactly(log, offset, records, n) != 0) return -1;
  if (FirstBrokenLine(records, count) == count) return 0;
  // Read from a mapping, the end of a file another program cut short reads as zeros until the
  // size is asked: asked now, the second read meets the end of the file where that is so.
  uint64_t size = 0;
  FileSize(log->file, &size);
  if (ReadExactly(log, offset, records, n) != 0) return -1;
  const uint32_t broken = FirstBrokenLine(records, count);
  return broken == count ? 0 : NoteBrokenLine(log, first + broken);
}

// False when the size or time cannot be had: the write that follows then tells the cause.
bool ReadFileStamp(LogFile* log, uint64_t* size, uint64_t* writeTime) {
  return FileSize(log->file, size) && FileLastWriteTime(log->file, writeTime);
}

void RememberFileStamp(LogFile* log) {
  if (!ReadFileStamp(log, &log->knownSize, &log->knownWriteTime)) log->knownSize = log->knownWriteTime = 0;
}

// After each of our own writes: the index keeps the log's size and time as this program leaves
// them, and so does the log, to tell another program's changes from ours.
void NoteOwnWrite(LogFile* log) {
  NoteLogWritten(log);
  RememberFileStamp(log);
}

bool ChangedByAnotherProgram(LogFile* log) {
  uint64_t size = 0;
  uint64_t writeTime = 0;
  if (!ReadFileStamp(log, &size, &writeTime)) return false;
  return size != log->knownSize || writeTime != log->knownWriteTime;
}

// Puts back the end of the file where it was before a write that failed part way (a full
// card took some of the line): the log stays whole lines. Best effort: a cut that fails leaves
// the tail the next open reports and the next append overwrites.
void CutBackTo(LogFile* log, uint32_t records) {
  if (FileSeek(log->file, static_cast<int64_t>(records) * kRecordBytes, SeekOrigin::Begin, nullptr)) {
    (void)FileSetEnd(log->file);
  }
  NoteOwnWrite(log);
}

int WriteRecordBytes(LogFile* log, uint32_t row, const QsoRecord* record) {
  uint32_t done = 0;
  const bool written = FileWriteAt(log->file, static_cast<uint64_t>(row) * kRecordBytes, record->bytes,
                                   kRecordBytes, &done);
  NoteOwnWrite(log);
  if (!written || done != kRecordBytes) {
    const WinError error = written ? ERROR_DISK_FULL : GetLastError();
    if (row == log->recordCount && done > 0) CutBackTo(log, row);
    ReportFileMessage(MSG_WRITE_FAILED, SEVERITY_ERROR, log->path, error);
    return -1;
  }
  return 0;
}

// One search's key, measured and padded once for every row it is compared with.
class CallMatcher {
 public:
  CallMatcher(uint32_t mode, const char* key) : mode_(mode), key_(key), length_(std::strlen(key)) {
    std::memset(padded_, ' ', sizeof padded_);
    std::memcpy(padded_, key, std::min<size_t>(length_, 6));
  }
  bool Matches(const char* bytes) const {
    if (mode_ & SEARCH_EXACT) return std::memcmp(padded_, bytes + FIELD_CALL.offset, FIELD_CALL.width) == 0;
    if (mode_ & SEARCH_CONTAINS) {
      if (length_ > 6) return false;
      for (size_t offset = 0; offset + length_ <= 6; ++offset) {
        if (std::memcmp(bytes + FIELD_CALL.offset + offset, key_, length_) == 0) return true;
      }
      return false;
    }
    // Prefix over the start of the line: CALL, and PCALL after it for keys longer than seven.
    return length_ <= kMarkOffset && std::memcmp(bytes, key_, length_) == 0;
  }

 private:
  uint32_t mode_;
  const char* key_;
  size_t length_;
  char padded_[FIELD_CALL.width];
};

// Opens the log file with the card's retries and checks its shape: the handle and the
// number of whole records, or null after a message. A file that refuses writing but may be
// read is opened for reading at once (*readOnly says why): waiting would not change its
// permissions. A card that refuses both is waited for, as before.
PlatformFile* OpenLogHandle(const std::u16string& path, uint32_t* records, WinError* readOnly) {
  PlatformFile* file = nullptr;
  *readOnly = ERROR_SUCCESS;
  for (int attempt = 1;; ++attempt) {
    file = FileOpen(path, ACCESS_READ_WRITE, SHARE_READ, FileDisposition::OpenExisting);
    if (file != nullptr) break;
    const WinError error = GetLastError();
    // Read-only, it still takes the share markers: no other program writes it while we show it.
    if (DeniesWriting(error) &&
        (file = FileOpen(path, ACCESS_READ, SHARE_READ, FileDisposition::OpenExisting)) != nullptr) {
      *readOnly = error;
      break;
    }
    if (attempt >= kStorageAttempts) {
      ReportMessageWithReason(MSG_OPEN_FAILED, SEVERITY_ERROR, error, path, error);
      return nullptr;
    }
    PlatformSleep(kStorageRetryMs);
  }
  // An append or a row rewrite a kill or a power cut cut off is taken back before anything
  // reads the file.
  if (UndoInterruptedAppend(file, path) != 0 || UndoInterruptedRewrite(file, path) != 0) {
    FileClose(file);
    return nullptr;
  }
  uint64_t size = 0;
  for (int attempt = 1;; ++attempt) {
    if (FileSize(file, &size)) break;
    if (attempt >= kStorageAttempts) {
      const WinError error = GetLastError();
      FileClose(file);
      ReportFileMessage(MSG_SIZE_FAILED, SEVERITY_ERROR, path, error);
      return nullptr;
    }
    PlatformSleep(kStorageRetryMs);
  }
  // Rows are 32-bit: a larger file is no log this program can address.
  if (size / kRecordBytes > UINT32_MAX - 1) {
    FileClose(file);
    ReportMessageWithReason(MSG_OPEN_FAILED, SEVERITY_ERROR, ERROR_FILE_TOO_LARGE, path, ERROR_FILE_TOO_LARGE);
    return nullptr;
  }
  LogShapeReport shape;
  if (CheckLogShape(file, path, size, &shape) != 0 || !ReportLogShape(path, shape)) {
    FileClose(file);
    return nullptr;
  }
  // Records are read from memory from now on; the check above read the whole file through the
  // descriptor, so that only the pages the reads ask for are mapped in. A file system that
  // cannot map files leaves the reads to the file, which works as well, only slower: nothing to
  // tell the user.
  FileMapForReads(file);
  *records = static_cast<uint32_t>(size / kRecordBytes);
  return file;
}

// A physical delete cut short by a crash leaves its new file behind; nobody else can be
// writing it while we hold the log.
void RemoveStaleShiftFile(LogFile* log) {
  const std::u16string shift = ShiftFilePath(ResolvedPath(FileOpenedName(log->file)));
  if (PathExists(shift)) DeletePath(shift);
}

void StartRowCache(LogFile* log) {
  // A cache that cannot be built leaves the log open without one.
  if (GetStorageOptions().rowCache != 0) BuildRowCache(log, GetStorageOptions().rowCache);
}

void NoteReadOnly(LogFile* log, WinError readOnly) {
  log->readOnlyError = readOnly;
  if (readOnly != ERROR_SUCCESS) ReportMessage(MSG_LOG_OPENED_READ_ONLY, SEVERITY_WARNING, log->path, ErrorText(readOnly));
}

// The log's name names another file now: that file becomes the log, as if opened at start.
// When it cannot be opened (removed, say) the open's own message tells why, never that the
// log was opened again; the log keeps its old handle and takes no more writes.
void ReopenReplacedLog(LogFile* log) {
  uint32_t records = 0;
  WinError readOnly = ERROR_SUCCESS;
  // A log that is away (a card taken out, the file moved) refuses this write with the open's
  // message; once it is back under its name, writing goes on.
  PlatformFile* file = OpenLogHandle(log->path, &records, &readOnly);
  if (file == nullptr) return;
  ReportMessage(MSG_LOG_REPLACED, SEVERITY_WARNING, log->path);
  NoteReadOnly(log, readOnly);
  const bool indexed = IndexWanted(log);
  CloseIndex(log);
  FreeRowCache(log);
  FileClose(log->file);
  log->file = file;
  log->recordCount = records;
  log->rowPosition = 0;
  log->searchCursor = 0;
  log->brokenLine = 0;
  RemoveStaleShiftFile(log);
  StartRowCache(log);
  RememberFileStamp(log);
  if (indexed) OpenIndex(log, INDEX_OPEN);
}

// Copies every row of the log but `skip` into `to`, in blocks, reporting progress on long
// logs. The rows are copied as they are, change marks and all.
int CopyAllRowsBut(LogFile* log, uint32_t skip, PlatformFile* to, const std::u16string& toPath) {
  const uint32_t count = log->recordCount;
  // The block comes first: a progress report, once started, must be finished on every path.
  std::vector<char> block;
  const size_t blockBytes = static_cast<size_t>(std::min(count, kShiftBlockRecords)) * kRecordBytes;
  if (!ResizeBuffer(&block, blockBytes)) {
    ReportMessage(MSG_NO_MEMORY, SEVERITY_ERROR, blockBytes);
    return -1;
  }
  const bool showsProgress = count >= kShiftProgressRows;
  if (showsProgress && StartProgress(ProgressTask::DeleteRecord, count) != 0) return -1;
  int result = 0;
  for (uint32_t row = 0; result == 0 && row < count;) {
    const uint32_t n = std::min(kShiftBlockRecords, count - row);
    result = SeekRow(log, row);
    if (result == 0) result = ReadRecords(log, block.data(), n);
    // The block less the deleted row, in at most two writes.
    const uint32_t cut = skip >= row && skip < row + n ? skip - row : n;
    const char* bytes = block.data();
    for (const auto& [from, to_] : {std::pair{0u, cut}, std::pair{cut + 1, n}}) {
      if (result != 0 || from >= to_) continue;
      const uint32_t size = (to_ - from) * kRecordBytes;
      result = WriteToRewriteFile(to, toPath, bytes + static_cast<size_t>(from) * kRecordBytes, size);
    }
    row += n;
    // A cancel stops the shift: the new file goes, the log stays as it was.
    if (showsProgress && result == 0 && AdvanceProgress(ProgressTask::DeleteRecord, row, count) != 0) result = -1;
  }
  if (showsProgress) FinishProgress(ProgressTask::DeleteRecord);
  if (result == 0) result = CopyTrailingBytes(log, to, toPath);
  return result;
}

}  // namespace

std::u16string ShiftFilePath(const std::u16string& logPath) { return HiddenSiblingPath(logPath, u".shift"); }

// ---- Rewrites: a new file beside the log that takes the log's name -----------------------

PlatformFile* CreateRewriteFile(LogFile* log, std::u16string* path) {
  // Beside the file itself, a log reached through a symbolic link included: the rename
  // stays within one file system.
  *path = ShiftFilePath(ResolvedPath(FileOpenedName(log->file)));
  if (PathExists(*path)) DeletePath(*path);
  PlatformFile* file = FileOpen(*path, ACCESS_READ_WRITE, SHARE_READ, FileDisposition::CreateNew);
  if (file == nullptr) {
    const WinError error = GetLastError();
    ReportMessageWithReason(MSG_OPEN_FAILED, SEVERITY_ERROR, error, *path, error);
  }
  return file;
}

void DiscardRewriteFile(PlatformFile* file, const std::u16string& path) {
  FileClose(file);
  DeletePath(path);
}

int WriteToRewriteFile(PlatformFile* file, const std::u16string& path, const void* bytes, uint32_t n) {
  uint32_t done = 0;
  const bool written = FileWrite(file, bytes, n, &done);
  if (written && done == n) return 0;
  // A short write that says it succeeded is a full card.
  ReportFileMessage(MSG_WRITE_FAILED, SEVERITY_ERROR, path, written ? ERROR_DISK_FULL : GetLastError());
  return -1;
}

// Bytes after the last whole row (a cut-off save, told at open with message 13) go to the new
// file as they are: a delete drops only its row, and the next new QSO still overwrites them.
int CopyTrailingBytes(LogFile* log, PlatformFile* to, const std::u16string& toPath) {
  uint64_t size = 0;
  const uint64_t rows = static_cast<uint64_t>(log->recordCount) * kRecordBytes;
  if (!FileSize(log->file, &size)) {
    ReportFileMessage(MSG_SIZE_FAILED, SEVERITY_ERROR, log->path, GetLastError());
    return -1;
  }
  if (size <= rows) return 0;
  const auto trailing = static_cast<uint32_t>(std::min<uint64_t>(size - rows, kRecordBytes - 1));
  char bytes[kRecordBytes];
  if (ReadExactly(log, rows, bytes, trailing) != 0) return -1;
  return WriteToRewriteFile(to, toPath, bytes, trailing);
}

int TakeOverRewriteFile(LogFile* log, PlatformFile* rewritten, const std::u16string& path, uint32_t records) {
  // The new file's bytes reach the disk before its name does, and the folder's new entry
  // reaches it before anything else is written (FileReplacePath syncs the folder).
  if (!FileSyncData(rewritten)) {
    ReportFileMessage(MSG_WRITE_FAILED, SEVERITY_ERROR, path, GetLastError());
    DiscardRewriteFile(rewritten, path);
    return -1;
  }
  if (!FileReplacePath(rewritten, FileOpenedName(log->file))) {
    const WinError error = GetLastError();
    ReportMessageWithReason(MSG_OPEN_FAILED, SEVERITY_ERROR, error, log->path, error);
    DiscardRewriteFile(rewritten, path);
    return -1;
  }
  // The old file, now nameless, is let go; reads map the new one.
  FileClose(log->file);
  log->file = rewritten;
  FileMapForReads(log->file);
  log->recordCount = records;
  log->rowPosition = records;
  log->searchCursor = std::min(log->searchCursor, records);
  NoteOwnWrite(log);
  // Rows may stand elsewhere now: the cached copies start over.
  FreeRowCache(log);
  StartRowCache(log);
  return 0;
}

void RecountRecords(LogFile* log) {
  if (!IsOpen(log)) return;
  LockGuard guard(log->lock);
  uint64_t size = 0;
  if (!FileSize(log->file, &size)) return;  // keep the count we have; the next read tells
  const auto records = static_cast<uint32_t>(std::min<uint64_t>(size / kRecordBytes, UINT32_MAX - 1));
  if (records == log->recordCount) return;
  log->recordCount = records;
  log->searchCursor = std::min(log->searchCursor, records);
  FileMapForReads(log->file);  // rows another program appended are read from memory too
  // Cached copies of rows the file changed under us are not to be trusted.
  FreeRowCache(log);
  StartRowCache(log);
}

int CheckLogWritable(LogFile* log) {
  if (!IsOpen(log)) return -1;
  if (!FileIsStillAtItsPath(log->file)) {
    ReopenReplacedLog(log);
    return -1;
  }
  if (log->readOnlyError != ERROR_SUCCESS) {
    ReportMessage(MSG_LOG_WRITE_REFUSED, SEVERITY_ERROR, log->path, ErrorText(log->readOnlyError));
    return -1;
  }
  if (log->brokenLine != 0) {
    ReportMessage(MSG_LOG_READ_ONLY, SEVERITY_ERROR, log->path, log->brokenLine);
    return -1;
  }
  // Another program appended to the file, cut it or changed it in place: rows we would write
  // or shift are not the ones the caller saw, a shift would drop what was appended, and an
  // index flushed now would take the other program's rows as its own.
  if (!ChangedByAnotherProgram(log)) return 0;
  const uint32_t known = log->recordCount;
  RecountRecords(log);
  FreeRowCache(log);
  StartRowCache(log);
  RememberFileStamp(log);
  ReportMessage(MSG_LOG_CHANGED, SEVERITY_WARNING, log->path, known, log->recordCount);
  if (HasIndex(log)) (void)BuildIndex(log);  // a failed build has told why and left no index
  return -1;
}

LogFile* OpenLogFile(const std::u16string& path) {
  LogFile* log = NewRecord<LogFile>();
  if (log == nullptr) {
    ReportMessage(MSG_NO_MEMORY, SEVERITY_ERROR, sizeof(LogFile));
    return nullptr;
  }
  uint32_t records = 0;
  WinError readOnly = ERROR_SUCCESS;
  log->file = OpenLogHandle(path, &records, &readOnly);
  if (log->file == nullptr) {
    delete log;
    return nullptr;
  }
  log->recordCount = records;
  log->path = path;
  NoteReadOnly(log, readOnly);
  RemoveStaleShiftFile(log);
  StartRowCache(log);
  RememberFileStamp(log);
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

// Reads are positioned: a seek only says where the next sequential read starts.
int SeekRow(LogFile* log, uint32_t row) {
  if (!IsOpen(log)) return -1;
  log->rowPosition = row;
  return 0;
}

int ReadNextRecord(LogFile* log, QsoRecord* record) {
  const uint32_t row = log->rowPosition;
  if (ReadRows(log, row, record->bytes, 1) != 0) {
    log->rowPosition = UINT32_MAX;  // a failed read leaves no row to go on from
    return -1;
  }
  NormaliseRead(record, row);
  log->rowPosition = row + 1;
  return 0;
}

int ReadRecords(LogFile* log, void* buffer, uint32_t count) {
  const uint32_t first = log->rowPosition;
  if (ReadRows(log, first, static_cast<char*>(buffer), count) != 0) {
    log->rowPosition = UINT32_MAX;
    return -1;
  }
  log->rowPosition = first + count;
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
  log->rowPosition = row;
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
  if (CheckLogWritable(log) != 0) return -1;
  PrepareForWrite(record);
  // New records go at record count x 202, not at the physical end: trailing bytes of a file
  // that is not whole records (or of an earlier short write) are overwritten, so every
  // record stays aligned.
  if (WriteRecordBytes(log, log->recordCount, record) != 0) return -1;
  ++log->recordCount;
  log->rowPosition = log->recordCount;
  return 0;
}

int AppendRecords(LogFile* log, QsoRecord* records, uint32_t count) {
  if (!IsOpen(log)) return -1;
  if (count == 0) return 0;
  LockGuard guard(log->lock);
  if (CheckLogWritable(log) != 0) return -1;
  const uint32_t first = log->recordCount;
  std::vector<char> bytes(static_cast<size_t>(count) * kRecordBytes);
  for (uint32_t i = 0; i < count; ++i) {
    PrepareForWrite(&records[i]);
    std::memcpy(bytes.data() + static_cast<size_t>(i) * kRecordBytes, records[i].bytes, kRecordBytes);
  }
  uint32_t done = 0;
  const bool written = FileWriteAt(log->file, static_cast<uint64_t>(first) * kRecordBytes, bytes.data(),
                                   static_cast<uint32_t>(bytes.size()), &done);
  NoteOwnWrite(log);
  if (!written || done != bytes.size()) {
    const WinError error = written ? ERROR_DISK_FULL : GetLastError();
    if (done > 0) CutBackTo(log, first);
    ReportFileMessage(MSG_WRITE_FAILED, SEVERITY_ERROR, log->path, error);
    return -1;
  }
  log->recordCount = first + count;
  log->rowPosition = log->recordCount;
  return 0;
}

namespace {

// RewriteRecord once the log is known to be writable (the caller holds the lock).
int RewriteCheckedRecord(LogFile* log, QsoRecord* record) {
  const auto row = static_cast<uint32_t>(record->row);
  PrepareForWrite(record);
  if (WriteRecordBytes(log, row, record) != 0) {
    CacheRemove(log, static_cast<int32_t>(row));  // the row on the card is no longer known
    return -1;
  }
  log->rowPosition = row + 1;
  const uint8_t cached = CacheLookup(log, static_cast<int32_t>(row));
  if (cached != 0) std::memcpy(CacheRecord(log, cached), record->bytes, kRecordBytes);
  return 0;
}

}  // namespace

int RewriteRecord(LogFile* log, QsoRecord* record) {
  if (!IsOpen(log) || record->row < 0) return -1;
  LockGuard guard(log->lock);
  if (CheckLogWritable(log) != 0) return -1;
  return RewriteCheckedRecord(log, record);
}

int MarkRecord(LogFile* log, uint32_t row, char mark) {
  if (!IsOpen(log)) return -1;
  if (log->recordCount == 0 || row >= log->recordCount) return 0;
  LockGuard guard(log->lock);
  if (CheckLogWritable(log) != 0) return -1;
  QsoRecord record;
  if (GetRecord(log, row, &record) != 0) return -1;
  record.bytes[kMarkOffset] = mark;
  const int result = RewriteCheckedRecord(log, &record);
  CacheRemove(log, static_cast<int32_t>(row));
  return result;
}

int SyncLogData(LogFile* log) {
  if (!IsOpen(log)) return -1;
  LockGuard guard(log->lock);
  // The last-write time too: it is half of the index's stamp, and a rewrite in place keeps the
  // size, so a power cut that kept the new bytes but the old time would leave the old index
  // looking right for the new log.
  if (FileFlush(log->file)) return 0;
  ReportFileMessage(MSG_WRITE_FAILED, SEVERITY_ERROR, log->path, GetLastError());
  return -1;
}

int TakeBackAppend(LogFile* log, uint32_t row) {
  if (!IsOpen(log)) return -1;
  LockGuard guard(log->lock);
  if (row >= log->recordCount) return -1;
  if (!FileSeek(log->file, static_cast<int64_t>(row) * kRecordBytes, SeekOrigin::Begin, nullptr) ||
      !FileSetEnd(log->file)) {
    ReportFileMessage(MSG_SET_END_FAILED, SEVERITY_ERROR, log->path, GetLastError());
    return -1;
  }
  NoteOwnWrite(log);
  // Rows read back since the append are no longer in the file.
  if (row + 1 == log->recordCount) {
    CacheRemove(log, static_cast<int32_t>(row));
  } else {
    FreeRowCache(log);
    StartRowCache(log);
  }
  log->recordCount = row;
  log->rowPosition = row;
  log->searchCursor = std::min(log->searchCursor, row);
  return 0;
}

int DeleteRecord(LogFile* log, uint32_t row) {
  if (!IsOpen(log)) return -1;
  LockGuard guard(log->lock);
  if (log->recordCount == 0) return 0;
  if (row >= log->recordCount) return 0;
  if (CheckLogWritable(log) != 0) return -1;
  std::u16string shiftPath;
  PlatformFile* shifted = CreateRewriteFile(log, &shiftPath);
  if (shifted == nullptr) return -1;
  if (CopyAllRowsBut(log, row, shifted, shiftPath) != 0) {
    DiscardRewriteFile(shifted, shiftPath);
    return -1;
  }
  return TakeOverRewriteFile(log, shifted, shiftPath, log->recordCount - 1);
}

int SearchByCall(uint32_t mode, const char* key, LogFile* log, QsoRecord* record) {
  if (!IsOpen(log) || key == nullptr) return -1;
  LockGuard guard(log->lock);
  if (mode & SEARCH_START) {
    log->searchCursor = 0;
    if (log->recordCount == 0) return -1;
  } else if (log->searchCursor >= log->recordCount) {
    return -1;
  }
  // The rows are read a block at a time and compared where they lie: a search over a log
  // neither reads row by row nor pushes the recently shown rows out of the row cache.
  constexpr uint32_t kSearchBlockRecords = 64;
  const CallMatcher matcher(mode, key);
  char block[kSearchBlockRecords * kRecordBytes];
  while (log->searchCursor < log->recordCount) {
    const uint32_t first = log->searchCursor;
    const uint32_t count = std::min(kSearchBlockRecords, log->recordCount - first);
    if (ReadRows(log, first, block, count) != 0) return -1;
    for (uint32_t i = 0; i < count; ++i) {
      const char* bytes = block + static_cast<size_t>(i) * kRecordBytes;
      if (bytes[kMarkOffset] == MARK_DELETED || !matcher.Matches(bytes)) continue;
      log->searchCursor = first + i + 1;
      return GetRecord(log, first + i, record);
    }
    log->searchCursor = first + count;
  }
  return -1;
}

}  // namespace zelb
