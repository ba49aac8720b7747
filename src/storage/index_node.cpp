// Entry layout, key order and safe descent over the index's node pages.
#include "storage/index_node.h"

#include <algorithm>

#include "storage/log_file.h"

namespace zelb {
namespace {

int CompareText(const unsigned char* a, uint32_t aLength, const unsigned char* b,
                uint32_t bLength) {
  const uint32_t common = std::min(aLength, bLength);
  for (uint32_t i = 0; i < common; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  // "AB" against "ABC": both common bytes are equal and aLength 2 is below 3, so the result is 1
  // and "AB" sorts after "ABC".
  if (aLength == bLength) return 0;
  return aLength > bLength ? -1 : 1;  // a text sorts after all of its extensions
}

}  // namespace

KeyRef KeyOf(const IndexKey& key) {
  KeyRef ref;
  ref.key = key.key;
  // In a text key the key field holds the text's length. Only that many bytes are copied, capped
  // at kMaxKeyText. A key of another kind carries no text.
  if (key.kind == INDEX_KEY_TEXT && key.text != nullptr) {
    std::memcpy(ref.text, key.text, std::min<uint32_t>(key.key, kMaxKeyText));
  }
  return ref;
}

KeyRef EntryKeyRef(uint32_t tree, const unsigned char* d, uint32_t i) {
  KeyRef ref;
  ref.key = EntryKey(d, i);
  // All 8 bytes of the entry's text are copied, padding included; the length lives in ref.key.
  if (IsTextTree(tree)) std::memcpy(ref.text, EntryText(d, i), 8);
  return ref;
}

void SetEntry(uint32_t tree, unsigned char* d, uint32_t i, const KeyRef& key, int32_t value) {
  Store32(d + kEntriesOffset + 8 * i, key.key);
  SetEntryValue(d, i, value);
  if (IsTextTree(tree)) {
    unsigned char* text = d + kTextsOffset + 8 * i;
    // The 8 bytes are zeroed first so that a shorter key leaves none of the old key's bytes behind
    // it.
    std::memset(text, 0, 8);
    std::memcpy(text, key.text, std::min<uint32_t>(key.key, kMaxKeyText));
  }
}

// Moves entries from..count-1 by shift: a positive shift opens a gap, a negative one closes it. In
// text trees the parallel text area moves too, keeping each key beside its text. memmove is used
// because the source and target ranges overlap.
void ShiftEntries(uint32_t tree, unsigned char* d, uint32_t from, uint32_t count, int shift) {
  if (from >= count) return;
  const uint32_t n = count - from;
  const uint32_t to = static_cast<uint32_t>(static_cast<int>(from) + shift);
  std::memmove(d + kEntriesOffset + 8 * to, d + kEntriesOffset + 8 * from, 8 * n);
  if (IsTextTree(tree)) std::memmove(d + kTextsOffset + 8 * to, d + kTextsOffset + 8 * from, 8 * n);
}

int CompareKeys(uint32_t tree, const KeyRef& a, const KeyRef& b) {
  if (IsTextTree(tree)) return CompareText(a.text, a.key, b.text, b.key);
  if (a.key == b.key) return 0;
  return a.key < b.key ? -1 : 1;
}

int CompareWithEntry(uint32_t tree, const unsigned char* d, uint32_t i, const KeyRef& key) {
  if (IsTextTree(tree)) {
    // The stored length is capped at kMaxKeyText so that the compare never reads beyond the
    // entry's 8 text bytes.
    const uint32_t length = std::min<uint32_t>(EntryKey(d, i), kMaxKeyText);
    return CompareText(key.text, key.key, EntryText(d, i), length);
  }
  const uint32_t entry = EntryKey(d, i);
  if (key.key == entry) return 0;
  return key.key < entry ? -1 : 1;
}

// Returns the last entry whose key is not above the key, or -1 when the node is empty or the key
// comes before entry 0. With entries 10, 20, 30 and key 25, entry 1 (20) gives 1 and low becomes
// 2. Entry 2 (30) gives -1 and high becomes 1, so 1 is returned.
int FindSlot(uint32_t tree, const unsigned char* d, const KeyRef& key) {
  const uint32_t count = NodeCount(d);
  // The search's probes depend on each other: asking for every line of the entries at once
  // spares a page that is not in the processor's cache one wait per probe.
  for (uint32_t at = kEntriesOffset; at < kEntriesOffset + 8 * count; at += 64) __builtin_prefetch(d + at);
  if (count == 0 || CompareWithEntry(tree, d, 0, key) < 0) return -1;
  int low = 0;
  int high = static_cast<int>(count) - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const int order = CompareWithEntry(tree, d, static_cast<uint32_t>(middle), key);
    if (order == 0) return middle;
    if (order < 0) high = middle - 1;
    else low = middle + 1;
  }
  return high;
}

bool NodeIsSound(uint32_t tree, const unsigned char* d, uint32_t pages) {
  // A node passes only with this tree's leaf flag or the internal flag and the tree's own capacity
  // byte. Its count must stay below capacity. Its links and child pages must lie below the page
  // count. Page 0 is the header, so a child or slot page of 0 fails.
  const uint8_t flags = NodeFlags(d);
  if (flags != LeafFlags(tree) && flags != NODE_INTERNAL) return false;
  if (d[kNodeCapacityOffset] != TreeCapacity(tree) || NodeCount(d) >= TreeCapacity(tree)) return false;
  if (NodeNext(d) >= pages || NodePrev(d) >= pages || NodeParent(d) >= pages) return false;
  const uint32_t count = NodeCount(d);
  for (uint32_t i = 0; i < count; ++i) {
    if (IsTextTree(tree) && (EntryKey(d, i) < 1 || EntryKey(d, i) > kMaxKeyText)) return false;
    if (flags == NODE_INTERNAL) {
      const auto child = static_cast<uint32_t>(EntryValue(d, i));
      if (child == 0 || child >= pages) return false;
    } else if (IsSlotReference(EntryValue(d, i))) {
      const int32_t reference = EntryValue(d, i);
      if (ReferenceSlot(reference) == 0 || ReferencePage(reference) == 0 ||
          ReferencePage(reference) >= pages) {
        return false;
      }
    }
  }
  return true;
}

PinnedPage FetchSlotPage(LogFile* log, int32_t reference) {
  const uint32_t page = ReferencePage(reference);
  const uint32_t slot = ReferenceSlot(reference);
  // A slot reference is refused when bit 30 is set, when slot or page is 0, or when the page lies
  // past the file. The page's slot 0 and the named slot must both be in use.
  if (!IsSlotReference(reference) || (static_cast<uint32_t>(reference) & 0x40000000) != 0 ||
      slot == 0 || page == 0 || page >= IndexPages(log)) {
    ReportIndexDamage(log);
    return {};
  }
  PinnedPage slots = FetchPage(log, page);
  if (slots && (!SlotInUse(slots.data(), 0) || !SlotInUse(slots.data(), slot))) {
    slots.Unpin();
    ReportIndexDamage(log);
  }
  return slots;
}

namespace {

// Fetches a node and checks it, including that it names `parent` as its parent.
PinnedPage FetchNode(LogFile* log, uint32_t tree, uint32_t page, uint32_t parent) {
  PinnedPage node = FetchPage(log, page);
  if (node && (!PageIsSoundNode(log, tree, node) || NodeParent(node.data()) != parent)) {
    node.Unpin();
    ReportIndexDamage(log);
  }
  return node;
}

// Walks from the root, checking that each node names the page it came from as its parent (0 for
// the root). When no key is given it follows the first child; a key below every entry also goes to
// the first child. The depth limit stops a loop of pages.
PinnedPage Descend(LogFile* log, uint32_t tree, const KeyRef* key) {
  uint32_t page = log->index->header.trees[tree].root;
  uint32_t parent = 0;
  for (uint32_t depth = 0; depth < kMaxTreeDepth; ++depth) {
    PinnedPage node = FetchNode(log, tree, page, parent);
    if (!node) return {};
    if (IsLeaf(node.data())) return node;
    if (NodeCount(node.data()) == 0) break;
    int slot = key == nullptr ? 0 : FindSlot(tree, node.data(), *key);
    if (slot < 0) slot = 0;
    parent = page;
    page = static_cast<uint32_t>(EntryValue(node.data(), static_cast<uint32_t>(slot)));
  }
  ReportIndexDamage(log);  // deeper than any tree of 24-bit pages, or an empty inner node
  return {};
}

}  // namespace

PinnedPage DescendToLeaf(LogFile* log, uint32_t tree, const KeyRef& key) {
  return Descend(log, tree, &key);
}

PinnedPage LeftmostLeaf(LogFile* log, uint32_t tree, bool* failed) {
  *failed = false;
  // An empty tree returns nothing with *failed false, so the caller can tell emptiness from
  // damage.
  if (log->index->header.trees[tree].root == 0) return {};
  PinnedPage leaf = Descend(log, tree, nullptr);
  *failed = !leaf;
  return leaf;
}

}  // namespace zelb
