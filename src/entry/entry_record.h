// Moving one QSO between the texts of the fifteen entry fields and its 202-byte record.
// Pure: the dialogs read their edits into EntryFieldTexts and show the texts these give.
#pragma once
#include <array>
#include <string>

#include "entry/entry_fields.h"
#include "storage/qso_record.h"

namespace zelb {

// The text of field n at index n - 1.
using EntryFieldTexts = std::array<std::u16string, kEntryFieldCount>;

// A plain record (200 field bytes, CR, LF; row 0) from the fields: each text cut to the field's
// Read - 1 characters, converted to Shift-JIS and stored in its record field, cut after the
// last whole character that fits and padded with spaces. `toHalfWidth` (the WF_TO_HALFWIDTH
// setting) folds full-width letters and digits of the fields that fold. The caller sets the
// change mark and the row.
void RecordFromFields(const EntryFieldTexts& fields, bool toHalfWidth, QsoRecord* record);
// The first field whose text, as RecordFromFields reads it, holds a character a Shift-JIS log
// cannot hold (StoreField would write '?' for it): that field and the character. A save must
// not go on with such a field: the record would not say what the user typed.
struct UnstorableText {
  const EntryField* field = nullptr;  // null when every field can be stored
  char32_t character = 0;
};
UnstorableText FindUnstorableField(const EntryFieldTexts& fields);
// The fields' texts for a record: each field without its trailing spaces; a blank field reads
// as one space. A lead byte alone at the end of a field (half a character, cut by an older
// writer) is left out, so that saving the QSO again stores whole characters only.
void FieldsFromRecord(const QsoRecord& record, EntryFieldTexts* fields);
// 1 when a field of `mask` is filled in the record form, else 0. A field whose text begins with
// a space counts as empty.
int AnyFieldFilled(const EntryFieldTexts& fields, FieldMask mask);

}  // namespace zelb
