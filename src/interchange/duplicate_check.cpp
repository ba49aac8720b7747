/*
 * Answers whether a QSO is already logged by keeping a table of keys (call, band, capitalised
 * mode, UTC minute), grouped by call. StartDuplicateCheck must run first: it clears the table and
 * fills it from the log, either from the index rows of the asked calls or from a full pass.
 * IsDuplicate then compares a key against the entries of its exact call text. NoteAccepted adds
 * keys as they are taken in, so later keys of the same import are checked against them.
 */
#include "interchange/duplicate_check.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "interchange/qso_fields.h"
#include "interchange/record_text.h"
#include "storage/callsign_index.h"
#include "storage/index_file.h"

namespace zelb {
namespace {

// A 4096-record buffer is kept per read: 10000 records read as 4096, 4096 and 1808.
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

// The window is inclusive: with minutes 10, QSOs 10 minutes apart match and 11 apart do not. Band
// and mode must be equal strings.
bool Matches(const DuplicateCheck& check, const std::string& band, const std::string& mode, int64_t minute,
             const QsoKey& key) {
  const int64_t apart = minute > key.minute ? minute - key.minute : key.minute - minute;
  return apart <= check.minutes && band == key.band && mode == key.mode;
}

// operator[] creates the call's list on its first key.
void Note(DuplicateCheck* check, const QsoKey& key) {
  check->seen[key.call].push_back({key.band, key.mode, key.minute});
}

}  // namespace

// The call keeps the full CALL+PCALL bytes, padding included, so the same call with a different
// designator is a different key. When there is no ADIF band, the trimmed FREQ text stands in. The
// mode has only trailing spaces trimmed before toupper, so "cw" and "CW" match.
bool KeyOfRecord(const char* bytes, QsoKey* key) {
  if (bytes[kMarkOffset] == MARK_DELETED) return false;
  UtcMoment utc;
  if (RecordMomentToUtc(std::string_view(bytes + FIELD_DATE.offset, FIELD_DATE.width),
                        std::string_view(bytes + FIELD_TIME.offset, FIELD_TIME.width), &utc) != 0) {
    return false;
  }
  // Day index 1 at 00:05 gives (1*24+0)*60+5 = 1445.
  key->minute = (DaysSinceEpoch(utc.year, utc.month, utc.day) * 24 + utc.hour) * 60 + utc.minute;
  key->call.assign(bytes + FIELD_CALL.offset, FIELD_CALL.width + FIELD_PCALL.width);
  const std::string_view freq = FieldBytes(bytes, FIELD_FREQ);
  const char* band = AdifBandOfFreqText(freq);
  key->band = band != nullptr ? band : std::string(freq);
  key->mode = FieldBytes(bytes, FIELD_MODE);
  for (char& c : key->mode) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return true;
}

namespace {

// Every record of the log into the table, block by block.
int NoteWholeLog(DuplicateCheck* check) {
  LogFile* log = check->log;
  std::vector<char> records(static_cast<size_t>(kRecordsPerRead) * kRecordBytes);
  const uint32_t total = log->recordCount;
  if (SeekRow(log, 0) != 0) return -1;
  // A failed seek or read returns -1 at once; keys already noted stay in the table.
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

// The rows the index gives for the calls, read in row order, a small block at a time.
int NoteIndexedRows(DuplicateCheck* check, const std::vector<std::string>& calls) {
  constexpr uint32_t kBlockRows = 32;
  LogFile* log = check->log;
  std::vector<std::string> cut;
  cut.reserve(calls.size());
  for (const std::string& call : calls) {
    // Only the CALL part is looked up, so the index returns rows of every designator. KeyOfRecord
    // then restores the full call, and that is what IsDuplicate compares.
    std::string text = call.substr(0, FIELD_CALL.width);
    // find_last_not_of gives npos for an all-space text, and npos+1 wraps to 0, so such a call
    // becomes empty and is dropped.
    text.resize(text.find_last_not_of(' ') + 1);
    if (!text.empty()) cut.push_back(std::move(text));
  }
  // Sorting and removing duplicates makes each distinct call search the index once.
  std::sort(cut.begin(), cut.end());
  cut.erase(std::unique(cut.begin(), cut.end()), cut.end());
  std::vector<int32_t> rows;
  for (const std::string& call : cut) {
    RowList* found = FindCallSign(log, call.c_str());
    for (const RowList* block = found; block != nullptr; block = block->next) {
      rows.insert(rows.end(), block->rows, block->rows + block->count);
    }
    // The rows are copied out of the list before it is freed.
    FreeRowList(found);
  }
  // Sorted unique rows let the reads below move forward through the log only.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::vector<char> records(static_cast<size_t>(kBlockRows) * kRecordBytes);
  uint32_t blockStart = 0;
  uint32_t blockCount = 0;
  for (const int32_t signedRow : rows) {
    const auto row = static_cast<uint32_t>(signedRow);
    // Rows outside 0..recordCount-1 are skipped without a read.
    if (signedRow < 0 || row >= log->recordCount) continue;
    // Rows ascend, and the window starts empty. For example, rows 5, 20 and 40 read rows 5-36
    // once, take row 20 from that buffer, and then start a new window at 40, cut short at the
    // log's end.
    if (row >= blockStart + blockCount) {
      blockStart = row;
      blockCount = log->recordCount - row < kBlockRows ? log->recordCount - row : kBlockRows;
      if (SeekRow(log, blockStart) != 0 || ReadRecords(log, records.data(), blockCount) != 0) return -1;
    }
    QsoKey key;
    if (KeyOfRecord(records.data() + static_cast<size_t>(row - blockStart) * kRecordBytes, &key)) Note(check, key);
  }
  return 0;
}

}  // namespace

// `minutes` is stored as the inclusive window used by Matches.
int StartDuplicateCheck(DuplicateCheck* check, LogFile* log, int minutes, const std::vector<std::string>& calls) {
  check->log = log;
  check->minutes = minutes;
  check->seen.clear();
  return HasIndex(log) ? NoteIndexedRows(check, calls) : NoteWholeLog(check);
}

// A call never noted is not a duplicate, whatever its band or mode.
bool IsDuplicate(const DuplicateCheck& check, const QsoKey& key) {
  const auto found = check.seen.find(key.call);
  if (found == check.seen.end()) return false;
  for (const DuplicateCheck::Seen& seen : found->second) {
    if (Matches(check, seen.band, seen.mode, seen.minute, key)) return true;
  }
  return false;
}

void NoteAccepted(DuplicateCheck* check, const QsoKey& key) { Note(check, key); }

}  // namespace zelb
