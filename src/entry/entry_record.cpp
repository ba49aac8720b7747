/*
 * Converts between the field texts and the fixed-width record bytes. RecordFromFields clears the
 * record and stores each field at its offset. FieldsFromRecord reads each field back through
 * FieldBytes. AnyFieldFilled builds a record and tests the first byte of each chosen field.
 */
#include "entry/entry_record.h"

#include <string_view>

#include "platform/codepage.h"
#include "text/convert.h"

namespace zelb {
namespace {

// The field's bytes up to a NUL, without trailing spaces (the first byte always stays) and
// without a lead byte whose trail byte was cut off.
std::string_view FieldBytes(const char* field, size_t width) {
  std::string_view bytes(field, width);
  // Without a NUL, find gives npos and the whole width is kept.
  bytes = bytes.substr(0, bytes.find('\0'));
  while (bytes.size() > 1 && bytes.back() == ' ') bytes.remove_suffix(1);
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t next = at + static_cast<size_t>(Cp932CharBytes(static_cast<unsigned char>(bytes[at])));
    // Walks the bytes one character at a time. In "AB" followed by a lead byte, at reaches 2, next
    // becomes 4, which is more than 3, so only "AB" is returned.
    if (next > bytes.size()) return bytes.substr(0, at);
    at = next;
  }
  return bytes;
}

}  // namespace

void RecordFromFields(const EntryFieldTexts& fields, bool toHalfWidth, QsoRecord* record) {
  ClearRecord(record);
  for (const EntryField& field : kEntryFields) {
    // The text is cut to read - 1 characters, so CALL, with read 16, keeps 15.
    const std::u16string text = fields[field.number - 1].substr(0, static_cast<size_t>(field.read - 1));
    StoreField(text.c_str(), record->bytes + field.record.offset, field.record.width, field.folds && toHalfWidth);
  }
}

UnstorableText FindUnstorableField(const EntryFieldTexts& fields) {
  for (const EntryField& field : kEntryFields) {
    const std::u16string_view text =
        std::u16string_view(fields[field.number - 1]).substr(0, static_cast<size_t>(field.read - 1));
    if (const char32_t character = FirstUnstorableCharacter(text); character != 0) return {&field, character};
  }
  return {};
}

void FieldsFromRecord(const QsoRecord& record, EntryFieldTexts* fields) {
  for (const EntryField& field : kEntryFields) {
    const std::string_view bytes = FieldBytes(record.bytes + field.record.offset, field.record.width);
    (*fields)[field.number - 1] = bytes.empty() ? u" " : WidenText(bytes);
  }
}

int AnyFieldFilled(const EntryFieldTexts& fields, FieldMask mask) {
  QsoRecord record;
  // The test is made on the stored form, so a field whose text begins with a space counts as
  // empty.
  RecordFromFields(fields, false, &record);
  for (const EntryField& field : kEntryFields) {
    if ((mask & field.clearBit) != 0 && record.bytes[field.record.offset] != ' ') return 1;
  }
  return 0;
}

}  // namespace zelb
