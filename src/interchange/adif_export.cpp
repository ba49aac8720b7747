/*
 * Writes a log's records to a file as ADIF text. Records are read in batches of up to 4096,
 * filtered by their mark, converted and appended to one text buffer, which goes to the replacement
 * output file about every megabyte. The file is committed only after every record was handled, so
 * a read failure, a write failure or a cancel leaves the target as it was. UtcNow gives the
 * current moment in UTC.
 */
#include "interchange/adif_export.h"

#include <vector>

#include "diag/messages.h"
#include "interchange/adif_writer.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/whole_file.h"
#include "storage/progress.h"

namespace zelb {
namespace {

constexpr uint32_t kRecordsPerRead = 4096;
constexpr size_t kWriteChunk = 1 << 20;

// With markedOnly false every record is taken; otherwise only records marked added or updated are.
bool Selected(char mark, bool markedOnly) {
  return !markedOnly || mark == MARK_ADDED || mark == MARK_UPDATED;
}

}  // namespace

UtcMoment UtcNow() {
  const LocalTime japan = GetJapanTime();
  // Japan time is UTC+9, so the shift of -9 hours gives UTC: 09:30 there is 00:30 UTC.
  return ShiftMoment({japan.year, japan.month, japan.day, japan.hour, japan.minute}, -9);
}

int ExportAdif(LogFile* log, const std::u16string& target, const AdifExportOptions& options,
               AdifExportSummary* summary) {
  *summary = {};
  ReplacementFile output;
  const ProtectedFile input[] = {{log->path, u"出力するログ"}};
  if (OpenOutputFile(&output, target, options.output, input) != 0) return -1;
  const uint32_t total = log->recordCount;
  if (StartProgress(ProgressTask::ExportAdif, total) != 0) return -1;
  std::string text = AdifHeader(options.created);
  text.reserve(kWriteChunk + 4096);
  std::vector<char> records(static_cast<size_t>(kRecordsPerRead) * kRecordBytes);
  bool written = true;
  int result = SeekRow(log, 0);
  for (uint32_t row = 0; result == 0 && row < total;) {
    // The last batch takes what is left: 10000 records are read as 4096, 4096 and 1808.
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
            // Rows are counted from 1 here, and only the first bad row is kept.
            if (summary->badMoment++ == 0) summary->firstBadRow = row + 1;
            break;
        }
      }
      if (AdvanceProgress(ProgressTask::ExportAdif, row + 1, total) != 0) {
        FinishProgress(ProgressTask::ExportAdif);
        return -1;  // cancelled: the target stays as it was, without a message
      }
    }
    // The size is checked once per batch, so the buffer may grow past a megabyte before it is
    // written.
    if (text.size() >= kWriteChunk) {
      written = output.Append(text);
      if (!written) break;
      text.clear();
    }
  }
  FinishProgress(ProgressTask::ExportAdif);
  if (result != 0) return -1;
  if (!written || !output.Append(text) || !output.Commit()) {
    ReportFileMessage(MSG_ADIF_NOT_WRITTEN, SEVERITY_ERROR, target, GetLastError(), target);
    return -1;
  }
  return 0;
}

}  // namespace zelb
