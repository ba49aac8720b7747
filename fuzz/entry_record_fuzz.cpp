// A log's record is outside input: whatever its bytes, it is shown in an entry dialog and saved
// back. Whatever it holds, its texts are never refused as text the log cannot hold (an untouched
// row can always be saved). A record saved from its texts, shown and saved again, gives the same bytes (a second
// save changes nothing), every field saved holds whole Shift-JIS characters, and a field of clean
// text (whole, known characters, no NUL) is shown whole. (Its bytes may still change on a save:
// a character with two codes is written with the one the code page prefers.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <string_view>

#include "entry/entry_record.h"
#include "platform/codepage.h"
#include "text/convert.h"

namespace {

bool EndsInWholeCharacters(const char* field, size_t width) {
  size_t at = 0;
  while (at < width) at += static_cast<size_t>(zelb::Cp932CharBytes(static_cast<unsigned char>(field[at])));
  return at == width;
}

bool IsCleanText(const char* field, size_t width) {
  return std::memchr(field, '\0', width) == nullptr && zelb::FindUndecodable932(field, width) == width;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zelb::QsoRecord original{};
  std::memset(original.bytes, ' ', zelb::kRecordBytes);
  std::memcpy(original.bytes, data, size < 200 ? size : 200);

  zelb::EntryFieldTexts shown;
  zelb::FieldsFromRecord(original, &shown);
  if (zelb::FindUnstorableField(shown).field != nullptr) std::abort();
  zelb::QsoRecord saved{};
  zelb::RecordFromFields(shown, false, &saved);
  zelb::EntryFieldTexts shownAgain;
  zelb::FieldsFromRecord(saved, &shownAgain);
  zelb::QsoRecord savedAgain{};
  zelb::RecordFromFields(shownAgain, false, &savedAgain);
  if (std::memcmp(saved.bytes, savedAgain.bytes, 200) != 0) std::abort();

  for (const zelb::EntryField& field : zelb::kEntryFields) {
    const char* before = original.bytes + field.record.offset;
    if (!EndsInWholeCharacters(saved.bytes + field.record.offset, field.record.width)) std::abort();
    if (!IsCleanText(before, field.record.width)) continue;
    std::string_view text(before, field.record.width);
    while (text.size() > 1 && text.back() == ' ') text.remove_suffix(1);
    const std::u16string whole = text == " " ? u" " : zelb::WidenText(text);
    if (shown[static_cast<size_t>(field.number - 1)] != whole) std::abort();
  }
  return 0;
}
