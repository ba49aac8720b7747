#include "interchange/adif_export.h"

#include <vector>

#include "diag/messages.h"
#include "interchange/adif_writer.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "storage/progress.h"

namespace zelb {
namespace {

constexpr uint32_t kRecordsPerRead = 4096;
constexpr size_t kWriteChunk = 1 << 20;

// The temporary file being written; removed unless it took the target's name.
struct PendingFile {
  std::u16string path;
  UniqueFile file;
  bool placed = false;
  ~PendingFile() {
    if (placed || path.empty()) return;
    file.reset();
    DeletePath(path);
  }
};

// 0, or the reason the bytes did not all reach the file.
WinError WriteAll(PlatformFile* file, const std::string& bytes) {
  uint32_t done = 0;
  if (!FileWrite(file, bytes.data(), static_cast<uint32_t>(bytes.size()), &done)) return GetLastError();
  return done == bytes.size() ? ERROR_SUCCESS : ERROR_DISK_FULL;
}

bool Selected(char mark, bool markedOnly) {
  return !markedOnly || mark == MARK_ADDED || mark == MARK_UPDATED;
}

}  // namespace

UtcMoment UtcNow() {
  const LocalTime japan = GetJapanTime();
  return ShiftMoment({japan.year, japan.month, japan.day, japan.hour, japan.minute}, -9);
}

int ExportAdif(LogFile* log, const std::u16string& target, const AdifExportOptions& options,
               AdifExportSummary* summary) {
  *summary = {};
  PendingFile pending;
  pending.path = HiddenSiblingPath(ResolvedPath(target), u".new");
  pending.file.reset(FileOpen(pending.path, ACCESS_WRITE, SHARE_NONE, FileDisposition::CreateAlways));
  if (!pending.file) {
    const WinError error = GetLastError();
    pending.path.clear();
    ReportMessageWithReason(MSG_CREATE_FAILED, SEVERITY_ERROR, error, target);
    return -1;
  }
  const uint32_t total = log->recordCount;
  if (StartProgress(ProgressTask::ExportAdif, total) != 0) return -1;
  std::string text = AdifHeader(options.created);
  text.reserve(kWriteChunk + 4096);
  std::vector<char> records(static_cast<size_t>(kRecordsPerRead) * kRecordBytes);
  WinError error = ERROR_SUCCESS;
  int result = SeekRow(log, 0);
  for (uint32_t row = 0; result == 0 && row < total;) {
    const uint32_t count = total - row < kRecordsPerRead ? total - row : kRecordsPerRead;
    if (ReadRecords(log, records.data(), count) != 0) {
      result = -1;  // reported by the log
      break;
    }
    for (uint32_t i = 0; i < count; ++i, ++row) {
      const char* bytes = records.data() + static_cast<size_t>(i) * kRecordBytes;
      if (!Selected(bytes[kMarkOffset], options.markedOnly)) {
        ++summary->unmarked;
      } else {
        switch (AppendAdifRecord(bytes, &text)) {
          case AdifRecordResult::Written: ++summary->written; break;
          case AdifRecordResult::Deleted: ++summary->deleted; break;
          case AdifRecordResult::BadMoment:
            if (summary->badMoment++ == 0) summary->firstBadRow = row + 1;
            break;
        }
      }
      if (AdvanceProgress(ProgressTask::ExportAdif, row + 1, total) != 0) {
        FinishProgress(ProgressTask::ExportAdif);
        return -1;  // cancelled: the target stays as it was, without a message
      }
    }
    if (text.size() >= kWriteChunk) {
      error = WriteAll(pending.file.get(), text);
      if (error != ERROR_SUCCESS) break;
      text.clear();
    }
  }
  FinishProgress(ProgressTask::ExportAdif);
  if (result != 0) return -1;
  if (error == ERROR_SUCCESS) error = WriteAll(pending.file.get(), text);
  if (error == ERROR_SUCCESS && !FileSyncData(pending.file.get())) error = GetLastError();
  if (error == ERROR_SUCCESS && !FileReplacePath(pending.file.get(), target)) error = GetLastError();
  if (error != ERROR_SUCCESS) {
    ReportFileMessage(MSG_ADIF_NOT_WRITTEN, SEVERITY_ERROR, target, error, target);
    return -1;
  }
  pending.placed = true;
  return 0;
}

}  // namespace zelb
