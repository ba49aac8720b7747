#include "storage/chain_tails.h"

#include <new>
#include <utility>

namespace zelb {

size_t ChainTails::SlotOf(uint32_t head) const {
  // Page numbers grow one by one and the slot sits in bits 24..29: mix both into the low bits.
  uint32_t mixed = head * 0x9E3779B1u;
  mixed ^= mixed >> 15;
  return mixed & (entries_.size() - 1);
}

ChainTail* ChainTails::Find(int32_t head) {
  if (entries_.empty()) return nullptr;
  const auto key = static_cast<uint32_t>(head);
  for (size_t at = SlotOf(key);; at = (at + 1) & (entries_.size() - 1)) {
    Entry& entry = entries_[at];
    if (entry.head == key) return &entry.tail;
    if (entry.head == 0) return nullptr;
  }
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
    if (entry.head == 0) continue;
    size_t at = SlotOf(entry.head);
    while (entries_[at].head != 0) at = (at + 1) & (entries_.size() - 1);
    entries_[at] = entry;
  }
  return true;
}

bool ChainTails::Remember(int32_t head, ChainTail tail) {
  if (ChainTail* known = Find(head)) {
    *known = tail;
    return true;
  }
  // At most half full, so that probes stay short.
  if (2 * (count_ + 1) > entries_.size() && !Grow()) return false;
  const auto key = static_cast<uint32_t>(head);
  size_t at = SlotOf(key);
  while (entries_[at].head != 0) at = (at + 1) & (entries_.size() - 1);
  entries_[at] = Entry{key, tail};
  ++count_;
  return true;
}

void ChainTails::Release() {
  std::vector<Entry>().swap(entries_);
  count_ = 0;
}

}  // namespace zelb
