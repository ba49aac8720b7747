// An append of many records as one, through the append journal.
#include "storage/whole_append.h"

#include <algorithm>
#include <string>

#include "diag/messages.h"
#include "platform/errors.h"
#include "storage/append_journal.h"
#include "storage/callsign_index.h"
#include "storage/index_file.h"

namespace zelb {
namespace {

// One check of the log and one write per block, not per record; about 800 KB a write.
constexpr uint32_t kAppendBlockRecords = 4096;

// Takes back an append that could not be made whole: the log ends where the append began,
// synced, before the journal goes. A log that is no longer what the append left (another
// program wrote it) is not cut. Rows the take-back could not remove are named (message 22),
// and the journal goes all the same, lest a later open cut them together with QSOs saved after.
void TakeBackJournalled(LogFile* log, const std::u16string& journalPath, const AppendJournal& record,
                        uint32_t firstRow) {
  uint64_t size = 0;
  const bool sized = FileSize(log->file, &size);
  if (sized && AppendCouldHaveLeft(record, IdentityOf(log->file), size) && size > record.cutSize) {
    if (TakeBackAppend(log, firstRow) == 0) (void)SyncLogData(log);
  }
  RecountRecords(log);
  if (log->recordCount > firstRow && sized && AppendCouldHaveLeft(record, IdentityOf(log->file), size)) {
    ReportMessage(MSG_APPEND_NOT_TAKEN_BACK, SEVERITY_ERROR, log->path, static_cast<int64_t>(firstRow) + 1,
                  log->recordCount);
    // The index never took these rows: it is built again from the file.
    if (HasIndex(log)) (void)BuildIndex(log);
  }
  (void)DropJournal(journalPath);
}

}  // namespace

int AppendRecordsWhole(LogFile* log, QsoRecord* records, uint32_t count, std::optional<ProgressTask> task) {
  if (log == nullptr || log->path.empty()) return -1;
  if (count == 0) return 0;
  LockGuard guard(log->lock);
  if (CheckLogWritable(log) != 0) return -1;
  const uint32_t firstRow = log->recordCount;
  if (count > UINT32_MAX - 1 - firstRow) {
    ReportMessageWithReason(MSG_OPEN_FAILED, SEVERITY_ERROR, ERROR_FILE_TOO_LARGE, log->path, ERROR_FILE_TOO_LARGE);
    return -1;
  }
  AppendJournal record;
  if (!FileSize(log->file, &record.sizeAtStart)) {
    ReportFileMessage(MSG_SIZE_FAILED, SEVERITY_ERROR, log->path, GetLastError());
    return -1;
  }
  record.log = IdentityOf(log->file);
  record.cutSize = static_cast<uint64_t>(firstRow) * kRecordBytes;
  record.endSize = static_cast<uint64_t>(firstRow + count) * kRecordBytes;
  const std::u16string journalPath = AppendJournalPath(log->file);
  if (WriteAppendJournal(journalPath, record) != 0) return -1;
  if (task && StartProgress(*task, count) != 0) {
    (void)DropJournal(journalPath);
    return -1;
  }
  for (uint32_t i = 0; i < count; ++i) records[i].row = static_cast<int32_t>(firstRow + i);
  int result = 0;
  for (uint32_t i = 0; i < count && result == 0;) {
    const uint32_t n = std::min(kAppendBlockRecords, count - i);
    if (AppendRecords(log, records + i, n) != 0) {
      result = -1;
      break;
    }
    for (const uint32_t end = i + n; i < end && result == 0; ++i) {
      if (task && AdvanceProgress(*task, i + 1, count) != 0) result = -1;  // cancelled
    }
  }
  if (task) FinishProgress(*task);
  if (result == 0) result = SyncLogData(log);
  if (result == 0 && !DropJournal(journalPath)) {
    ReportFileMessage(MSG_WRITE_FAILED, SEVERITY_ERROR, journalPath, GetLastError());
    result = -1;
  }
  if (result != 0) {
    TakeBackJournalled(log, journalPath, record, firstRow);
    return -1;
  }
  if (!HasIndex(log)) return 0;
  for (uint32_t i = 0; i < count; ++i) {
    // A failed index is closed and rebuilt at the next open; the QSOs are in the log.
    if (InsertCallSign(log, &records[i]) != 0) return 0;
  }
  (void)FlushIndex(log);
  return 0;
}

}  // namespace zelb
