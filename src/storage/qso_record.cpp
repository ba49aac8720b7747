/*
 * Holds the program's column table and the helpers that blank a record and convert its change mark
 * between the stored byte and the handed-out form.
 */
#include "storage/qso_record.h"

#include <cstring>

namespace zelb {

// Entries follow the Column enum, not byte order; offsets and widths match the FIELD_ spans in the
// header, and ROWID alone has offset -1 since it is no stored field.
const RecordColumn kColumns[COLUMN_COUNT] = {
    {u"ROWID", u"No.", -1, 0},
    {u"CALL", u"Call", 0, 7},
    {u"PCALL", u"/p", 7, 3},
    {u"DATE", u"Date", 47, 6},
    {u"TIME", u"Time", 53, 5},
    {u"HIS", u"His RST", 58, 3},
    {u"MY", u"My RST", 61, 3},
    {u"FREQ", u"Freq", 22, 7},
    {u"MODE", u"Mode", 29, 3},
    {u"CODE", u"JCC/JCG", 10, 6},
    {u"GL", u"G･L", 16, 6},
    {u"QSL", u"QSL", 44, 3},
    {u"NAME", u"Name", 32, 12},
    {u"QTH", u"QTH", 64, 28},
    {u"REMARKS1", u"Remarks1", 92, 54},
    {u"REMARKS2", u"Remarks2", 146, 54},
};

void ClearRecord(QsoRecord* record) {
  std::memset(record->bytes, ' ', kMarkOffset);
  record->bytes[kMarkOffset] = MARK_PLAIN;
  record->bytes[kLineEndOffset] = '\n';
  record->row = 0;
}

// A CR and any unknown byte both become 0, so StoredMark writes an unknown byte back as CR.
char NormalisedMark(char stored) {
  return (stored == MARK_DELETED || stored == MARK_ADDED || stored == MARK_UPDATED) ? stored : '\0';
}

char StoredMark(char normalised) { return normalised == '\0' ? MARK_PLAIN : normalised; }

}  // namespace zelb
