#include "storage/log_shape.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "diag/messages.h"
#include "text/convert.h"

namespace zelb {
namespace {

constexpr uint32_t kScanRecords = 4096;            // about 800 KB a read
constexpr uint32_t kLongestLineLooked = 64 * 1024;  // a longer line is reported as to the end

// Reads exactly n bytes at `offset`: 0, or -1 after message 4 (a cut-short file included).
int ReadAt(PlatformFile* file, const std::u16string& path, uint64_t offset, char* bytes, uint32_t n) {
  for (uint32_t have = 0; have < n;) {
    uint32_t done = 0;
    const bool read = FileReadAt(file, offset + have, bytes + have, n - have, &done);
    if (!read || done == 0) {
      const WinError error = read ? ERROR_SUCCESS : GetLastError();
      ReportFileMessage(MSG_READ_FAILED, SEVERITY_ERROR, path, error, error);
      return -1;
    }
    have += done;
  }
  return 0;
}

// The length of the line that starts at `start`, its LF included; with no LF in reach, the
// bytes to the end of the file. *lfOnly tells a line ended by LF without the CR before it.
int MeasureLine(PlatformFile* file, const std::u16string& path, uint64_t start, uint64_t size,
                uint64_t* length, bool* lfOnly) {
  const auto n = static_cast<uint32_t>(std::min<uint64_t>(size - start, kLongestLineLooked));
  std::vector<char> bytes(n);
  if (ReadAt(file, path, start, bytes.data(), n) != 0) return -1;
  const auto lf = std::find(bytes.begin(), bytes.end(), '\n');
  if (lf == bytes.end()) {
    *length = size - start;
    *lfOnly = false;
    return 0;
  }
  *length = static_cast<uint64_t>(lf - bytes.begin()) + 1;
  *lfOnly = lf == bytes.begin() || *(lf - 1) != '\r';
  return 0;
}

int DescribeBadLine(PlatformFile* file, const std::u16string& path, uint64_t size, uint64_t row,
                    LogShapeReport* report) {
  bool lfOnly = false;
  if (MeasureLine(file, path, row * kRecordBytes, size, &report->lineBytes, &lfOnly) != 0) return -1;
  report->line = static_cast<uint32_t>(row + 1);
  if (row != 0) {
    report->shape = LogShape::BadLine;
    return 0;
  }
  report->shape = LogShape::NotBackupText;
  if (lfOnly && report->lineBytes == kRecordBytes - 1) {
    report->reason = u"行の終わりがCR LFではなくLFだけです。";
  } else {
    report->reason = u"1行目が" + DecimalText(static_cast<int64_t>(report->lineBytes)) + u"バイトです（正しくは200桁とCR LFの202バイト）。";
  }
  return 0;
}

}  // namespace

int CheckLogShape(PlatformFile* file, const std::u16string& path, uint64_t size, LogShapeReport* report) {
  *report = LogShapeReport{};
  const uint64_t records = size / kRecordBytes;
  std::vector<char> block(static_cast<size_t>(std::min<uint64_t>(records, kScanRecords)) * kRecordBytes);
  for (uint64_t row = 0; row < records;) {
    const auto count = static_cast<uint32_t>(std::min<uint64_t>(records - row, kScanRecords));
    if (ReadAt(file, path, row * kRecordBytes, block.data(), count * kRecordBytes) != 0) return -1;
    for (uint32_t i = 0; i < count; ++i, ++row) {
      if (!RecordLineIsWhole(block.data() + static_cast<size_t>(i) * kRecordBytes)) {
        return DescribeBadLine(file, path, size, row, report);
      }
    }
  }
  const auto trailing = static_cast<uint32_t>(size - records * kRecordBytes);
  if (trailing == 0) return 0;
  // A line that ends within the last partial record is short; no LF there is a cut-off append.
  std::vector<char> tail(trailing);
  if (ReadAt(file, path, records * kRecordBytes, tail.data(), trailing) != 0) return -1;
  if (std::find(tail.begin(), tail.end(), '\n') != tail.end()) {
    return DescribeBadLine(file, path, size, records, report);
  }
  // 200 bytes or more are a whole QSO whose line end an editor dropped, not a cut-off save:
  // the next new QSO must not overwrite it, so the line is told like any other wrong one.
  if (trailing >= kMarkOffset) {
    report->shape = records == 0 ? LogShape::NotBackupText : LogShape::BadLine;
    report->line = static_cast<uint32_t>(records + 1);
    report->lineBytes = trailing;
    if (records == 0) report->reason = u"1行目に行の終わり（CR LF）がありません。";
    return 0;
  }
  report->shape = LogShape::TrailingBytes;
  report->trailingBytes = trailing;
  return 0;
}

bool ReportLogShape(const std::u16string& path, const LogShapeReport& report) {
  switch (report.shape) {
    case LogShape::Whole:
      return true;
    case LogShape::TrailingBytes:
      ReportMessage(MSG_TRAILING_BYTES, SEVERITY_WARNING, path, report.trailingBytes);
      return true;
    case LogShape::BadLine:
      ReportMessage(MSG_BAD_LINE, SEVERITY_ERROR, path, report.line, static_cast<int64_t>(report.lineBytes));
      return false;
    case LogShape::NotBackupText:
      ReportMessage(MSG_NOT_BACKUP_TEXT, SEVERITY_ERROR, path, report.reason);
      return false;
  }
  return false;
}

}  // namespace zelb
