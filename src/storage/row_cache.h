// Copies of recently used records of a log, most recently used first, in one block with
// byte-sized slot links (slots 1 to 255, 0 meaning none).
#pragma once
#include <cstdint>

namespace zelb {

struct LogFile;

inline constexpr uint32_t kMaxRowCacheSlots = 255;
inline constexpr uint32_t kRowCacheLoadedEnds = 20;  // rows loaded from each end of the log

struct RowCacheSlot {
  int32_t row;   // -1 while the slot is free
  uint8_t next;  // toward the least recently used end, or the next free slot
  uint8_t prev;  // toward the most recently used end
};

struct RowCacheTable {
  uint32_t capacity;
  uint8_t head;
  uint8_t tail;
  uint8_t free;
  uint8_t hint;
  RowCacheSlot* slots;  // capacity entries, right after the table
  char* records;        // capacity x 202 bytes, right after the slots
};

// Builds the cache of `capacity` records (at most 255 are used) and stores it in the log.
// 0, or -1 with the log left without a cache (which the log does without).
int BuildRowCache(LogFile* log, int32_t capacity);
void FreeRowCache(LogFile* log);
// The slot holding the row, made the most recently used; 0 when the row is not cached.
uint8_t CacheLookup(LogFile* log, int32_t row);
int CacheRemove(LogFile* log, int32_t row);
// A slot for a new row, the most recently used from now on; 0 only when there are no slots.
uint8_t CacheTake(LogFile* log);
// The 202 bytes of a slot.
char* CacheRecord(LogFile* log, uint8_t slot);

}  // namespace zelb
