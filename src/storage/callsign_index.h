// The call-sign index: three B+-trees in the index file map call signs to the rows of the log
// that carry them. Tree 0 holds packed call-sign keys, tree 1 the calls that cannot be packed
// (as text), tree 2 the packed suffixes of calls of five or more characters (when suffix keys
// are on). A key of several rows points to a chain of four-value slots in row-list pages.
#pragma once
#include <cstdint>

#include "storage/qso_record.h"
#include "storage/row_list.h"

namespace zelb {

struct LogFile;

inline constexpr uint32_t INDEX_KEY_NUMERIC = 0;
inline constexpr uint32_t INDEX_KEY_TEXT = 0x40000000;

inline constexpr uint32_t TREE_CALL_KEYS = 0;
inline constexpr uint32_t TREE_CALL_TEXTS = 1;
inline constexpr uint32_t TREE_SUFFIX_KEYS = 2;

// SearchCallSigns modes.
inline constexpr int SEARCH_CALL_CONTAINS = 2;
inline constexpr int SEARCH_CALL_BEGINS = 3;

struct IndexKey {
  uint32_t kind = INDEX_KEY_NUMERIC;
  uint32_t tree = TREE_CALL_KEYS;
  uint32_t key = 0;            // the CallSignKey, or the text's length (1 to 7)
  const char* text = nullptr;  // text keys
  int32_t value = 0;           // the row (or, inside the tree code, a child page)
  int32_t result = 0;          // after an insert: 1 a new key, 2 a row added to a key
};

// Record level. A failure (reported) drops the unwritten buffers and closes and empties the
// index, so that the log goes on unindexed until the index is rebuilt. Callers flush after.
[[nodiscard]] int InsertCallSign(LogFile* log, const QsoRecord* record);
[[nodiscard]] int RemoveCallSign(LogFile* log, const QsoRecord* record);

// Searches: a RowList the caller frees, or null for no answer (nothing found or a failure).
[[nodiscard]] RowList* FindCallSign(LogFile* log, const char* text);
[[nodiscard]] RowList* FindKey(LogFile* log, const IndexKey* key);
[[nodiscard]] RowList* SearchCallSigns(int mode, LogFile* log, const char* text);

// Key level, on any of the trees (0 or -1; insert sets key->result).
[[nodiscard]] int InsertKey(LogFile* log, IndexKey* key);
[[nodiscard]] int DeleteKey(LogFile* log, const IndexKey* key);

// The key of a record's CALL (trailing spaces cut; numeric when it packs); `text` has 8 bytes
// and receives the cut call.
void MakeRecordKey(const QsoRecord* record, IndexKey* key, char* text);

// The patterns and masks a partial search compares the packed keys with; returns how many
// (at most kMaxSearchPatterns), 0 when the text does not pack.
inline constexpr int kMaxSearchPatterns = 6;
[[nodiscard]] int BuildSearchPatterns(int mode, const char* text, uint32_t* patterns, uint32_t* masks);

}  // namespace zelb
