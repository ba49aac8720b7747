// Whether a QSO is already in a log: the same call (with its designator), band and mode within
// a number of minutes. Through the log's call-sign index when it has one; else through a table
// of the log's QSOs made by one pass over it. QSOs noted as accepted count too, so that a file
// that holds a QSO twice adds it once.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "storage/log_file.h"

namespace zelb {

struct QsoKey {
  std::string call;  // CALL and PCALL bytes, 10
  std::string band;  // ADIF band of FREQ, else the FREQ text
  std::string mode;  // MODE text, capitals
  int64_t minute = 0;  // UTC minutes since 1970
};

// False when the record's DATE and TIME make no moment (such a record is nobody's duplicate).
bool KeyOfRecord(const char* recordBytes, QsoKey* key);

struct DuplicateCheck {
  LogFile* log = nullptr;
  int minutes = 0;
  bool throughIndex = false;
  struct Seen {
    std::string band;
    std::string mode;
    int64_t minute;
  };
  std::unordered_map<std::string, std::vector<Seen>> seen;  // by call
};

// 0, or -1 when the pass over an unindexed log failed (reported by the log).
[[nodiscard]] int StartDuplicateCheck(DuplicateCheck* check, LogFile* log, int minutes);
// 1 a duplicate, 0 not, -1 a read failed (reported).
[[nodiscard]] int IsDuplicate(DuplicateCheck* check, const QsoKey& key);
void NoteAccepted(DuplicateCheck* check, const QsoKey& key);

}  // namespace zelb
