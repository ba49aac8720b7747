/*
 * Caches up to 255 rows of a log in one block: the table, then the slots, then 202 bytes of record
 * per slot. Slots are numbered from 1, with 0 meaning none, so each link is one byte. Used slots
 * form a doubly linked list with the most recently used at the head; free slots are chained
 * through next alone. CacheLookup moves a hit to the head, CacheTake hands out a free slot or
 * evicts the tail, and the caller fills CacheRecord's bytes and sets the slot's row.
 */
#include "storage/row_cache.h"

#include <cstring>

#include "diag/messages.h"
#include "platform/memory.h"
#include "storage/log_file.h"

namespace zelb {
namespace {

// `slot` must lie in 1..capacity; 0 would index before the array.
RowCacheSlot& Slot(RowCacheTable* table, uint8_t slot) { return table->slots[slot - 1]; }

void Unlink(RowCacheTable* table, uint8_t slot) {
  RowCacheSlot& entry = Slot(table, slot);
  if (entry.prev != 0) Slot(table, entry.prev).next = entry.next;
  else table->head = entry.next;
  if (entry.next != 0) Slot(table, entry.next).prev = entry.prev;
  else table->tail = entry.prev;
}

void LinkAtHead(RowCacheTable* table, uint8_t slot) {
  RowCacheSlot& entry = Slot(table, slot);
  if (table->head != 0) Slot(table, table->head).prev = slot;
  else table->tail = slot;
  entry.next = table->head;
  entry.prev = 0;
  table->head = slot;
}

// Loads `count` rows from `firstRow` into the slots from `firstSlot` on.
int LoadRows(LogFile* log, RowCacheTable* table, uint32_t firstRow, uint32_t count,
             uint32_t firstSlot) {
  if (count == 0) return 0;
  if (SeekRow(log, firstRow) != 0) return -1;
  if (ReadRecords(log, table->records + (firstSlot - 1) * kRecordBytes, count) != 0) return -1;
  for (uint32_t k = 0; k < count; ++k) table->slots[firstSlot - 1 + k].row = static_cast<int32_t>(firstRow + k);
  return 0;
}

}  // namespace

int BuildRowCache(LogFile* log, int32_t capacity) {
  if (log == nullptr || capacity <= 0) return -1;
  // Slot numbers are bytes: a larger setting still gets 255 slots.
  const uint32_t slots = capacity > static_cast<int32_t>(kMaxRowCacheSlots)
                             ? kMaxRowCacheSlots
                             : static_cast<uint32_t>(capacity);
  // For 10 slots: the table, 10 slot entries and 2020 record bytes.
  const size_t size = sizeof(RowCacheTable) + slots * sizeof(RowCacheSlot) + slots * kRecordBytes;
  auto* block = static_cast<unsigned char*>(AllocBlock(size));
  if (block == nullptr) {
    ReportMessage(MSG_NO_MEMORY, SEVERITY_ERROR, size);
    return -1;
  }
  auto* table = reinterpret_cast<RowCacheTable*>(block);
  table->capacity = slots;
  table->slots = reinterpret_cast<RowCacheSlot*>(block + sizeof(RowCacheTable));
  table->records = reinterpret_cast<char*>(block + sizeof(RowCacheTable) + slots * sizeof(RowCacheSlot));
  for (uint32_t s = 0; s < slots; ++s) table->slots[s].row = -1;

  const uint32_t count = log->recordCount;
  uint32_t loaded = 0;
  int result = count == 0 ? 0 : SeekRow(log, 0);
  if (result == 0 && count != 0 && count <= slots) {
    result = LoadRows(log, table, 0, count, 1);
    loaded = count;
  } else if (result == 0 && count != 0) {
    // The rows a list shows first, in ascending and descending order.
    const uint32_t ends = slots / 2 < kRowCacheLoadedEnds ? slots / 2 : kRowCacheLoadedEnds;
    result = LoadRows(log, table, 0, ends, 1);
    // With 255 slots and 127 ends over 1000 rows: rows 0..126 go to slots 1..127, rows 873..999 to
    // slots 128..254, and slot 255 stays free.
    if (result == 0) result = LoadRows(log, table, count - ends, ends, ends + 1);
    loaded = 2 * ends;
  }
  // On failure the log's earlier cache, if any, is left in place, since FreeRowCache runs only
  // after success.
  if (result != 0) {
    FreeBlock(block);
    return -1;
  }
  // Used list: head = the last loaded slot (the highest row) down to slot 1 (row 0).
  for (uint32_t s = 1; s <= loaded; ++s) {
    RowCacheSlot& entry = table->slots[s - 1];
    // next runs toward lower slots and prev toward higher, so for 3 loaded slots the list is 3, 2,
    // 1 with slot 1 at the tail.
    entry.next = static_cast<uint8_t>(s - 1);
    entry.prev = static_cast<uint8_t>(s == loaded ? 0 : s + 1);
  }
  if (loaded != 0) {
    table->head = static_cast<uint8_t>(loaded);
    table->tail = 1;
    table->hint = 1;
  }
  for (uint32_t s = loaded + 1; s <= slots; ++s) {
    table->slots[s - 1].next = static_cast<uint8_t>(s == slots ? 0 : s + 1);
    table->slots[s - 1].prev = 0;
  }
  // The free chain starts right after the loaded slots; 0 when every slot holds a row.
  table->free = static_cast<uint8_t>(loaded < slots ? loaded + 1 : 0);
  FreeRowCache(log);
  log->rowCache = table;
  return 0;
}

void FreeRowCache(LogFile* log) {
  if (log == nullptr || log->rowCache == nullptr) return;
  FreeBlock(log->rowCache);
  log->rowCache = nullptr;
}

uint8_t CacheLookup(LogFile* log, int32_t row) {
  RowCacheTable* table = log->rowCache;
  if (table == nullptr || row < 0) return 0;
  uint8_t found = 0;
  if (table->hint != 0 && Slot(table, table->hint).row == row) {
    found = table->hint;
  } else {
    // At most one visit per slot, whatever the links say.
    uint8_t slot = table->head;
    // The step bound stops the walk even if the links form a loop.
    for (uint32_t steps = 0; slot != 0 && steps < table->capacity; ++steps) {
      if (Slot(table, slot).row == row) {
        found = slot;
        break;
      }
      slot = Slot(table, slot).next;
    }
    if (found == 0) return 0;
  }
  // Taken before the move, since LinkAtHead zeroes prev. After the build, looking up row 0 (slot
  // 1) leaves the hint at slot 2 (row 1), so rows read in ascending order hit the hint without a
  // scan.
  table->hint = Slot(table, found).prev;
  Unlink(table, found);
  LinkAtHead(table, found);
  return found;
}

int CacheRemove(LogFile* log, int32_t row) {
  RowCacheTable* table = log->rowCache;
  if (table == nullptr) return 0;
  const uint8_t slot = CacheLookup(log, row);
  if (slot == 0) return 0;
  Unlink(table, slot);
  RowCacheSlot& entry = Slot(table, slot);
  // Row -1 keeps lookups from matching the freed slot.
  entry.row = -1;
  entry.prev = 0;
  entry.next = table->free;
  table->free = slot;
  // Cleared since the hint may have named the freed slot.
  table->hint = 0;
  return 0;
}

uint8_t CacheTake(LogFile* log) {
  RowCacheTable* table = log->rowCache;
  if (table == nullptr) return 0;
  uint8_t slot = table->free;
  if (slot != 0) {
    table->free = Slot(table, slot).next;
  } else {
    // With no free slot the least recently used one is evicted.
    slot = table->tail;
    if (slot == 0) return 0;
    Unlink(table, slot);
  }
  // The row stays -1 until the caller stores the row it loads into the slot.
  Slot(table, slot).row = -1;
  LinkAtHead(table, slot);
  table->hint = slot;
  return slot;
}

char* CacheRecord(LogFile* log, uint8_t slot) {
  // No checks: requires a built cache and a slot in 1..capacity.
  return log->rowCache->records + static_cast<size_t>(slot - 1) * kRecordBytes;
}

}  // namespace zelb
