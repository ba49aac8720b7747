// Deriving a compacted log's index: the old trees' leaves are read in key order,
// their rows mapped, and the new file's pages laid out in memory (per tree: row-list pages,
// leaves, then each level above) and written front to back.
#include "storage/index_derivation.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "diag/messages.h"
#include "platform/memory.h"
#include "storage/index_io.h"
#include "storage/index_node.h"
#include "storage/log_rewrite.h"
#include "storage/storage_options.h"
#include "text/callsign_key.h"
#include "text/convert.h"

namespace zelb {
namespace {

constexpr uint32_t kHeaderVersion = 4;  // as a build writes it
constexpr uint32_t kChunkBytes = 1u << 20;  // a read or a write of the files
// A chain slot holds three rows and the link to the next slot; the last slot holds four.
constexpr uint32_t kRowsPerLinkedSlot = 3;
constexpr uint32_t kRowsInLastSlot = 4;

struct KeyRows {
  KeyRef key;
  uint32_t first = 0;  // in Derivation::rows
  uint32_t count = 0;
};

// Where each old row goes, small enough to stay in the processor's cache while the chains are
// read (a table of new rows is not): a bit per dropped row, and the dropped rows before each
// word of bits.
class RowMap {
 public:
  // -1 after message 1.
  int Make(const std::vector<uint32_t>& droppedRows, uint32_t rows) {
    rows_ = rows;
    const size_t words = (static_cast<size_t>(rows) + 63) / 64;
    if (!ResizeBuffer(&dropped_, words) || !ResizeBuffer(&before_, words)) {
      ReportMessage(MSG_NO_MEMORY, SEVERITY_ERROR, words * (sizeof(uint64_t) + sizeof(uint32_t)));
      return -1;
    }
    for (uint32_t row : droppedRows) {
      if (row < rows) dropped_[row / 64] |= uint64_t{1} << (row % 64);
    }
    uint32_t count = 0;
    for (size_t w = 0; w < words; ++w) {
      before_[w] = count;
      count += static_cast<uint32_t>(std::popcount(dropped_[w]));
    }
    return 0;
  }
  bool Holds(int32_t row) const { return row >= 0 && static_cast<uint32_t>(row) < rows_; }
  // REQUIRES: Holds(row). -1 for a dropped row.
  int32_t NewRow(int32_t row) const {
    const auto r = static_cast<uint32_t>(row);
    const uint64_t word = dropped_[r / 64];
    const uint64_t bit = uint64_t{1} << (r % 64);
    if ((word & bit) != 0) return -1;
    return static_cast<int32_t>(r - before_[r / 64] - static_cast<uint32_t>(std::popcount(word & (bit - 1))));
  }

 private:
  uint32_t rows_ = 0;
  std::vector<uint64_t> dropped_;
  std::vector<uint32_t> before_;
};

struct Derivation {
  LogFile* log = nullptr;
  RowMap rowMap;
  std::vector<int32_t> rows;    // every key's rows, ascending, key after key
  std::vector<KeyRows> keys[kIndexTreeCount];
  std::vector<unsigned char> old;    // the old file
  uint32_t oldPages = 0;
  std::vector<unsigned char> image;  // the new file, page 0 first
  IndexHeader header;
};

unsigned char* Page(Derivation* d, uint32_t page) { return d->image.data() + static_cast<size_t>(page) * kIndexPageBytes; }

uint32_t PageCount(const Derivation& d) { return static_cast<uint32_t>(d.image.size() / kIndexPageBytes); }

// Appends a zeroed page; -1 after message 1 or when no 24-bit reference is left.
int AddPage(Derivation* d, uint32_t* page) {
  *page = PageCount(*d);
  if (*page >= kPageNumberMask) return ReportIndexDamage(d->log);
  if (!ResizeBuffer(&d->image, d->image.size() + kIndexPageBytes)) {
    ReportMessage(MSG_NO_MEMORY, SEVERITY_ERROR, d->image.size() + kIndexPageBytes);
    return -1;
  }
  return 0;
}

// ---- Reading the old trees -------------------------------------------------------------
// From a copy of the whole old file, read in one go: a walk through the buffer pool copies a
// page for nearly every slot of the chains. Every page is checked as the pool's walks check it.

const unsigned char* OldPage(const Derivation& d, uint32_t page) {
  return d.old.data() + static_cast<size_t>(page) * kIndexPageBytes;
}

// Reads the old file whole; -1 after message 1 or 4 (or 9004 when it is shorter than its pages).
int ReadOldIndex(Derivation* d) {
  IndexState* state = d->log->index;
  d->oldPages = IndexPages(d->log);
  const size_t bytes = static_cast<size_t>(d->oldPages) * kIndexPageBytes;
  if (!ResizeBuffer(&d->old, bytes)) {
    ReportMessage(MSG_NO_MEMORY, SEVERITY_ERROR, bytes);
    return -1;
  }
  for (size_t at = 0; at < bytes; at += kChunkBytes) {
    const auto n = static_cast<uint32_t>(std::min<size_t>(kChunkBytes, bytes - at));
    const int64_t got = ReadIndexBytesAt(state, at, d->old.data() + at, n);
    if (got < 0) return -1;
    if (got != n) return ReportIndexDamage(d->log);
  }
  return 0;
}

int MapRow(Derivation* d, int32_t row) {
  if (!d->rowMap.Holds(row)) return ReportIndexDamage(d->log);
  const int32_t newRow = d->rowMap.NewRow(row);
  if (newRow >= 0) d->rows.push_back(newRow);
  return 0;
}

// The rows of a slot chain; a chain longer than the file has slots is a loop.
int MapChain(Derivation* d, int32_t reference) {
  const uint64_t bound = static_cast<uint64_t>(d->oldPages) * kSlotsPerPage;
  for (uint64_t steps = 0;; ++steps) {
    const uint32_t page = ReferencePage(reference);
    const uint32_t slot = ReferenceSlot(reference);
    if (steps > bound || (static_cast<uint32_t>(reference) & 0x40000000) != 0 || page == 0 ||
        page >= d->oldPages || slot == 0) {
      return ReportIndexDamage(d->log);
    }
    const unsigned char* p = OldPage(*d, page);
    if (!SlotInUse(p, 0) || !SlotInUse(p, slot)) return ReportIndexDamage(d->log);
    for (uint32_t i = 0; i < 4; ++i) {
      const int32_t row = SlotValue(p, slot, i);
      if (row == kEmptyRow || IsSlotReference(row)) continue;
      if (MapRow(d, row) != 0) return -1;
    }
    reference = SlotValue(p, slot, 3);
    if (!IsSlotReference(reference)) return 0;
  }
}

// The mapped rows of one leaf value; a key left without rows is dropped, like its last delete.
int CollectKey(Derivation* d, uint32_t tree, const KeyRef& key, int32_t value) {
  const auto first = static_cast<uint32_t>(d->rows.size());
  if ((IsSlotReference(value) ? MapChain(d, value) : MapRow(d, value)) != 0) return -1;
  // Edits append to a chain in no particular order; a build adds rows ascending.
  const auto begin = d->rows.begin() + first;
  if (!std::is_sorted(begin, d->rows.end())) std::sort(begin, d->rows.end());
  d->rows.erase(std::unique(begin, d->rows.end()), d->rows.end());
  const auto count = static_cast<uint32_t>(d->rows.size()) - first;
  if (count > 0) d->keys[tree].push_back(KeyRows{key, first, count});
  return 0;
}

// The tree's first leaf, down the first entries from the root; 0 for an empty tree, -1 after
// message 9004.
int64_t FirstLeaf(Derivation* d, uint32_t tree) {
  uint32_t page = d->log->index->header.trees[tree].root;
  if (page == 0) return 0;
  uint32_t parent = 0;
  for (uint32_t depth = 0; depth < kMaxTreeDepth; ++depth) {
    if (page == 0 || page >= d->oldPages) break;
    const unsigned char* p = OldPage(*d, page);
    if (!NodeIsSound(tree, p, d->oldPages) || NodeParent(p) != parent) break;
    if (IsLeaf(p)) return page;
    if (NodeCount(p) == 0) break;
    parent = page;
    page = static_cast<uint32_t>(EntryValue(p, 0));
  }
  return ReportIndexDamage(d->log);
}

// Visits a tree's leaves from the first on, checking their chain as it goes.
template <typename Visit>
int WalkLeaves(Derivation* d, uint32_t tree, uint32_t first, Visit visit) {
  uint32_t previous = 0;
  uint32_t page = first;
  for (uint32_t steps = 0; page != 0; ++steps) {
    const unsigned char* p = OldPage(*d, page);
    if (steps > d->oldPages || !NodeIsSound(tree, p, d->oldPages) || !IsLeaf(p) || NodePrev(p) != previous) {
      return ReportIndexDamage(d->log);
    }
    if (visit(p) != 0) return -1;
    previous = page;
    page = NodeNext(p);
  }
  return 0;
}

// Reads a tree's leaves in key order, checking the order as it goes.
int CollectTree(Derivation* d, uint32_t tree) {
  const int64_t first = FirstLeaf(d, tree);
  if (first <= 0) return static_cast<int>(first);
  // Counted first, so that the keys are not copied over and over as they grow.
  size_t entries = 0;
  const int counted = WalkLeaves(d, tree, static_cast<uint32_t>(first), [&entries](const unsigned char* p) {
    entries += NodeCount(p);
    return 0;
  });
  if (counted != 0) return -1;
  d->keys[tree].reserve(entries);
  return WalkLeaves(d, tree, static_cast<uint32_t>(first), [d, tree](const unsigned char* p) {
    const uint32_t count = NodeCount(p);
    for (uint32_t i = 0; i < count; ++i) {
      const KeyRef key = EntryKeyRef(tree, p, i);
      const std::vector<KeyRows>& keys = d->keys[tree];
      if (!keys.empty() && CompareKeys(tree, keys.back().key, key) >= 0) return ReportIndexDamage(d->log);
      if (CollectKey(d, tree, key, EntryValue(p, i)) != 0) return -1;
    }
    return 0;
  });
}

// The call a packed key was made from, in capitals; its length.
uint32_t UnpackedCall(uint32_t key, char* text) {
  constexpr char kClassFirst[] = {'J', '7', '8'};
  uint32_t n = 0;
  if (key >> 30 < 3) text[n++] = kClassFirst[key >> 30];
  for (uint32_t position = 0; position < 5; ++position) {
    const uint32_t value = key >> (24 - 6 * position) & 0x3F;
    if (value == 0x3F) break;
    text[n++] = static_cast<char>(value < 10 ? '0' + value : 'A' + value - 10);
  }
  text[n] = '\0';
  return n;
}

// The suffix tree as a build makes it: a call of five or more characters is kept under its
// last two (of five) or the three after its third, with the first row of the call.
void CollectSuffixes(Derivation* d) {
  std::vector<std::pair<uint32_t, int32_t>> suffixes;
  for (uint32_t tree : {TREE_CALL_KEYS, TREE_CALL_TEXTS}) {
    for (const KeyRows& key : d->keys[tree]) {
      char call[kMaxKeyText + 1] = {};
      uint32_t length = 0;
      if (IsTextTree(tree)) {
        length = std::min(key.key.key, kMaxKeyText);
        std::memcpy(call, key.key.text, length);
      } else {
        length = UnpackedCall(key.key.key, call);
      }
      if (length < 5) continue;
      char suffix[4] = {};
      std::memcpy(suffix, call + (length == 5 ? 2 : 3), length == 5 ? 2 : 3);
      CallSignKey packed = 0;
      if (MakeCallSignKey(suffix, &packed, KEY_NORMAL) != 0) continue;  // never asked for
      suffixes.emplace_back(packed, d->rows[key.first]);
    }
  }
  std::sort(suffixes.begin(), suffixes.end());
  for (size_t i = 0; i < suffixes.size();) {
    KeyRows key;
    key.key.key = suffixes[i].first;
    key.first = static_cast<uint32_t>(d->rows.size());
    for (; i < suffixes.size() && suffixes[i].first == key.key.key; ++i) d->rows.push_back(suffixes[i].second);
    key.count = static_cast<uint32_t>(d->rows.size()) - key.first;
    d->keys[TREE_SUFFIX_KEYS].push_back(key);
  }
}

int CollectKeys(Derivation* d) {
  if (ReadOldIndex(d) != 0) return -1;
  try {
    d->rows.reserve(d->log->recordCount);  // a sound index holds each row once
    if (CollectTree(d, TREE_CALL_KEYS) != 0 || CollectTree(d, TREE_CALL_TEXTS) != 0) return -1;
    if (GetStorageOptions().suffixKeys) CollectSuffixes(d);
  } catch (const std::bad_alloc&) {
    ReportMessage(MSG_NO_MEMORY, SEVERITY_ERROR, d->rows.size() * sizeof(int32_t));
    return -1;
  }
  return 0;
}

// ---- Laying out the new file -----------------------------------------------------------

// Links pages [first, first + count) of a list or a level both ways, in order.
void LinkInOrder(Derivation* d, uint32_t first, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    SetNodePrev(Page(d, first + i), i == 0 ? 0 : first + i - 1);
    SetNodeNext(Page(d, first + i), i + 1 == count ? 0 : first + i + 1);
  }
}

// The slot chains of the tree's keys of several rows, in row-list pages taken slot by slot;
// each such key's leaf value becomes its chain's first slot, a single row's the row itself.
int LayOutChains(Derivation* d, uint32_t tree, std::vector<int32_t>* values) {
  const std::vector<KeyRows>& keys = d->keys[tree];
  values->assign(keys.size(), 0);
  uint32_t firstPage = 0;
  uint32_t page = 0;
  uint32_t slot = kSlotsPerPage;  // no page yet
  auto takeSlot = [&]() -> int {
    if (slot == kSlotsPerPage) {
      if (AddPage(d, &page) != 0) return -1;
      if (firstPage == 0) firstPage = page;
      slot = 1;
    }
    unsigned char* p = Page(d, page);
    p[kSlotBitmapOffset] |= 0x80;  // slot 0, the page's own header
    p[kSlotBitmapOffset + slot / 8] = static_cast<unsigned char>(p[kSlotBitmapOffset + slot / 8] | 0x80u >> (slot % 8));
    for (uint32_t i = 0; i < 4; ++i) SetSlotValue(p, slot, i, kEmptyRow);
    return 0;
  };
  for (size_t k = 0; k < keys.size(); ++k) {
    const int32_t* rows = d->rows.data() + keys[k].first;
    uint32_t left = keys[k].count;
    if (left == 1) {
      (*values)[k] = rows[0];
      continue;
    }
    if (takeSlot() != 0) return -1;
    (*values)[k] = MakeReference(page, slot);
    for (;;) {
      const uint32_t here = left <= kRowsInLastSlot ? left : kRowsPerLinkedSlot;
      for (uint32_t i = 0; i < here; ++i) SetSlotValue(Page(d, page), slot, i, rows[i]);
      rows += here;
      left -= here;
      if (left == 0) break;
      const uint32_t linkPage = page;
      const uint32_t linkSlot = slot;
      ++slot;
      if (takeSlot() != 0) return -1;
      SetSlotValue(Page(d, linkPage), linkSlot, 3, MakeReference(page, slot));
    }
    ++slot;
  }
  if (firstPage == 0) return 0;
  // Every page but the last is full; the last is full too when its last slot was taken.
  TreeDescriptor& descriptor = d->header.trees[tree];
  const uint32_t fullCount = page - firstPage + (slot == kSlotsPerPage ? 1 : 0);
  if (fullCount > 0) {
    LinkInOrder(d, firstPage, fullCount);
    descriptor.fullRowPages = firstPage;
  }
  if (slot != kSlotsPerPage) {
    LinkInOrder(d, page, 1);
    descriptor.openRowPages = page;
  }
  return 0;
}

// The tree's nodes bottom-up: leaves holding one entry less than their capacity (a node is
// never full), then each level above over the first keys of the level below, to the root.
int LayOutTree(Derivation* d, uint32_t tree) {
  const std::vector<KeyRows>& keys = d->keys[tree];
  if (keys.empty()) return 0;
  std::vector<int32_t> leafValues;
  if (LayOutChains(d, tree, &leafValues) != 0) return -1;
  const uint32_t perNode = TreeCapacity(tree) - 1;
  // The level being made: its entries (the first key of each node below, and that node).
  std::vector<std::pair<KeyRef, int32_t>> entries(keys.size());
  for (size_t k = 0; k < keys.size(); ++k) entries[k] = {keys[k].key, leafValues[k]};
  bool leaf = true;
  for (;;) {
    const auto nodes = static_cast<uint32_t>((entries.size() + perNode - 1) / perNode);
    const uint32_t firstNode = PageCount(*d);
    std::vector<std::pair<KeyRef, int32_t>> above(nodes);
    for (uint32_t n = 0; n < nodes; ++n) {
      uint32_t page = 0;
      if (AddPage(d, &page) != 0) return -1;
      unsigned char* p = Page(d, page);
      InitNode(p, tree, leaf);
      const size_t from = static_cast<size_t>(n) * perNode;
      const auto count = static_cast<uint32_t>(std::min<size_t>(perNode, entries.size() - from));
      for (uint32_t i = 0; i < count; ++i) {
        SetEntry(tree, p, i, entries[from + i].first, entries[from + i].second);
        if (!leaf) SetNodeParent(Page(d, static_cast<uint32_t>(entries[from + i].second)), page);
      }
      SetNodeCount(p, count);
      above[n] = {entries[from].first, static_cast<int32_t>(page)};
    }
    LinkInOrder(d, firstNode, nodes);
    if (nodes == 1) {
      d->header.trees[tree].root = firstNode;
      return 0;
    }
    entries = std::move(above);
    leaf = false;
  }
}

int LayOutFile(Derivation* d, PlatformFile* compacted) {
  d->header = IndexHeader{};
  std::memcpy(d->header.magic, kIndexMagic, sizeof kIndexMagic);
  d->header.version = kHeaderVersion;
  uint32_t headerPage = 0;
  if (AddPage(d, &headerPage) != 0) return -1;
  try {
    for (uint32_t tree = 0; tree < kIndexTreeCount; ++tree) {
      if (LayOutTree(d, tree) != 0) return -1;
    }
  } catch (const std::bad_alloc&) {
    ReportMessage(MSG_NO_MEMORY, SEVERITY_ERROR, d->image.size());
    return -1;
  }
  d->header.nextPage = PageCount(*d);
  // A stamp that cannot be read stays 0, which no log matches: the open then builds anew.
  uint64_t size = 0;
  uint64_t time = 0;
  if (!FileSize(compacted, &size) || !FileLastWriteTime(compacted, &time)) size = time = 0;
  d->header.logSize = static_cast<uint32_t>(size);
  d->header.logWriteTime = time;
  EncodeIndexHeader(d->header, Page(d, 0));
  return 0;
}

int WriteImage(const Derivation& d, PlatformFile* file, const std::u16string& path) {
  for (size_t at = 0; at < d.image.size(); at += kChunkBytes) {
    const auto n = static_cast<uint32_t>(std::min<size_t>(kChunkBytes, d.image.size() - at));
    if (WriteToRewriteFile(file, path, d.image.data() + at, n) != 0) return -1;
  }
  return 0;
}

}  // namespace

std::u16string DerivedIndexPath(const std::u16string& indexPath) {
  // Beside the file itself, an index reached through a symbolic link included: the rename
  // stays within one file system.
  return HiddenSiblingPath(ResolvedPath(indexPath), u".shift");
}

PlatformFile* DeriveCompactedIndex(LogFile* log, const std::vector<uint32_t>& droppedRows,
                                   PlatformFile* compacted, std::u16string* path) {
  path->clear();
  if (!HasIndex(log)) return nullptr;
  Derivation d;
  d.log = log;
  if (d.rowMap.Make(droppedRows, log->recordCount) != 0) return nullptr;
  if (CollectKeys(&d) != 0) return nullptr;
  std::vector<unsigned char>().swap(d.old);  // what was read is in d.keys and d.rows now
  if (LayOutFile(&d, compacted) != 0) return nullptr;
  const std::u16string target = DerivedIndexPath(log->index->path);
  if (PathExists(target)) DeletePath(target);
  PlatformFile* file = FileOpen(target, ACCESS_READ_WRITE, SHARE_READ, FileDisposition::CreateNew);
  if (file == nullptr) {
    const WinError error = GetLastError();
    ReportMessageWithReason(MSG_OPEN_FAILED, SEVERITY_ERROR, error, target, error);
    return nullptr;
  }
  if (WriteImage(d, file, target) != 0) {
    DiscardRewriteFile(file, target);
    return nullptr;
  }
  FileStartWriteback(file);  // on the disk's way while the log is synced
  *path = target;
  return file;
}

int InstallDerivedIndex(LogFile* log, PlatformFile* derived, const std::u16string& path) {
  // Synced first, as the log was: a power cut must not leave pages the disk never received
  // under a header that matches the log.
  if (!FileSyncData(derived) || !FileReplacePath(derived, ReplaceExtensionOf(log->path, u"ZBI"))) {
    // The old index stays, stamped for the old log: the build below replaces it.
    DiscardRewriteFile(derived, path);
    return OpenIndex(log, INDEX_CREATE);
  }
  FileClose(derived);
  return OpenIndex(log, INDEX_OPEN);
}

}  // namespace zelb
