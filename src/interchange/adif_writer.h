// Turning log records into ADIF text (adif_format.h). Pure: the text goes into the caller's
// string; the file is the business of adif_export.h.
#pragma once
#include <string>
#include <string_view>

#include "interchange/qso_fields.h"
#include "storage/qso_record.h"

namespace zelb {

// The header: a line of its own, ADIF_VER, PROGRAMID, PROGRAMVERSION, CREATED_TIMESTAMP of
// `created` (UTC) and <EOH>, with the statement that NAME, QTH, COMMENT and NOTES are UTF-8.
std::string AdifHeader(const UtcMoment& created);

enum class AdifRecordResult { Written, Deleted, BadMoment };

// Appends one record (its 202 bytes as the log holds them) to `out`. A record marked 'D' is
// left out (Deleted); so is one whose DATE and TIME make no moment (BadMoment), since ADIF
// cannot carry a QSO without its date and time. `out` is unchanged unless Written.
AdifRecordResult AppendAdifRecord(const char* recordBytes, std::string* out);

// Appends <NAME:LENGTH>DATA and a space; nothing for empty data.
void AppendAdifField(std::string_view name, std::string_view data, std::string* out);

// Whether the text is a Maidenhead locator of 4 or 6 characters ("PM95", "pm95tq").
bool IsGridLocator(std::string_view text);

}  // namespace zelb
