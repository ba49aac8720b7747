#include "interchange/duplicate_check.h"

#include <cctype>
#include <vector>

#include "interchange/qso_fields.h"
#include "interchange/record_text.h"
#include "storage/callsign_index.h"
#include "storage/index_file.h"

namespace zelb {
namespace {

constexpr uint32_t kRecordsPerRead = 4096;

// Days from 1970-01-01 of a proleptic Gregorian date.
int64_t DaysSinceEpoch(int year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

bool Matches(const DuplicateCheck& check, const std::string& band, const std::string& mode, int64_t minute,
             const QsoKey& key) {
  const int64_t apart = minute > key.minute ? minute - key.minute : key.minute - minute;
  return apart <= check.minutes && band == key.band && mode == key.mode;
}

void Note(DuplicateCheck* check, const QsoKey& key) {
  check->seen[key.call].push_back({key.band, key.mode, key.minute});
}

}  // namespace

bool KeyOfRecord(const char* bytes, QsoKey* key) {
  if (bytes[kMarkOffset] == MARK_DELETED) return false;
  UtcMoment utc;
  if (RecordMomentToUtc(std::string_view(bytes + FIELD_DATE.offset, FIELD_DATE.width),
                        std::string_view(bytes + FIELD_TIME.offset, FIELD_TIME.width), &utc) != 0) {
    return false;
  }
  key->minute = (DaysSinceEpoch(utc.year, utc.month, utc.day) * 24 + utc.hour) * 60 + utc.minute;
  key->call.assign(bytes + FIELD_CALL.offset, FIELD_CALL.width + FIELD_PCALL.width);
  const std::string_view freq = FieldBytes(bytes, FIELD_FREQ);
  const char* band = AdifBandOfFreqText(freq);
  key->band = band != nullptr ? band : std::string(freq);
  key->mode = FieldBytes(bytes, FIELD_MODE);
  for (char& c : key->mode) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return true;
}

int StartDuplicateCheck(DuplicateCheck* check, LogFile* log, int minutes) {
  check->log = log;
  check->minutes = minutes;
  check->seen.clear();
  check->throughIndex = HasIndex(log);
  if (check->throughIndex) return 0;
  std::vector<char> records(static_cast<size_t>(kRecordsPerRead) * kRecordBytes);
  const uint32_t total = log->recordCount;
  if (SeekRow(log, 0) != 0) return -1;
  for (uint32_t row = 0; row < total;) {
    const uint32_t count = total - row < kRecordsPerRead ? total - row : kRecordsPerRead;
    if (ReadRecords(log, records.data(), count) != 0) return -1;
    for (uint32_t i = 0; i < count; ++i) {
      QsoKey key;
      if (KeyOfRecord(records.data() + static_cast<size_t>(i) * kRecordBytes, &key)) Note(check, key);
    }
    row += count;
  }
  return 0;
}

int IsDuplicate(DuplicateCheck* check, const QsoKey& key) {
  if (auto found = check->seen.find(key.call); found != check->seen.end()) {
    for (const DuplicateCheck::Seen& seen : found->second) {
      if (Matches(*check, seen.band, seen.mode, seen.minute, key)) return 1;
    }
  }
  if (!check->throughIndex || !HasIndex(check->log)) return 0;
  char call[FIELD_CALL.width + 1] = {};
  const std::string_view cut = std::string_view(key.call).substr(0, FIELD_CALL.width);
  const size_t length = cut.find_last_not_of(' ') + 1;
  cut.copy(call, length);
  RowList* rows = FindCallSign(check->log, call);
  int result = 0;
  for (const RowList* block = rows; block != nullptr && result == 0; block = block->next) {
    for (uint32_t i = 0; i < block->count && result == 0; ++i) {
      QsoRecord record;
      if (GetRecord(check->log, static_cast<uint32_t>(block->rows[i]), &record) != 0) {
        result = -1;
        break;
      }
      // A handed-out record keeps 'D' at byte 200, so deleted rows are no duplicates.
      QsoKey other;
      if (KeyOfRecord(record.bytes, &other) && other.call == key.call &&
          Matches(*check, other.band, other.mode, other.minute, key)) {
        result = 1;
      }
    }
  }
  FreeRowList(rows);
  return result;
}

void NoteAccepted(DuplicateCheck* check, const QsoKey& key) { Note(check, key); }

}  // namespace zelb
