/*
 * Remembers each chain's tail in a table of power-of-two length, where key 0 marks an empty entry
 * and each lookup probes linearly from a mixed hash. Remember doubles the table (starting at 1024)
 * and places every entry again before the table passes three-quarters full. A failed allocation
 * empties the table instead.
 */
#include "storage/chain_tails.h"

#include <new>
#include <utility>

namespace zelb {

size_t ChainTails::SlotOf(uint64_t key) const {
  uint64_t mixed = key * 0x9E3779B97F4A7C15u;
  mixed ^= mixed >> 29;
  // The shift folds high bits into the low ones that the mask keeps.
  return static_cast<size_t>(mixed) & (entries_.size() - 1);
}

ChainTail* ChainTails::Find(uint64_t key) {
  if (entries_.empty()) return nullptr;
  // The loop ends because the load stays below three quarters, so an empty entry always remains.
  for (size_t at = SlotOf(key);; at = (at + 1) & (entries_.size() - 1)) {
    Entry& entry = entries_[at];
    if (entry.key == key) return &entry.tail;
    if (entry.key == 0) return nullptr;
  }
}

void ChainTails::Prefetch(uint64_t key) const {
  if (!entries_.empty()) __builtin_prefetch(&entries_[SlotOf(key)]);
}

bool ChainTails::Grow() {
  std::vector<Entry> old;
  try {
    std::vector<Entry> bigger(entries_.empty() ? 1024 : entries_.size() * 2, Entry{0, {0, 0}});
    old = std::exchange(entries_, std::move(bigger));
  } catch (const std::bad_alloc&) {
    Release();
    return false;
  }
  for (const Entry& entry : old) {
    if (entry.key == 0) continue;
    size_t at = SlotOf(entry.key);
    while (entries_[at].key != 0) at = (at + 1) & (entries_.size() - 1);
    entries_[at] = entry;
  }
  return true;
}

bool ChainTails::Remember(uint64_t key, ChainTail tail) {
  if (ChainTail* known = Find(key)) {
    *known = tail;
    return true;
  }
  // At most three quarters full, so that probes stay short.
  if (4 * (count_ + 1) > 3 * entries_.size() && !Grow()) return false;
  size_t at = SlotOf(key);
  while (entries_[at].key != 0) at = (at + 1) & (entries_.size() - 1);
  entries_[at] = Entry{key, tail};
  ++count_;
  return true;
}

void ChainTails::Release() {
  std::vector<Entry>().swap(entries_);
  count_ = 0;
}

}  // namespace zelb
