// A record field's bytes as the UTF-8 text an exchange file carries, and back. The log keeps
// Shift-JIS; an ASCII field (most of them) is copied without conversion.
#pragma once
#include <string>
#include <string_view>

#include "storage/qso_record.h"

namespace zelb {

// The field's bytes with trailing spaces cut.
std::string_view FieldBytes(const char* recordBytes, FieldSpan field);
// Shift-JIS bytes as UTF-8.
std::string SjisToUtf8(std::string_view bytes);
// The field's text (trailing spaces cut) as UTF-8: the record's own bytes when they are ASCII,
// else the text converted into `scratch`, whose room is reused from call to call.
std::string_view FieldUtf8View(const char* recordBytes, FieldSpan field, std::string* scratch);
// The field's text (trailing spaces cut) as UTF-8.
std::string FieldUtf8(const char* recordBytes, FieldSpan field);
// Stores UTF-8 text (invalid sequences already refused by the caller) as Shift-JIS into the
// field, cut at a whole character when longer, padded with spaces. True when it fit whole.
bool StoreUtf8Field(std::string_view utf8, char* recordBytes, FieldSpan field);
// Stores ASCII text as it stands, cut to the width and padded. True when it fit whole.
bool StoreAsciiField(std::string_view text, char* recordBytes, FieldSpan field);

}  // namespace zelb
