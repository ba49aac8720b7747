// Where each row chain of the index ends, kept in memory so that adding a row to a call with
// many rows does not walk its whole chain. Keyed by the chain's tree and key (see ChainKey in
// the tree code), so that the entry can be asked for before the tree is searched. Knows
// nothing of the pages: a caller checks the tail it is given against the page before it
// trusts it.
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
  // The tail of the chain of `key`, or null. Keys have bit 63 set.
  ChainTail* Find(uint64_t key);
  // Asks the processor for the entry's memory, to be read a little later.
  void Prefetch(uint64_t key) const;
  // Records (or replaces) the tail of a chain; false when memory ran out (the map is then
  // empty and the caller simply walks the chain next time).
  bool Remember(uint64_t key, ChainTail tail);
  size_t size() const { return count_; }
  // Forgets every chain and gives the memory back.
  void Release();

 private:
  struct Entry {
    uint64_t key;  // 0 = empty
    ChainTail tail;
  };
  size_t SlotOf(uint64_t key) const;
  bool Grow();

  std::vector<Entry> entries_;  // open addressing, linear probing; a power of two long
  size_t count_ = 0;
};

}  // namespace zelb
