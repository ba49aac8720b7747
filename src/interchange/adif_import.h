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

// A character the log could not hold, stored as '?': the record's offset and the character.
struct AdifReplacement {
  size_t offset = 0;
  char32_t character = 0;
};

struct AdifImportSummary {
  uint32_t added = 0;
  uint32_t duplicates = 0;
  uint32_t shortened = 0;  // added with a text cut to its field's width
  uint32_t replaced = 0;   // added with a character stored as '?'
  std::vector<AdifReplacement> replacements;  // the first few of them
  size_t skippedBytes = 0;                    // passed over by the reader (AdifDocument)
  std::vector<AdifRefusal> refused;
};

// What the mapping had to change to store a record.
struct AdifRecordNotes {
  bool shortened = false;  // a text cut to its field's width
  char32_t replaced = 0;   // the first character Shift-JIS has no code for, stored as '?'; 0 none
};

// The log record of an ADIF record (mark byte CR, row 0). 0, or -1 with the reason.
int RecordOfAdif(const AdifRecord& adif, const AdifImportOptions& options, QsoRecord* record, std::string* reason,
                 AdifRecordNotes* notes);

// Reads `path` and appends its new QSOs to `log` (indexed when the log has an index, synced
// once at the end), in file order, under the progress window (ProgressTask::ImportAdif).
// 0 with the summary, also when records were refused or all were duplicates. -1 after a
// message when the file cannot be read or holds no record at all (message 1510), or when an
// append, the sync or the index fails: the records this import appended are then taken back.
// -1 without a message when the user cancelled; the log is then as before too.
[[nodiscard]] int ImportAdifFile(const std::u16string& path, LogFile* log, const AdifImportOptions& options,
                                 AdifImportSummary* summary);

// "追加 n件、重複 m件、拒否 k件: b バイト目: reason; ..." (at most the first five reasons),
// then the characters stored as '?' and the bytes the reader skipped.
std::string ImportSummaryText(const AdifImportSummary& summary);
// The part after the counts: ": b バイト目: reason; ...", the texts cut, the characters stored
// as '?' and the bytes skipped, or empty.
std::string ImportReasonsText(const AdifImportSummary& summary);

}  // namespace zelb
