/*
 * Exports a contest log to Cabrillo. ReadHeader parses the contest file's header first, because
 * its CALLSIGN is the sent call that ReadContestQsos puts into every QSO. ReadContestQsos then
 * gathers the contest contacts block by block, ExportCabrillo sorts them by UTC date and time, and
 * the whole text is handed to WriteOutputFile in one call. Each reader reports its own message
 * before returning -1. The summary is reset on entry, so a failed run may leave leftOut partly
 * counted but written at zero.
 */
#include "cabrillo/cabrillo_export.h"

#include <algorithm>
#include <vector>

#include "cabrillo/cabrillo_header.h"
#include "cabrillo/cabrillo_record.h"
#include "diag/messages.h"
#include "interchange/input_file.h"
#include "platform/errors.h"

namespace zelb {
namespace {

// The block buffer holds this many records and is reused for every SeekRow/ReadRecords pass.
constexpr uint32_t kBlockRecords = 256;  // records per read

int ReadHeader(const std::u16string& contestPath, CabrilloHeader* header) {
  std::string bytes;
  if (!ReadInputFile(contestPath, &bytes)) return -1;
  CabrilloHeaderError error;
  std::optional<CabrilloHeader> parsed = ParseCabrilloHeader(bytes, &error);
  if (!parsed) {
    ReportMessage(MSG_CABRILLO_HEADER, SEVERITY_ERROR, contestPath, error.line, CabrilloHeaderFaultText(error.fault));
    return -1;
  }
  *header = std::move(*parsed);
  return 0;
}

// Every contest contact of the log in row order; -1 after a message.
int ReadContestQsos(LogFile* log, std::string_view sentCall, std::vector<CabrilloQso>* qsos,
                    CabrilloExportSummary* summary) {
  // The buffer is sized for a full block, and the last pass reads only what remains: 600 records
  // are read as 256, 256 and 88.
  std::vector<char> block(static_cast<size_t>(kBlockRecords) * kRecordBytes);
  const uint32_t total = log->recordCount;
  for (uint32_t row = 0; row < total; row += kBlockRecords) {
    const uint32_t count = std::min(kBlockRecords, total - row);
    if (SeekRow(log, row) != 0 || ReadRecords(log, block.data(), count) != 0) {
      return -1;
    }
    for (uint32_t i = 0; i < count; ++i) {
      const std::string_view record(block.data() + static_cast<size_t>(i) * kRecordBytes, kRecordBytes);
      // Deleted rows count as left out and are never parsed.
      if (NormalisedMark(record[kMarkOffset]) == MARK_DELETED) {
        ++summary->leftOut;
        continue;
      }
      CabrilloQso qso;
      const CabrilloRecordFault fault = CabrilloQsoOfRecord(record, sentCall, &qso);
      // NoExchange means the record is not a contest contact, so it is skipped silently. Any other
      // fault stops the export with a message naming the 1-based row, row + i + 1.
      if (fault == CabrilloRecordFault::NoExchange) {
        ++summary->leftOut;
        continue;
      }
      if (fault != CabrilloRecordFault::None) {
        ReportMessage(MSG_CABRILLO_RECORD, SEVERITY_ERROR, log->path, row + i + 1, CabrilloRecordFaultText(fault));
        return -1;
      }
      qsos->push_back(std::move(qso));
    }
  }
  return 0;
}

}  // namespace

int ExportCabrillo(const std::u16string& contestPath, LogFile* log, const std::u16string& outputPath,
                   const OutputRules& rules, CabrilloExportSummary* summary) {
  *summary = {};
  CabrilloHeader header;
  std::vector<CabrilloQso> qsos;
  if (ReadHeader(contestPath, &header) != 0 || ReadContestQsos(log, header.callsign, &qsos, summary) != 0) {
    return -1;
  }
  // Contest robots want the lines in time order; contacts keyed in later keep their place
  // among those of the same minute.
  std::stable_sort(qsos.begin(), qsos.end(), [](const CabrilloQso& a, const CabrilloQso& b) {
    // These are plain string comparisons. The zero-padded yyyy-mm-dd and hhmm make string order
    // equal time order, and stable_sort keeps row order within one minute.
    return std::tie(a.date, a.time) < std::tie(b.date, b.time);
  });
  // The log and the contest file are passed as protected files, each with a label for the output
  // check's messages.
  const ProtectedFile inputs[] = {{log->path, u"出力するログ"}, {contestPath, u"出力に使うコンテストファイル"}};
  if (WriteOutputFile(outputPath, FormatCabrilloLog(header, qsos), rules, inputs) != 0) return -1;
  // written is set only after the write has succeeded.
  summary->written = static_cast<uint32_t>(qsos.size());
  return 0;
}

}  // namespace zelb
