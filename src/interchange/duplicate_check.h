// Whether a QSO is already in a log: the same call (with its designator), band and mode within
// a number of minutes. The log's QSOs of the calls asked about are put in a table first: through
// the log's call-sign index when it has one (the rows of every call found, then read in row
// order, so that a large import reads each part of the log once rather than at random), else
// by one pass over the log. QSOs noted as accepted count too, so that a file that holds a QSO
// twice adds it once.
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
  struct Seen {
    std::string band;
    std::string mode;
    int64_t minute;
  };
  std::unordered_map<std::string, std::vector<Seen>> seen;  // by call
};

// Fills the table with the log's QSOs of `calls` (QsoKey::call texts). 0, or -1 when a read
// failed (reported by the log).
[[nodiscard]] int StartDuplicateCheck(DuplicateCheck* check, LogFile* log, int minutes,
                                      const std::vector<std::string>& calls);
bool IsDuplicate(const DuplicateCheck& check, const QsoKey& key);
void NoteAccepted(DuplicateCheck* check, const QsoKey& key);

}  // namespace zelb
