// Taking an ADIF file's QSOs into a log. The whole file is read, parsed (adif_reader.h) and
// every record turned into a log record and checked before the first append, so that a bad
// file changes nothing: the log gets all the QSOs that could be read and are new, or none.
//
// The reverse of adif_format.h's table: QSO_DATE/TIME_ON (UTC) into the log's zone (Japan
// time, or UTC for a DX call when the settings keep DX QSOs in UTC), BAND/FREQ into FREQ,
// MODE/SUBMODE into MODE, CALL split at its last '/' into CALL and PCALL, the APP_ZELBCE_
// fields back into CODE, GL and QSL; GRIDSQUARE into GL when there is no APP_ZELBCE_GL.
// Text fields are UTF-8 (or Shift-JIS, as some Japanese loggers write) and are cut at a whole
// character when longer than the record's field.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "interchange/adif_reader.h"
#include "storage/log_file.h"
#include "storage/qso_record.h"

namespace zelb {

inline constexpr int kDefaultDuplicateMinutes = 10;

struct AdifImportOptions {
  bool intoBaseLog = false;  // records get the 'I' mark, as new QSOs of the base log do
  bool dxInUtc = false;      // DX calls logged in UTC (WF_DX_UTC), others in Japan time
  // The same call, band and mode within this many minutes is the same QSO.
  int duplicateMinutes = kDefaultDuplicateMinutes;
};

struct AdifImportSummary {
  uint32_t added = 0;
  uint32_t duplicates = 0;
  uint32_t shortened = 0;  // added with a text cut to its field's width
  std::vector<AdifRefusal> refused;
};

// The log record of an ADIF record (mark byte CR, row 0). 0, or -1 with the reason.
int RecordOfAdif(const AdifRecord& adif, const AdifImportOptions& options, QsoRecord* record, std::string* reason,
                 bool* shortened);

// Reads `path` and appends its new QSOs to `log` (indexed when the log has an index, synced
// once at the end), in file order, under the progress window (ProgressTask::ImportAdif).
// 0 with the summary, also when records were refused or all were duplicates. -1 after a
// message when the file cannot be read or an append, the sync or the index fails: the
// records this import appended are then taken back. -1 without a message when the user
// cancelled; the log is then as before too.
[[nodiscard]] int ImportAdifFile(const std::u16string& path, LogFile* log, const AdifImportOptions& options,
                                 AdifImportSummary* summary);

// "n added, m duplicates, k refused: byte b: reason; ..." (at most the first five reasons).
std::string ImportSummaryText(const AdifImportSummary& summary);
// The part after the counts: ": byte b: reason; ..." and the texts cut, or empty.
std::string ImportReasonsText(const AdifImportSummary& summary);

}  // namespace zelb
