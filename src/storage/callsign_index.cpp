// Record-level index operations and the searches.
#include "storage/callsign_index.h"

#include <cstring>

#include "storage/index_node.h"
#include "storage/log_file.h"
#include "storage/page_pool.h"
#include "storage/storage_options.h"
#include "text/callsign_key.h"

namespace zelb {
namespace {

uint32_t Base36(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0');
  if (c >= 'A' && c <= 'Z') return static_cast<uint32_t>(c - 'A' + 10);
  return static_cast<uint32_t>(c - 'a' + 10);
}

constexpr uint32_t kClassBits = 0xC0000000;
constexpr uint32_t kClassOther = 0xC0000000;

uint32_t PositionShift(uint32_t position) { return 24 - 6 * position; }

// A failed change leaves no half index in use.
int FailChange(LogFile* log) {
  AbandonIndex(log);
  return -1;
}

// A search that met damage drops the index like a failed change; other failures only lose
// the answer.
RowList* FailSearch(LogFile* log, RowListBuilder* builder) {
  DropRowList(builder);
  if (HasIndex(log) && log->index->damaged) AbandonIndex(log);
  return nullptr;
}

// The rows of one leaf value: the row itself, or the values of its slot chain.
int CollectRows(LogFile* log, int32_t value, RowListBuilder* builder) {
  if (!IsSlotReference(value)) return AddRow(builder, value);
  return WalkSlotChain(log, value, [builder](const PinnedPage& slots, uint32_t slot) {
    for (uint32_t i = 0; i < 4; ++i) {
      const int32_t row = SlotValue(slots.data(), slot, i);
      if (row == kEmptyRow || IsSlotReference(row)) continue;  // a link or an empty value
      if (AddRow(builder, row) != 0) return -1;
    }
    return kFollowChain;
  });
}

// Visits the leaf entries of a tree in key order, from the leaf that holds `start` (from the
// first leaf when null); `visit` returns 0 to go on, 1 to stop, -1 to fail.
template <typename Visit>
int WalkLeaves(LogFile* log, uint32_t tree, const KeyRef* start, Visit visit) {
  bool failed = false;
  PinnedPage leaf;
  if (start == nullptr) {
    leaf = LeftmostLeaf(log, tree, &failed);
  } else if (log->index->header.trees[tree].root != 0) {
    leaf = DescendToLeaf(log, tree, *start);
    failed = !leaf;
  }
  if (!leaf) return failed ? -1 : 0;
  // A walk from the first leaf also checks that nothing comes before it.
  uint32_t previous = start == nullptr ? 0 : NodePrev(leaf.data());
  for (uint32_t steps = 0;; ++steps) {
    const unsigned char* d = leaf.data();
    // Siblings that do not link back, or more leaves than pages: a damaged chain.
    if (steps > IndexPages(log) || !IsLeaf(d) || NodePrev(d) != previous) return ReportIndexDamage(log);
    const uint32_t count = NodeCount(d);
    for (uint32_t i = 0; i < count; ++i) {
      const int visited = visit(d, i);
      if (visited != 0) return visited < 0 ? -1 : 0;
    }
    previous = leaf.page();
    const uint32_t next = NodeNext(d);
    leaf.Unpin();  // before the next leaf takes a buffer
    if (next == 0) return 0;
    leaf = FetchPage(log, next);
    if (!leaf) return -1;
    if (!PageIsSoundNode(log, tree, leaf)) return ReportIndexDamage(log);
  }
}

bool TextMatches(int mode, const unsigned char* entry, uint32_t length, const char* text,
                 uint32_t n) {
  if (length < n) return false;
  if (mode == SEARCH_CALL_BEGINS) return std::memcmp(entry, text, n) == 0;
  for (uint32_t offset = 0; offset + n <= length; ++offset) {
    if (std::memcmp(entry + offset, text, n) == 0) return true;
  }
  return false;
}

}  // namespace

void MakeRecordKey(const QsoRecord* record, IndexKey* key, char* text) {
  std::memcpy(text, record->bytes + FIELD_CALL.offset, FIELD_CALL.width);
  uint32_t length = FIELD_CALL.width;
  while (length > 1 && text[length - 1] == ' ') --length;
  text[length] = '\0';
  key->tree = TREE_CALL_KEYS;
  key->kind = INDEX_KEY_NUMERIC;
  key->text = text;
  key->value = record->row;
  CallSignKey packed = 0;
  if (MakeCallSignKey(text, &packed, KEY_NORMAL) == 0) {
    key->key = packed;
  } else {
    key->kind = INDEX_KEY_TEXT;
    key->tree = TREE_CALL_TEXTS;
    key->key = length;
  }
}

int InsertCallSign(LogFile* log, const QsoRecord* record) {
  if (!HasIndex(log) || record == nullptr) return -1;
  IndexKey key;
  char call[8];
  MakeRecordKey(record, &key, call);
  if (InsertKey(log, &key) != 0) return FailChange(log);
  const auto length = static_cast<uint32_t>(std::strlen(call));
  if (!GetStorageOptions().suffixKeys || key.result != 1 || length < 5) return 0;
  char suffix[4] = {};
  if (length == 5) std::memcpy(suffix, call + 2, 2);
  else std::memcpy(suffix, call + 3, 3);
  IndexKey suffixKey;
  CallSignKey packed = 0;
  // A suffix that does not pack (a slash, say) can never be asked for, since only texts of
  // three letters are looked up by suffix: the call stays indexed without one.
  if (MakeCallSignKey(suffix, &packed, KEY_NORMAL) != 0) return 0;
  suffixKey.tree = TREE_SUFFIX_KEYS;
  suffixKey.key = packed;
  suffixKey.value = record->row;
  if (InsertKey(log, &suffixKey) != 0) return FailChange(log);
  return 0;
}

int RemoveCallSign(LogFile* log, const QsoRecord* record) {
  if (!HasIndex(log) || record == nullptr) return -1;
  IndexKey key;
  char call[8];
  MakeRecordKey(record, &key, call);
  if (DeleteKey(log, &key) != 0) return FailChange(log);
  return 0;
}

RowList* FindKey(LogFile* log, const IndexKey* key) {
  if (!HasIndex(log) || key == nullptr || key->tree >= kIndexTreeCount) return nullptr;
  if (log->index->header.trees[key->tree].root == 0) return nullptr;
  RowListBuilder builder;
  const KeyRef ref = KeyOf(*key);
  int32_t value = -1;
  bool found = false;
  {
    // The leaf goes before its rows are collected: a chain's pages may need its buffer.
    const PinnedPage leaf = DescendToLeaf(log, key->tree, ref);
    if (!leaf) return FailSearch(log, &builder);
    const int slot = FindSlot(key->tree, leaf.data(), ref);
    found = slot >= 0 && CompareWithEntry(key->tree, leaf.data(), static_cast<uint32_t>(slot), ref) == 0;
    if (found) value = EntryValue(leaf.data(), static_cast<uint32_t>(slot));
  }
  if (!found) return nullptr;
  if (CollectRows(log, value, &builder) != 0) return FailSearch(log, &builder);
  return FinishRowList(&builder);
}

RowList* FindCallSign(LogFile* log, const char* text) {
  if (text == nullptr) return nullptr;
  const size_t length = std::strlen(text);
  if (length == 0 || length > kMaxKeyText) return nullptr;
  IndexKey key;
  CallSignKey packed = 0;
  if (MakeCallSignKey(text, &packed, KEY_NORMAL) == 0) {
    key.key = packed;
  } else {
    key.kind = INDEX_KEY_TEXT;
    key.tree = TREE_CALL_TEXTS;
    key.key = static_cast<uint32_t>(length);
    key.text = text;
  }
  return FindKey(log, &key);
}

// Each pattern fixes whole character positions of the packed key: the text at every packed
// position it can stand at, and, for a text that starts with J, 7 or 8, the class with the
// rest of the text right after it.
int BuildSearchPatterns(int mode, const char* text, uint32_t* patterns, uint32_t* masks) {
  CallSignKey key = 0;
  if (text == nullptr || MakeCallSignKey(text, &key, KEY_NORMAL) != 0) return 0;
  const auto n = static_cast<uint32_t>(std::strlen(text));
  const bool other = (key & kClassBits) == kClassOther;
  int count = 0;
  if (!other || mode == SEARCH_CALL_BEGINS) {
    // The text from the call's first character: class bits plus the packed characters.
    uint32_t pattern = key & kClassBits;
    uint32_t mask = kClassBits;
    const uint32_t packed = other ? n : n - 1;
    for (uint32_t p = 0; p < packed; ++p) {
      const uint32_t bits = 0x3Fu << PositionShift(p);
      pattern |= key & bits;
      mask |= bits;
    }
    patterns[count] = pattern;
    masks[count] = mask;
    ++count;
  }
  if (mode == SEARCH_CALL_BEGINS) return count;
  for (uint32_t start = 0; start + n <= 5; ++start) {
    uint32_t pattern = 0;
    uint32_t mask = 0;
    for (uint32_t i = 0; i < n; ++i) {
      pattern |= Base36(text[i]) << PositionShift(start + i);
      mask |= 0x3Fu << PositionShift(start + i);
    }
    patterns[count] = pattern;
    masks[count] = mask;
    ++count;
  }
  return count;
}

RowList* SearchCallSigns(int mode, LogFile* log, const char* text) {
  if (!HasIndex(log) || text == nullptr) return nullptr;
  const auto n = static_cast<uint32_t>(std::strlen(text));
  if (n == 0) return nullptr;
  RowListBuilder builder;
  uint32_t patterns[kMaxSearchPatterns];
  uint32_t masks[kMaxSearchPatterns];
  const int count = log->index->header.trees[TREE_CALL_KEYS].root == 0
                        ? 0
                        : BuildSearchPatterns(mode, text, patterns, masks);
  if (count > 0 && mode == SEARCH_CALL_BEGINS) {
    // Its one pattern fixes the key's high bits, so the matches are the keys from the pattern
    // to the pattern with every free bit set: only their leaves are read.
    KeyRef first;
    first.key = patterns[0];
    const uint32_t last = patterns[0] | ~masks[0];
    const int walked = WalkLeaves(log, TREE_CALL_KEYS, &first, [&](const unsigned char* d, uint32_t i) {
      const uint32_t entry = EntryKey(d, i);
      if (entry < first.key) return 0;
      if (entry > last) return 1;
      return CollectRows(log, EntryValue(d, i), &builder);
    });
    if (walked != 0) return FailSearch(log, &builder);
  } else if (count > 0) {
    const int walked = WalkLeaves(log, TREE_CALL_KEYS, nullptr, [&](const unsigned char* d, uint32_t i) {
      const uint32_t entry = EntryKey(d, i);
      for (int j = 0; j < count; ++j) {
        if ((entry & masks[j]) == patterns[j]) return CollectRows(log, EntryValue(d, i), &builder);
      }
      return 0;
    });
    if (walked != 0) return FailSearch(log, &builder);
  }
  const int walked = WalkLeaves(log, TREE_CALL_TEXTS, nullptr, [&](const unsigned char* d, uint32_t i) {
    if (!TextMatches(mode, EntryText(d, i), EntryKey(d, i), text, n)) return 0;
    return CollectRows(log, EntryValue(d, i), &builder);
  });
  if (walked != 0) return FailSearch(log, &builder);
  return FinishRowList(&builder);
}

}  // namespace zelb
