// Where each row chain of the index ends, kept in memory so that adding a row to a call with
// many rows does not walk its whole chain. Keyed by the chain's first slot reference, which
// stays the same for the life of the chain (slots are never given back). Knows nothing of the
// pages: a caller checks the tail it is given against the page before it trusts it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelb {

struct ChainTail {
  int32_t tail;        // reference of the chain's last slot
  int32_t highestRow;  // no row of the chain is greater (removals only lower the truth)
};

class ChainTails {
 public:
  // The tail of the chain that starts at `head`, or null.
  ChainTail* Find(int32_t head);
  // Records (or replaces) the tail of a chain; false when memory ran out (the map is then
  // empty and the caller simply walks the chain next time).
  bool Remember(int32_t head, ChainTail tail);
  size_t size() const { return count_; }
  // Forgets every chain and gives the memory back.
  void Release();

 private:
  struct Entry {
    uint32_t head;  // 0 = empty; a slot reference always has bit 31 set
    ChainTail tail;
  };
  size_t SlotOf(uint32_t head) const;
  bool Grow();

  std::vector<Entry> entries_;  // open addressing, linear probing; a power of two long
  size_t count_ = 0;
};

}  // namespace zelb
