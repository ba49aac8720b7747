// An ADIF file is whatever another program (or a damaged disk) made of it. Whatever the bytes:
// the reader stays inside them, every record and refusal lies inside them in order, no record
// holds two CALLs or a field over the limit, what it skipped is no more than it was given, the
// records written out again read back field for field, and the mapping into a log record
// either refuses with a reason or gives a whole 202-byte line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "interchange/adif_import.h"
#include "interchange/adif_reader.h"
#include "interchange/adif_writer.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool Inside(std::string_view part, std::string_view whole) {
  return part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size();
}

// The records without their empty fields, which the writer leaves out.
std::string Written(const zelb::AdifDocument& document) {
  std::string out;
  for (const zelb::AdifRecord& record : document.records) {
    bool any = false;
    for (const zelb::AdifField& field : record.fields) {
      zelb::AppendAdifField(field.name, field.data, &out);
      any = any || !field.data.empty();
    }
    if (any) out += "<EOR>\n";
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const zelb::AdifDocument document = zelb::ParseAdif(bytes);
  Check(document.skippedBytes <= size && document.endsOfRecord >= document.records.size());
  size_t last = 0;
  for (const zelb::AdifRecord& record : document.records) {
    Check(record.offset < size && record.offset >= last);
    last = record.offset;
    Check(!record.fields.empty());
    int calls = 0;
    for (const zelb::AdifField& field : record.fields) {
      Check(!field.name.empty() && Inside(field.name, bytes) && Inside(field.data, bytes));
      Check(field.data.size() <= zelb::kMaxFieldBytes);
      if (zelb::AdifNameIs(field.name, "CALL")) ++calls;
    }
    Check(calls <= 1);
    zelb::QsoRecord qso;
    std::string reason;
    zelb::AdifRecordNotes notes;
    if (zelb::RecordOfAdif(record, {}, &qso, &reason, &notes) == 0) {
      Check(qso.bytes[zelb::kMarkOffset] == '\r' && qso.bytes[zelb::kLineEndOffset] == '\n');
      for (size_t i = 0; i < 10; ++i) Check(qso.bytes[zelb::FIELD_DATE.offset + i] >= '0');
    } else {
      Check(!reason.empty());
    }
  }
  for (const zelb::AdifRefusal& refusal : document.refused) Check(refusal.offset < size && !refusal.reason.empty());

  const std::string again = Written(document);
  const zelb::AdifDocument reread = zelb::ParseAdif(again);
  Check(reread.refused.empty());
  size_t r = 0;
  for (const zelb::AdifRecord& record : document.records) {
    std::string fields;
    for (const zelb::AdifField& field : record.fields) {
      if (!field.data.empty()) fields += std::string(field.name) + '\0' + std::string(field.data) + '\0';
    }
    if (fields.empty()) continue;
    Check(r < reread.records.size());
    std::string back;
    for (const zelb::AdifField& field : reread.records[r].fields) {
      back += std::string(field.name) + '\0' + std::string(field.data) + '\0';
    }
    Check(back == fields);
    ++r;
  }
  Check(r == reread.records.size());
  return 0;
}
