// Building Turbo HAMLOG lines and small log files by hand for the storage tests.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "storage/qso_record.h"
#include "support/test_support.h"

namespace zelb::test {

// One 202-byte line: the call (and optional other fields) at their offsets, the mark, LF.
inline std::string HamlogLine(const std::string& call, char mark = '\r',
                              const std::string& date = "240101", const std::string& qth = "") {
  std::string line(kRecordBytes, ' ');
  auto put = [&line](FieldSpan field, const std::string& text) {
    line.replace(field.offset, text.size() < field.width ? text.size() : field.width,
                 text.substr(0, field.width));
  };
  put(FIELD_CALL, call);
  put(FIELD_DATE, date);
  put(FIELD_TIME, "1234J");
  put(FIELD_QTH, qth);
  line[kMarkOffset] = mark;
  line[kLineEndOffset] = '\n';
  return line;
}

inline std::string HamlogFile(const std::vector<std::string>& calls) {
  std::string bytes;
  for (const std::string& call : calls) bytes += HamlogLine(call);
  return bytes;
}

inline QsoRecord RecordFromLine(const std::string& line) {
  QsoRecord record{};
  std::memcpy(record.bytes, line.data(), kRecordBytes);
  return record;
}

inline std::string FieldText(const QsoRecord& record, FieldSpan field) {
  return std::string(record.bytes + field.offset, field.width);
}

}  // namespace zelb::test
