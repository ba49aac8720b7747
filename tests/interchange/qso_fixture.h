// Log lines built from readable field values, for the exchange tests.
#pragma once
#include <string>
#include <vector>

#include "storage/qso_record.h"
#include "support/test_support.h"
#include "text/convert.h"

namespace zelb::test {

struct QsoFields {
  std::string call{}, pcall{}, date{}, time{}, his{}, my{}, freq{}, mode{}, code{}, gl{}, qsl{}, name{}, qth{},
      remarks1{}, remarks2{};
  char mark = '\r';
};

// The 202-byte line; texts given in UTF-8 are stored as Shift-JIS.
inline std::string QsoLine(const QsoFields& f) {
  std::string line(kRecordBytes, ' ');
  auto put = [&line](FieldSpan field, const std::string& utf8) {
    const std::string sjis = NarrowText(Utf16(utf8));
    line.replace(field.offset, sjis.size(), sjis);
  };
  put(FIELD_CALL, f.call);
  put(FIELD_PCALL, f.pcall);
  put(FIELD_DATE, f.date);
  put(FIELD_TIME, f.time);
  put(FIELD_HIS, f.his);
  put(FIELD_MY, f.my);
  put(FIELD_FREQ, f.freq);
  put(FIELD_MODE, f.mode);
  put(FIELD_CODE, f.code);
  put(FIELD_GL, f.gl);
  put(FIELD_QSL, f.qsl);
  put(FIELD_NAME, f.name);
  put(FIELD_QTH, f.qth);
  put(FIELD_REMARKS1, f.remarks1);
  put(FIELD_REMARKS2, f.remarks2);
  line.resize(kRecordBytes);
  line[kMarkOffset] = f.mark;
  line[kLineEndOffset] = '\n';
  return line;
}

inline std::string QsoFile(const std::vector<QsoFields>& qsos) {
  std::string bytes;
  for (const QsoFields& q : qsos) bytes += QsoLine(q);
  return bytes;
}

// A QSO with every field used, Japanese text in NAME, QTH and the remarks.
inline QsoFields FullQso() {
  return {"JA1ABC", "1", "261214", "2130J", "599", "579", "7.050", "CW", "100101", "PM95tq", "J *",
          "山田", "東京都千代田区", "FB QSO ありがとう", "via bureau"};
}

}  // namespace zelb::test
