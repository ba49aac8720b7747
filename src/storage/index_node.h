// Byte layout of the index's node and row-list pages, and the checks that keep a damaged page
// from sending a walk out of bounds. Used by the tree code only.
//
// NODE PAGE (1024 bytes; integers 32-bit little-endian)
//
//   OFFSET   SIZE        DESCRIPTION
//      0       4         Next sibling page to the right, 0 for none. On a free list: the next
//                        free page of the tree.
//      4       4         Previous sibling page to the left, 0 for none.
//      8       1         Flags: 0x40 leaf of a numeric tree (0, 2), 0x20 leaf of the text tree
//                        (1), 0x01 internal node.
//      9       1         Zero.
//     10       1         Capacity: 126 for the numeric trees, 63 for the text tree.
//     11       1         Number of entries in use.
//     12       4         Parent page, 0 for the root.
//     16   8 x capacity  Entries in ascending key order: key (unsigned), value (signed). In a
//                        leaf the value is a row when one record has the key, else a slot
//                        reference; in an internal node it is the child page.
//    520     8 x 63      Text tree only: the key text of entry i at 520 + 8 i; the entry's key
//                        field holds its length (1 to 7).
//
// SLOT REFERENCE (32 bits): bit 31 set, bits 29..24 the slot (1 to 63), bits 23..0 the page.
//
// ROW-LIST PAGE (1024 bytes)
//
//   OFFSET   SIZE        DESCRIPTION
//      0       4         Next page in its list (the tree's open or full row-list pages).
//      4       4         Previous page in its list.
//      8       8         Slot bitmap, bit set = slot in use; byte 8 covers slots 0..7, the most
//                        significant bit the lowest slot. Slot 0 (these 16 bytes) is always in
//                        use, so byte 8 starts as 0x80.
//   16 x s    16         Slot s (1 to 63): four values, each a row or 0x7FFFFFFF (empty); the
//                        fourth may instead be a slot reference to the next slot of the chain.
//
// Invariants (the test checker, tests/storage/index_checker.h, holds the file to each):
//
// (1) The entries of a node are in ascending order; the text tree orders bytewise, a text
//     after all of its extensions, as the packed keys do.
// (2) The key of an internal entry (its separator) equals the first key of its child.
// (3) The leaves of a tree are chained both ways in key order: a leaf's next names a leaf
//     whose previous names it back; the first leaf has no previous, the last no next.
// (4) Every child's parent field names the node that holds its entry; the root's is 0.
// (5) Every node of a tree holds at least one entry and fewer than its capacity, and all
//     the leaves of a tree stand at the same depth.
// (6) A slot chain visits slots in use, each once, and ends in a slot whose fourth value is
//     a row or empty; every row of a key stands once in its leaf value or its chain.
// (7) Every page but page 0 belongs to exactly one owner: a node of one tree, a free list of
//     one tree, or one row-list list of one tree.
#pragma once
#include <cstdint>
#include <cstring>

#include "storage/callsign_index.h"
#include "storage/index_file.h"
#include "storage/log_file.h"
#include "storage/page_pool.h"

namespace zelb {

// Node page fields.
inline constexpr uint32_t kNodeNextOffset = 0;
inline constexpr uint32_t kNodePrevOffset = 4;
inline constexpr uint32_t kNodeFlagsOffset = 8;
inline constexpr uint32_t kNodeCapacityOffset = 10;
inline constexpr uint32_t kNodeCountOffset = 11;
inline constexpr uint32_t kNodeParentOffset = 12;
inline constexpr uint32_t kEntryBytes = 8;
// Row-list page fields.
inline constexpr uint32_t kSlotBitmapOffset = 8;
inline constexpr uint32_t kSlotBytes = 16;

inline constexpr uint8_t NODE_LEAF_NUMERIC = 0x40;
inline constexpr uint8_t NODE_LEAF_TEXT = 0x20;
inline constexpr uint8_t NODE_INTERNAL = 0x01;
inline constexpr uint32_t kNumericCapacity = 126;
inline constexpr uint32_t kTextCapacity = 63;
inline constexpr uint32_t kEntriesOffset = 16;
inline constexpr uint32_t kTextsOffset = 520;
inline constexpr uint32_t kMaxKeyText = 7;
inline constexpr uint32_t kSlotsPerPage = 64;  // slot 0 is the page's own header
inline constexpr int32_t kEmptyRow = 0x7FFFFFFF;
inline constexpr uint32_t kSlotReferenceBit = 0x80000000;
inline constexpr uint32_t kMaxTreeDepth = 32;

static_assert(kEntriesOffset == kNodeParentOffset + 4, "the entries follow the node header");
static_assert(kEntriesOffset + kEntryBytes * kNumericCapacity <= kIndexPageBytes, "numeric entries fit");
static_assert(kEntriesOffset + kEntryBytes * kTextCapacity <= kTextsOffset, "text entries end before the texts");
static_assert(kTextsOffset + 8 * kTextCapacity <= kIndexPageBytes, "the texts fit the page");
static_assert(kSlotBytes * kSlotsPerPage == kIndexPageBytes, "64 slots of 16 bytes make a page");
static_assert(kSlotBitmapOffset + kSlotsPerPage / 8 == kSlotBytes, "the bitmap fills slot 0");
static_assert(kNumericCapacity < 256 && kTextCapacity < 256, "counts and capacities are one byte");

inline bool IsTextTree(uint32_t tree) { return tree == 1; }
inline uint8_t LeafFlags(uint32_t tree) { return IsTextTree(tree) ? NODE_LEAF_TEXT : NODE_LEAF_NUMERIC; }
inline uint32_t TreeCapacity(uint32_t tree) { return IsTextTree(tree) ? kTextCapacity : kNumericCapacity; }

inline uint32_t NodeNext(const unsigned char* d) { return Load32(d + kNodeNextOffset); }
inline uint32_t NodePrev(const unsigned char* d) { return Load32(d + kNodePrevOffset); }
inline uint8_t NodeFlags(const unsigned char* d) { return d[kNodeFlagsOffset]; }
inline uint32_t NodeCount(const unsigned char* d) { return d[kNodeCountOffset]; }
inline uint32_t NodeParent(const unsigned char* d) { return Load32(d + kNodeParentOffset); }
inline void SetNodeNext(unsigned char* d, uint32_t page) { Store32(d + kNodeNextOffset, page); }
inline void SetNodePrev(unsigned char* d, uint32_t page) { Store32(d + kNodePrevOffset, page); }
inline void SetNodeCount(unsigned char* d, uint32_t count) { d[kNodeCountOffset] = static_cast<unsigned char>(count); }
inline void SetNodeParent(unsigned char* d, uint32_t page) { Store32(d + kNodeParentOffset, page); }
inline bool IsLeaf(const unsigned char* d) { return NodeFlags(d) != NODE_INTERNAL; }

inline void InitNode(unsigned char* d, uint32_t tree, bool leaf) {
  std::memset(d, 0, kIndexPageBytes);
  d[kNodeFlagsOffset] = leaf ? LeafFlags(tree) : NODE_INTERNAL;
  d[kNodeCapacityOffset] = static_cast<unsigned char>(TreeCapacity(tree));
}

inline uint32_t EntryKey(const unsigned char* d, uint32_t i) { return Load32(d + kEntriesOffset + kEntryBytes * i); }
inline int32_t EntryValue(const unsigned char* d, uint32_t i) {
  return static_cast<int32_t>(Load32(d + kEntriesOffset + kEntryBytes * i + 4));
}
inline const unsigned char* EntryText(const unsigned char* d, uint32_t i) { return d + kTextsOffset + 8 * i; }
inline void SetEntryValue(unsigned char* d, uint32_t i, int32_t value) {
  Store32(d + kEntriesOffset + kEntryBytes * i + 4, static_cast<uint32_t>(value));
}

// A key as the tree code compares it: the packed key, or a text and its length.
struct KeyRef {
  uint32_t key = 0;
  unsigned char text[8] = {};
};

KeyRef KeyOf(const IndexKey& key);
KeyRef EntryKeyRef(uint32_t tree, const unsigned char* d, uint32_t i);
void SetEntry(uint32_t tree, unsigned char* d, uint32_t i, const KeyRef& key, int32_t value);
// Moves entries [from, count) by `shift` (+1 or -1) positions, texts included.
void ShiftEntries(uint32_t tree, unsigned char* d, uint32_t from, uint32_t count, int shift);
// < 0 when `key` sorts before entry i, 0 when equal, > 0 after.
int CompareWithEntry(uint32_t tree, const unsigned char* d, uint32_t i, const KeyRef& key);
int CompareKeys(uint32_t tree, const KeyRef& a, const KeyRef& b);
// The last entry not greater than the key, or -1 when the key sorts before entry 0.
int FindSlot(uint32_t tree, const unsigned char* d, const KeyRef& key);

// A node page of the tree that can be used safely: known flags, the tree's capacity, fewer
// entries than the capacity, text lengths 1 to 7, and the parent expected (when given).
bool NodeIsSound(uint32_t tree, const unsigned char* d, uint32_t pages);

inline bool IsSlotReference(int32_t value) { return (static_cast<uint32_t>(value) & kSlotReferenceBit) != 0; }
inline uint32_t ReferencePage(int32_t value) { return static_cast<uint32_t>(value) & kPageNumberMask; }
inline uint32_t ReferenceSlot(int32_t value) { return (static_cast<uint32_t>(value) >> 24) & 0x3F; }
inline int32_t MakeReference(uint32_t page, uint32_t slot) {
  return static_cast<int32_t>(kSlotReferenceBit | slot << 24 | page);
}
inline unsigned char* SlotValues(unsigned char* d, uint32_t slot) { return d + kSlotBytes * slot; }
inline bool SlotInUse(const unsigned char* d, uint32_t slot) {
  return (d[kSlotBitmapOffset + slot / 8] & (0x80u >> (slot % 8))) != 0;
}
inline int32_t SlotValue(const unsigned char* d, uint32_t slot, uint32_t i) {
  return static_cast<int32_t>(Load32(d + kSlotBytes * slot + 4 * i));
}
inline void SetSlotValue(unsigned char* d, uint32_t slot, uint32_t i, int32_t value) {
  Store32(d + kSlotBytes * slot + 4 * i, static_cast<uint32_t>(value));
}

// Pages in the index file, page 0 included: every page reference must stay below it.
inline uint32_t IndexPages(const LogFile* log) { return log->index->header.nextPage & kPageNumberMask; }

// NodeIsSound for a pinned page, checked once per read from the file: a node found sound stays
// sound under the tree code's own changes, and the page count only grows while it is open.
// Inline: every step down a tree asks.
inline bool PageIsSoundNode(LogFile* log, uint32_t tree, const PinnedPage& node) {
  if (node.CheckedSound(tree)) return true;
  if (!NodeIsSound(tree, node.data(), IndexPages(log))) return false;
  node.NoteSound(tree);
  return true;
}

// Fetches the page of a slot reference after checking it: a row-list page whose slot is taken.
// Empty after message 9004 (or a read message).
PinnedPage FetchSlotPage(LogFile* log, int32_t reference);

// Walks a slot chain from `reference`. `visit(page, slot)` sees each slot with its page
// pinned and answers kFollowChain to go on to the slot its fourth value names (the walk then
// ends with 0 when that value is a row), or the walk's result. A chain longer than the file
// has slots is a loop: damage (9004).
inline constexpr int kFollowChain = 1;
template <typename Visit>
int WalkSlotChain(LogFile* log, int32_t reference, Visit visit) {
  const uint64_t bound = static_cast<uint64_t>(IndexPages(log)) * kSlotsPerPage;
  for (uint64_t steps = 0;; ++steps) {
    if (steps > bound) return ReportIndexDamage(log);
    const PinnedPage slots = FetchSlotPage(log, reference);
    if (!slots) return -1;
    const uint32_t slot = ReferenceSlot(reference);
    const int result = visit(slots, slot);
    const int32_t fourth = SlotValue(slots.data(), slot, 3);
    if (result != kFollowChain) return result;
    if (!IsSlotReference(fourth)) return 0;
    reference = fourth;
  }
}

// Descends from the root to the leaf for the key; the leaf comes back pinned.
PinnedPage DescendToLeaf(LogFile* log, uint32_t tree, const KeyRef& key);
// The leftmost leaf of a tree (pinned), or an empty handle (an empty tree gives one without a
// message; *failed tells a failure apart).
PinnedPage LeftmostLeaf(LogFile* log, uint32_t tree, bool* failed);

}  // namespace zelb
