// Insert and remove on the index's B+-trees, and the row-list slots of keys with several rows.
#include <algorithm>
#include <cstring>
#include <tuple>
#include <utility>

#include "diag/messages.h"
#include "storage/index_node.h"
#include "storage/log_file.h"
#include "storage/page_pool.h"

namespace zelb {
namespace {

TreeDescriptor& Tree(LogFile* log, uint32_t tree) { return log->index->header.trees[tree]; }

// Inline: an insert takes every node it changes through here.
inline PinnedPage FetchSound(LogFile* log, uint32_t tree, uint32_t page) {
  PinnedPage node = FetchPage(log, page);
  if (node && !PageIsSoundNode(log, tree, node)) {
    node.Unpin();
    ReportIndexDamage(log);
  }
  return node;
}

// ---- Row-list slots --------------------------------------------------------------------

// The first slot of the longest run of free slots in the first bitmap byte that has one.
uint32_t ChooseSlot(const unsigned char* d) {
  for (uint32_t byte = 0; byte < 8; ++byte) {
    const unsigned bits = d[kSlotBitmapOffset + byte];
    if (bits == 0xFF) continue;
    uint32_t best = 0, bestLength = 0, run = 0;
    for (uint32_t bit = 0; bit < 8; ++bit) {
      if ((bits & (0x80u >> bit)) == 0) {
        ++run;
        if (run > bestLength) {
          bestLength = run;
          best = bit + 1 - run;
        }
      } else {
        run = 0;
      }
    }
    return byte * 8 + best;
  }
  return 0;
}

bool PageFull(const unsigned char* d) {
  for (uint32_t byte = 0; byte < 8; ++byte) {
    if (d[kSlotBitmapOffset + byte] != 0xFF) return false;
  }
  return true;
}

bool IsRowListPage(const unsigned char* d) { return SlotInUse(d, 0); }

// Sets the `prev` (offset 4) or `next` (offset 0) link of another page of a list.
int SetLink(LogFile* log, uint32_t page, uint32_t offset, uint32_t value) {
  if (page == 0) return 0;
  const PinnedPage list = FetchPage(log, page);
  if (!list) return -1;
  if (!IsRowListPage(list.data())) return ReportIndexDamage(log);
  Store32(list.data() + offset, value);
  return list.Changed();
}

// Takes a free slot of the tree; the page comes back pinned with the slot marked.
PinnedPage TakeSlot(LogFile* log, uint32_t tree, uint32_t* slot) {
  TreeDescriptor& descriptor = Tree(log, tree);
  PinnedPage slots;
  uint32_t page = descriptor.openRowPages;
  for (uint32_t steps = 0; page != 0; ++steps) {
    if (steps > IndexPages(log)) {
      ReportIndexDamage(log);
      return {};
    }
    PinnedPage open = FetchPage(log, page);
    if (!open) return {};
    if (!IsRowListPage(open.data())) {
      ReportIndexDamage(log);
      return {};
    }
    if (!PageFull(open.data())) {
      slots = std::move(open);
      break;
    }
    page = Load32(open.data());
  }
  if (!slots) {
    slots = NewNodePage(log, tree);
    if (!slots) return {};
    slots.data()[kSlotBitmapOffset] = 0x80;  // slot 0, the page's own header, is always taken
    Store32(slots.data(), descriptor.openRowPages);
    if (SetLink(log, descriptor.openRowPages, 4, slots.page()) != 0) return {};
    descriptor.openRowPages = slots.page();
    if (WriteHeader(log) != 0) return {};
  }
  unsigned char* d = slots.data();
  *slot = ChooseSlot(d);
  unsigned char& bits = d[kSlotBitmapOffset + *slot / 8];
  bits = static_cast<unsigned char>(bits | (0x80u >> (*slot % 8)));
  for (uint32_t i = 0; i < 4; ++i) SetSlotValue(d, *slot, i, kEmptyRow);
  if (PageFull(d)) {
    const uint32_t next = Load32(d);
    const uint32_t prev = Load32(d + 4);
    int result = SetLink(log, prev, 0, next);
    if (result == 0) result = SetLink(log, next, 4, prev);
    if (prev == 0) descriptor.openRowPages = next;
    if (result == 0) result = SetLink(log, descriptor.fullRowPages, 4, slots.page());
    Store32(d, descriptor.fullRowPages);
    Store32(d + 4, 0);
    descriptor.fullRowPages = slots.page();
    if (result == 0) result = WriteHeader(log);
    if (result != 0) return {};
  }
  return slots;
}

// Adds the row to the last slot of a chain (its page pinned by the caller): into its first
// empty value while the fourth value is free, else into a new slot that takes over the fourth
// row. *tail becomes the reference of the chain's last slot.
int AppendToLastSlot(LogFile* log, uint32_t tree, const PinnedPage& last, uint32_t slot, int32_t row,
                     int32_t* tail) {
  const int32_t fourth = SlotValue(last.data(), slot, 3);
  if (fourth == kEmptyRow) {
    for (uint32_t i = 0; i < 4; ++i) {
      if (SlotValue(last.data(), slot, i) == kEmptyRow) {
        SetSlotValue(last.data(), slot, i, row);
        break;
      }
    }
    *tail = MakeReference(last.page(), slot);
    return last.Changed();
  }
  uint32_t newSlot = 0;
  const PinnedPage added = TakeSlot(log, tree, &newSlot);
  if (!added) return -1;
  SetSlotValue(added.data(), newSlot, 0, fourth);
  SetSlotValue(added.data(), newSlot, 1, row);
  if (added.Changed() != 0) return -1;
  *tail = MakeReference(added.page(), newSlot);
  SetSlotValue(last.data(), slot, 3, *tail);
  return last.Changed();
}

// Outside a build only the chains of recent inserts are kept, a few pages' worth.
constexpr size_t kChainTailsOutsideBuild = 4096;

// The chain notes' key of a tree's key: the tree, and the packed key or the text with its
// length, all in one number (bit 63 marks it used).
uint64_t ChainKey(uint32_t tree, const KeyRef& key) {
  uint64_t packed = key.key;
  if (IsTextTree(tree)) {
    packed = static_cast<uint64_t>(key.key & 7) << 56;
    for (uint32_t i = 0; i < kMaxKeyText; ++i) packed |= static_cast<uint64_t>(key.text[i]) << (8 * i);
  }
  return uint64_t{1} << 63 | static_cast<uint64_t>(tree) << 61 | packed;
}

void RememberTail(LogFile* log, uint64_t chain, int32_t tail, int32_t highestRow) {
  IndexState* state = log->index;
  if (!state->building && state->chainTails.size() >= kChainTailsOutsideBuild) state->chainTails.Release();
  state->chainTails.Remember(chain, ChainTail{tail, highestRow});
}

// A row above every row of the chain cannot be in it yet: it goes straight to the known last
// slot (a build adds rows in ascending order). 1 when the tail is unknown or no longer the
// last slot, so the caller walks the chain instead.
int AppendAtKnownTail(LogFile* log, uint32_t tree, uint64_t chain, int32_t row) {
  ChainTail* known = log->index->chainTails.Find(chain);
  if (known == nullptr || row <= known->highestRow) return 1;
  const int32_t last = known->tail;
  const PinnedPage slots = FetchSlotPage(log, last);
  if (!slots) return -1;
  if (IsSlotReference(SlotValue(slots.data(), ReferenceSlot(last), 3))) return 1;
  int32_t tail = 0;
  if (AppendToLastSlot(log, tree, slots, ReferenceSlot(last), row, &tail) != 0) return -1;
  RememberTail(log, chain, tail, row);
  return 0;
}

// Asks the processor for the last slot of the key's chain, when known, while the leaf is
// searched.
void PrefetchChainEnd(LogFile* log, uint64_t chain) {
  if (const ChainTail* known = log->index->chainTails.Find(chain)) {
    PrefetchPage(log->index, ReferencePage(known->tail), 16 * ReferenceSlot(known->tail));
  }
}

// Adds a row to the key of leaf entry i (the leaf is pinned by the caller).
int AddRowToKey(LogFile* log, uint32_t tree, const PinnedPage& leaf, uint32_t entry, int32_t row) {
  const int32_t value = EntryValue(leaf.data(), entry);
  const uint64_t chain = ChainKey(tree, EntryKeyRef(tree, leaf.data(), entry));
  if (!IsSlotReference(value)) {
    if (value == row) return 0;  // this row is already there
    uint32_t slot = 0;
    const PinnedPage slots = TakeSlot(log, tree, &slot);
    if (!slots) {
      ReportMessage(MSG_PAGE_ZERO, SEVERITY_DEBUG);
      return -1;
    }
    SetSlotValue(slots.data(), slot, 0, value);
    SetSlotValue(slots.data(), slot, 1, row);
    if (slots.Changed() != 0) return -1;
    const int32_t head = MakeReference(slots.page(), slot);
    SetEntryValue(leaf.data(), entry, head);
    if (leaf.Changed() != 0) return -1;
    RememberTail(log, chain, head, std::max(value, row));
    return 0;
  }
  const int known = AppendAtKnownTail(log, tree, chain, row);
  if (known <= 0) return known;
  // Follow the chain to its last slot; a row already in the chain is not added twice.
  constexpr int kAppended = 2;
  int32_t highest = row;
  int32_t tail = 0;
  const int walked = WalkSlotChain(log, value, [&](const PinnedPage& slots, uint32_t slot) {
    for (uint32_t i = 0; i < 4; ++i) {
      const int32_t present = SlotValue(slots.data(), slot, i);
      if (present == row) return 0;
      if (present != kEmptyRow && !IsSlotReference(present)) highest = std::max(highest, present);
    }
    if (IsSlotReference(SlotValue(slots.data(), slot, 3))) return kFollowChain;
    const int appended = AppendToLastSlot(log, tree, slots, slot, row, &tail);
    return appended == 0 ? kAppended : appended;
  });
  if (walked != kAppended) return walked;
  RememberTail(log, chain, tail, highest);
  return 0;
}

// Empties every value of the chain equal to the row.
int RemoveRowFromChain(LogFile* log, int32_t reference, int32_t row) {
  return WalkSlotChain(log, reference, [&](const PinnedPage& slots, uint32_t slot) {
    bool changed = false;
    for (uint32_t i = 0; i < 4; ++i) {
      if (SlotValue(slots.data(), slot, i) == row) {
        SetSlotValue(slots.data(), slot, i, kEmptyRow);
        changed = true;
      }
    }
    if (changed && slots.Changed() != 0) return -1;
    return kFollowChain;
  });
}

// ---- Insert ----------------------------------------------------------------------------

int InsertIntoNode(LogFile* log, uint32_t tree, uint32_t page, const KeyRef& key, int32_t value,
                   int32_t* result, uint32_t depth);

// Entry 0 of a node changed to `key`: the separators naming it, up the path of first
// children, follow.
int RaiseFirstKey(LogFile* log, uint32_t tree, uint32_t child, uint32_t parent, const KeyRef& key) {
  for (uint32_t depth = 0; parent != 0; ++depth) {
    if (depth > kMaxTreeDepth) return ReportIndexDamage(log);
    const PinnedPage node = FetchSound(log, tree, parent);
    if (!node) return -1;
    if (IsLeaf(node.data()) || NodeCount(node.data()) == 0 ||
        static_cast<uint32_t>(EntryValue(node.data(), 0)) != child) {
      return ReportIndexDamage(log);
    }
    SetEntry(tree, node.data(), 0, key, EntryValue(node.data(), 0));
    if (node.Changed() != 0) return -1;
    child = parent;
    parent = NodeParent(node.data());
  }
  return 0;
}

int SplitNode(LogFile* log, uint32_t tree, const PinnedPage& node, uint32_t depth) {
  const PinnedPage fresh = NewNodePage(log, tree);
  if (!fresh) return -1;
  unsigned char* d = node.data();
  unsigned char* n = fresh.data();
  const bool leaf = IsLeaf(d);
  const uint32_t count = NodeCount(d);
  const uint32_t half = TreeCapacity(tree) / 2;
  InitNode(n, tree, leaf);
  std::memcpy(n + kEntriesOffset, d + kEntriesOffset + 8 * half, 8 * (count - half));
  if (IsTextTree(tree)) std::memcpy(n + kTextsOffset, d + kTextsOffset + 8 * half, 8 * (count - half));
  std::memset(d + kEntriesOffset + 8 * half, 0, 8 * (count - half));
  if (IsTextTree(tree)) std::memset(d + kTextsOffset + 8 * half, 0, 8 * (count - half));
  SetNodeCount(n, count - half);
  SetNodeCount(d, half);
  const uint32_t oldNext = NodeNext(d);
  SetNodeParent(n, NodeParent(d));
  SetNodeNext(n, oldNext);
  SetNodePrev(n, node.page());
  SetNodeNext(d, fresh.page());
  if (oldNext != 0) {
    const PinnedPage next = FetchSound(log, tree, oldNext);
    if (!next) return -1;
    SetNodePrev(next.data(), fresh.page());
    if (next.Changed() != 0) return -1;
  }
  if (!leaf) {
    for (uint32_t i = 0; i < count - half; ++i) {
      const PinnedPage child = FetchSound(log, tree, static_cast<uint32_t>(EntryValue(n, i)));
      if (!child) return -1;
      SetNodeParent(child.data(), fresh.page());
      if (child.Changed() != 0) return -1;
    }
  }
  if (NodeParent(d) == 0) {
    const PinnedPage root = NewNodePage(log, tree);
    if (!root) return -1;
    InitNode(root.data(), tree, false);
    Tree(log, tree).root = root.page();
    if (WriteHeader(log) != 0) return -1;
    SetNodeParent(d, root.page());
    SetNodeParent(n, root.page());
    if (root.Changed() != 0) return -1;
    int32_t ignored = 0;
    if (InsertIntoNode(log, tree, root.page(), EntryKeyRef(tree, d, 0),
                       static_cast<int32_t>(node.page()), &ignored, depth + 1) != 0) {
      return -1;
    }
  }
  if (node.Changed() != 0 || fresh.Changed() != 0) return -1;
  int32_t ignored = 0;
  return InsertIntoNode(log, tree, NodeParent(n), EntryKeyRef(tree, n, 0),
                        static_cast<int32_t>(fresh.page()), &ignored, depth + 1);
}

int InsertIntoNode(LogFile* log, uint32_t tree, uint32_t page, const KeyRef& key, int32_t value,
                   int32_t* result, uint32_t depth) {
  if (depth > kMaxTreeDepth) return ReportIndexDamage(log);
  const PinnedPage node = FetchSound(log, tree, page);
  if (!node) return -1;
  unsigned char* d = node.data();
  const bool leaf = IsLeaf(d);
  if (!leaf && value == 0) {
    ReportMessage(MSG_PAGE_ZERO, SEVERITY_DEBUG);
    return -1;
  }
  const uint32_t count = NodeCount(d);
  if (count == 0) {
    SetEntry(tree, d, 0, key, value);
    SetNodeCount(d, 1);
    *result = 1;
    return node.Changed();
  }
  const int slot = FindSlot(tree, d, key);
  if (slot >= 0 && CompareWithEntry(tree, d, static_cast<uint32_t>(slot), key) == 0) {
    if (!leaf) return ReportIndexDamage(log);  // separators are unique
    *result = 2;
    return AddRowToKey(log, tree, node, static_cast<uint32_t>(slot), value);
  }
  const auto at = static_cast<uint32_t>(slot + 1);
  ShiftEntries(tree, d, at, count, 1);
  SetEntry(tree, d, at, key, value);
  SetNodeCount(d, count + 1);
  *result = 1;
  if (node.Changed() != 0) return -1;
  if (at == 0 && NodeParent(d) != 0 &&
      RaiseFirstKey(log, tree, page, NodeParent(d), key) != 0) {
    return -1;
  }
  if (count + 1 == TreeCapacity(tree)) return SplitNode(log, tree, node, depth);
  return 0;
}

// ---- Remove ----------------------------------------------------------------------------

// The entry of the parent whose separator equals the key, or -1 after message 9004.
int FindSeparator(LogFile* log, uint32_t tree, const unsigned char* parent, const KeyRef& key) {
  const int slot = FindSlot(tree, parent, key);
  if (slot < 0 || CompareWithEntry(tree, parent, static_cast<uint32_t>(slot), key) != 0) {
    return ReportIndexDamage(log);
  }
  return slot;
}

int RemoveEntry(LogFile* log, uint32_t tree, uint32_t page, uint32_t entry, uint32_t depth) {
  if (depth > kMaxTreeDepth) return ReportIndexDamage(log);
  const PinnedPage node = FetchSound(log, tree, page);
  if (!node) return -1;
  unsigned char* d = node.data();
  const uint32_t count = NodeCount(d);
  if (entry >= count) return ReportIndexDamage(log);
  const KeyRef removed = EntryKeyRef(tree, d, entry);
  ShiftEntries(tree, d, entry + 1, count, -1);
  SetNodeCount(d, count - 1);
  if (node.Changed() != 0) return -1;
  const uint32_t parent = NodeParent(d);
  if (count - 1 > 0) {
    if (parent == 0 || entry != 0) return 0;
    // The node's first key changed: so does its separator, and upward while it is a first one.
    const KeyRef first = EntryKeyRef(tree, d, 0);
    uint32_t above = parent;
    for (uint32_t level = 0; above != 0; ++level) {
      if (level > kMaxTreeDepth) return ReportIndexDamage(log);
      const PinnedPage upper = FetchSound(log, tree, above);
      if (!upper) return -1;
      const int slot = FindSeparator(log, tree, upper.data(), removed);
      if (slot < 0) return -1;
      SetEntry(tree, upper.data(), static_cast<uint32_t>(slot), first,
               EntryValue(upper.data(), static_cast<uint32_t>(slot)));
      if (upper.Changed() != 0) return -1;
      if (slot != 0) break;
      above = NodeParent(upper.data());
    }
    return 0;
  }
  // The node is empty: out of its sibling chain, onto the tree's free pages, out of its parent.
  const uint32_t prev = NodePrev(d);
  const uint32_t next = NodeNext(d);
  for (auto [neighbour, offset, link] : {std::tuple{prev, 0u, next}, std::tuple{next, 4u, prev}}) {
    if (neighbour == 0) continue;
    const PinnedPage other = FetchSound(log, tree, neighbour);
    if (!other) return -1;
    Store32(other.data() + offset, link);
    if (other.Changed() != 0) return -1;
  }
  TreeDescriptor& descriptor = Tree(log, tree);
  if (prev == 0 && parent == 0) descriptor.root = next;
  Store32(d, descriptor.freePages);
  descriptor.freePages = page;
  if (node.Changed() != 0 || WriteHeader(log) != 0) return -1;
  if (parent == 0) return 0;
  int slot = 0;
  {
    const PinnedPage upper = FetchSound(log, tree, parent);
    if (!upper) return -1;
    slot = FindSeparator(log, tree, upper.data(), removed);
    if (slot < 0) return -1;
  }
  return RemoveEntry(log, tree, parent, static_cast<uint32_t>(slot), depth + 1);
}

}  // namespace

int InsertKey(LogFile* log, IndexKey* key) {
  if (!HasIndex(log) || key->tree >= kIndexTreeCount) return -1;
  const uint32_t tree = key->tree;
  // Nodes are checked only when read from the file, so no change may make one unsound.
  if (IsTextTree(tree) && (key->key < 1 || key->key > kMaxKeyText)) {
    ReportMessage(MSG_PAGE_ZERO, SEVERITY_DEBUG);
    return -1;
  }
  TreeDescriptor& descriptor = Tree(log, tree);
  if (descriptor.root == 0) {
    const PinnedPage root = NewNodePage(log, tree);
    if (!root) return -1;
    InitNode(root.data(), tree, true);
    descriptor.root = root.page();
    if (WriteHeader(log) != 0) {
      ReportMessage(MSG_INDEX_DAMAGED, SEVERITY_ERROR);
      return -1;
    }
    if (root.Changed() != 0) return -1;
  }
  const KeyRef ref = KeyOf(*key);
  // The chain's note and its last slot come from memory while the tree is searched.
  const uint64_t chain = ChainKey(tree, ref);
  log->index->chainTails.Prefetch(chain);
  uint32_t page = 0;
  {
    // Only the leaf's number is kept: the insert fetches it again, and from there up.
    const PinnedPage leaf = DescendToLeaf(log, tree, ref);
    if (!leaf) return -1;
    PrefetchChainEnd(log, chain);
    page = leaf.page();
  }
  key->result = 0;
  return InsertIntoNode(log, tree, page, ref, key->value, &key->result, 0);
}

int DeleteKey(LogFile* log, const IndexKey* key) {
  if (!HasIndex(log) || key->tree >= kIndexTreeCount) return -1;
  const uint32_t tree = key->tree;
  if (Tree(log, tree).root == 0) return 0;
  const KeyRef ref = KeyOf(*key);
  const PinnedPage leaf = DescendToLeaf(log, tree, ref);
  if (!leaf) return -1;
  const int slot = FindSlot(tree, leaf.data(), ref);
  if (slot < 0 || CompareWithEntry(tree, leaf.data(), static_cast<uint32_t>(slot), ref) != 0) return 0;
  const int32_t value = EntryValue(leaf.data(), static_cast<uint32_t>(slot));
  if (IsSlotReference(value)) return RemoveRowFromChain(log, value, key->value);
  // A single-row key goes only with its own row: another record's key stays.
  if (value != key->value) return 0;
  return RemoveEntry(log, tree, leaf.page(), static_cast<uint32_t>(slot), 0);
}

}  // namespace zelb
