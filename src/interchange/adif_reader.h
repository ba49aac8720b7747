// Reading ADIF text (adif_format.h) into records of fields. Pure, like the terminal's decoder:
// the caller hands in the file's bytes and keeps them while it uses the result, whose names
// and data are views into them. No I/O, no allocation beyond the result.
//
// Tolerant of what loggers write: a header or none, tags in any case, a type after the length
// (<CALL:6:S>), text and line ends between fields, <EOH> and <EOR> in any case, fields this
// program has no use for (they are returned like the others; the mapping ignores them).
// Strict where guessing would lose or mix QSOs, each refused with the byte offset and the reason
// (in Japanese, as the user reads it):
// (1) a tag that cannot be read, a length that runs past the end of the file or over an <EOR>,
//     and a field longer than kMaxFieldBytes refuse the record they stand in; reading goes on
//     after the next <EOR>, and the bytes passed over to reach it are counted as skipped;
// (2) a second CALL before <EOR> refuses the record in progress (its <EOR> was lost) and starts
//     the next record at that CALL;
// (3) a record the file ends inside is refused.
// Data is never copied, so a huge field costs nothing beyond the caller's bytes.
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

// Longer data is no QSO's text but damage (or a length that swallowed the rest of the file).
inline constexpr size_t kMaxFieldBytes = 64 * 1024;

struct AdifDocument {
  bool hasHeader = false;
  size_t endsOfRecord = 0;  // <EOR> tags read; none means the file holds no record at all
  size_t skippedBytes = 0;  // passed over after a refusal to reach the next <EOR>
  std::vector<AdifRecord> records;
  std::vector<AdifRefusal> refused;
};

AdifDocument ParseAdif(std::string_view bytes);

// Field names compare without regard to case ("call" is CALL).
bool AdifNameIs(std::string_view name, std::string_view upperName);
// The data of the record's first field of that name; empty when it has none.
std::string_view AdifFieldData(const AdifRecord& record, std::string_view upperName);

}  // namespace zelb
