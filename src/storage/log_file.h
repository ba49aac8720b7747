// An open Turbo HAMLOG backup text used in place as a log: records addressed by row x 202,
// appended, read, rewritten, marked, physically deleted and searched by call sign.
//
// The storage layer's convention: an operation returns 0 (or its object) when it did its work
// and -1 (or null) when it did not, after reporting the cause once through ReportMessage;
// REQUIRES of the caller: pass the -1 on without a second message. The files are then as the
// last operation that succeeded left them.
#pragma once
#include <cstdint>
#include <string>

#include "platform/files.h"
#include "platform/lock.h"
#include "storage/qso_record.h"

namespace zelb {

struct IndexState;     // the log's call-sign index, while it has one
struct RowCacheTable;  // recently used records, while the row cache is on

struct LogFile {
  PlatformFile* file = nullptr;
  std::u16string path;           // empty exactly while the log is not open
  uint32_t recordCount = 0;      // whole records in the file
  uint32_t rowPosition = 0;      // the row ReadNextRecord and ReadRecords read next
  uint32_t searchCursor = 0;     // next row for SearchByCall
  IndexState* index = nullptr;
  RowCacheTable* rowCache = nullptr;
  RecursiveLock lock;
  // A line found out of shape while reading (another program changed the file): the log is
  // read-only from then on, and says so at every write. 0 while the log is whole.
  uint32_t brokenLine = 0;
  // Why the file could be opened for reading only (a read-only medium, no write permission):
  // the log is shown, searched and exported, and every write is refused naming this. 0 while
  // the log was opened for writing.
  WinError readOnlyError = ERROR_SUCCESS;
  // The file's size and last-write time as this program last left or found them: anything
  // else before a write means another program changed the file.
  uint64_t knownSize = 0;
  uint64_t knownWriteTime = 0;
};

// SearchByCall modes.
inline constexpr uint32_t SEARCH_START = 0x01;
inline constexpr uint32_t SEARCH_CONTINUE = 0x02;
inline constexpr uint32_t SEARCH_EXACT = 0x10;
inline constexpr uint32_t SEARCH_CONTAINS = 0x20;
inline constexpr uint32_t SEARCH_PREFIX = 0x40;  // also what neither of the two above means

// How often a storage-card operation is tried before it gives up, and the wait between tries.
inline constexpr int kStorageAttempts = 21;
inline constexpr uint32_t kStorageRetryMs = 50;

// All operations return 0 or -1; a failure has been reported through ReportMessage.
// The file must exist and be whole 202-byte lines (a line of another length, or a file that is
// no backup text, is refused with message 11 or 10); null on failure. An append of many records
// that a kill cut off is taken back first (storage/append_journal.h). A file that may be read
// but not written is opened for reading, with message 18 once (LogFile::readOnlyError).
[[nodiscard]] LogFile* OpenLogFile(const std::u16string& path);
int CloseLogFile(LogFile* log);                    // also frees the LogFile
[[nodiscard]] int AppendRecord(LogFile* log, QsoRecord* record);
// The records one after another at the end, in one write: all of them, or (after message 5)
// none, the file cut back to where it ended. Each record's row is left as the caller set it.
[[nodiscard]] int AppendRecords(LogFile* log, QsoRecord* records, uint32_t count);
[[nodiscard]] int RewriteRecord(LogFile* log, QsoRecord* record);
[[nodiscard]] int GetRecord(LogFile* log, uint32_t row, QsoRecord* record);
[[nodiscard]] int ReadNextRecord(LogFile* log, QsoRecord* record);
[[nodiscard]] int ReadRecords(LogFile* log, void* buffer, uint32_t count);
// Sets the row position the next ReadNextRecord or ReadRecords reads at; no seek is made.
[[nodiscard]] int SeekRow(LogFile* log, uint32_t row);
[[nodiscard]] int MarkRecord(LogFile* log, uint32_t row, char mark);
// What the log was written so far reaches stable storage, so that a crash or a power cut
// cannot take a saved QSO back. 0, or -1 after message 5 naming the log and the reason.
[[nodiscard]] int SyncLogData(LogFile* log);
// Takes back the records appended from `row` on (a save that could not be made lasting): the
// file ends at that row, so a second try does not store the QSOs twice. 0, or -1 after message
// 7 (the file then holds them still); -1 without one when `row` is past the last record.
[[nodiscard]] int TakeBackAppend(LogFile* log, uint32_t row);
// Removes a row for good: the rest of the log is written to a new file beside it, which then
// takes the log's name, so a crash leaves either the old log or the new one, whole.
[[nodiscard]] int DeleteRecord(LogFile* log, uint32_t row);
// Another program (a copy, an editor, a truncate) may have shortened or lengthened the log
// since it was opened: takes the number of whole records the file holds now, so that a list
// that stopped on a failed read starts again on rows that exist.
void RecountRecords(LogFile* log);
// The new file a physical delete or a reorganisation writes before it takes the log's name.
std::u16string ShiftFilePath(const std::u16string& logPath);
// Before a write: 0 when the log may be written. -1 after a message when it was opened for
// reading only (message 19 naming the file and why), when it is out of shape,
// or when its name now names another file (the log is then opened anew from that name, and
// its index checked against it as at start, so that the caller's rows no longer count), or
// when another program changed the file since this program last wrote or read its size (the
// rows are counted again, cached rows dropped and the index built anew from the file, so that
// it never holds what the log no longer says).
[[nodiscard]] int CheckLogWritable(LogFile* log);
// 0 with the record when one matched; -1 when none did or a read failed.
[[nodiscard]] int SearchByCall(uint32_t mode, const char* key, LogFile* log, QsoRecord* record);

}  // namespace zelb
