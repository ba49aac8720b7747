// Reading ADIF text (adif_format.h) into records of fields. Pure, like the terminal's decoder:
// the caller hands in the file's bytes and keeps them while it uses the result, whose names
// and data are views into them. No I/O, no allocation beyond the result.
//
// Tolerant of what loggers write: a header or none, tags in any case, a type after the length
// (<CALL:6:S>), text and line ends between fields, <EOH> and <EOR> in any case, fields this
// program has no use for (they are returned like the others; the mapping ignores them).
// Strict where guessing would lose or mix QSOs: a tag that cannot be read, a length that runs
// past the end of the file and a record the file ends inside are refused with the byte offset
// and the reason; reading goes on at the next <EOR> where there is one.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zelb {

struct AdifField {
  std::string_view name;  // as written; compare with AdifNameIs
  std::string_view data;  // exactly LENGTH bytes
};

struct AdifRecord {
  size_t offset = 0;  // byte offset of the record's first tag
  std::vector<AdifField> fields;
};

struct AdifRefusal {
  size_t offset = 0;  // byte offset of the record (or the tag) refused
  std::string reason;
};

struct AdifDocument {
  bool hasHeader = false;
  std::vector<AdifRecord> records;
  std::vector<AdifRefusal> refused;
};

AdifDocument ParseAdif(std::string_view bytes);

// Field names compare without regard to case ("call" is CALL).
bool AdifNameIs(std::string_view name, std::string_view upperName);
// The data of the record's first field of that name; empty when it has none.
std::string_view AdifFieldData(const AdifRecord& record, std::string_view upperName);

}  // namespace zelb
