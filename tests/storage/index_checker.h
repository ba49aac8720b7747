// Reads an index file byte by byte, independently of the index code, checks every structural
// rule of its trees and lists, and returns what the trees hold.
#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zelb::test {

// Filled while the file is walked; when a check fails, error names the first broken rule and the
// other fields keep only what had been gathered up to that point.
struct IndexContents {
  std::string error;                                     // empty when the file is sound
  // Indexed by tree number so the walk can write keys[tree]; slot 1 stays empty because tree 1 is
  // the text tree, whose entries go to texts.
  std::map<uint32_t, std::vector<int32_t>> keys[3];      // trees 0 and 2 (rows, chain order)
  std::map<std::string, std::vector<int32_t>> texts;     // tree 1
  std::vector<std::string> textOrder;                     // tree 1's keys as the leaves hold them
  uint32_t pages = 0;
  uint32_t roots[3] = {};
  uint32_t freePages[3] = {};
};

namespace checker {

// Little-endian read; going through unsigned char keeps bytes of 0x80 and above from
// sign-extending. Bytes 01 02 00 00 give 0x201 = 513.
inline uint32_t U32(const std::string& f, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(f[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(f[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(f[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(f[at + 3])) << 24;
}
inline uint8_t U8(const std::string& f, size_t at) { return static_cast<uint8_t>(f[at]); }

// Text order: bytewise, a text after all of its extensions.
inline int TextOrder(const std::string& a, const std::string& b) {
  // "ABC" against "AB": the two common bytes match and a is longer, so the result is -1 and "ABC"
  // orders before "AB".
  const size_t common = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < common; ++i) {
    if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() > b.size() ? -1 : 1;
}

}  // namespace checker

inline IndexContents CheckIndexFile(const std::string& f) {
  using checker::U32;
  using checker::U8;
  IndexContents out;
  // Records only the first failure and returns a copy of out, so every check can end the walk with
  // a single return.
  auto fail = [&out](const std::string& what) {
    if (out.error.empty()) out.error = what;
    return out;
  };
  // Pages are 1024 bytes. Page 0 holds the magic at 0, the version at 16, the page count in the
  // low 24 bits of offset 20, and three 16-byte tree descriptors from 28 to 76; the rest of page 0
  // must be zero.
  if (f.size() < 1024 || f.compare(0, 8, "ZELBBKIX") != 0) return fail("header");
  out.pages = U32(f, 20) & 0xFFFFFF;
  if (U32(f, 16) != 4) return fail("version");
  if (f.size() != static_cast<size_t>(out.pages) * 1024) return fail("file size");
  for (size_t i = 76; i < 1024; ++i) {
    if (f[i] != 0) return fail("page 0 tail");
  }
  // Each page may be claimed once: 99 marks the header, 10+tree a row-list page, 20+tree a free
  // page and tree a node. A second claim fails, and so does any page left unclaimed at the end.
  std::vector<int> owner(out.pages, -1);  // which tree (and what) owns each page
  owner[0] = 99;
  auto claim = [&](uint32_t page, int who) {
    if (page == 0 || page >= out.pages || owner[page] != -1) return false;
    owner[page] = who;
    return true;
  };
  auto page = [](uint32_t p) { return static_cast<size_t>(p) * 1024; };
  std::set<uint64_t> usedSlots;
  for (uint32_t tree = 0; tree < 3; ++tree) {
    const size_t d = 28 + 16 * tree;
    // Each descriptor holds, in order, the root, the free-list head, the full row-list head and
    // the open row-list head.
    const uint32_t root = U32(f, d), freeList = U32(f, d + 4), full = U32(f, d + 8), open = U32(f, d + 12);
    out.roots[tree] = root;
    out.freePages[tree] = freeList;
    const bool text = tree == 1;
    // Entries are 8 bytes from offset 16, so 16 + 126*8 fills a numeric node exactly; a text node
    // also stores up to 7 text bytes per entry from 520, and 520 + 63*8 = 1024.
    const uint32_t capacity = text ? 63 : 126;
    const uint8_t leafFlag = text ? 0x20 : 0x40;
    // Row-list lists: doubly linked, open pages not full, full pages full.
    std::set<uint32_t> rowPages;
    // A row-list page is 64 slots of 16 bytes; slot 0 holds the next link, the prev link and the
    // 8-byte bitmap, which is why its own bit must be set. The page is full when all 64 bits are
    // set.
    for (int list = 0; list < 2; ++list) {
      uint32_t prev = 0;
      for (uint32_t p = list == 0 ? open : full; p != 0; p = U32(f, page(p))) {
        if (!claim(p, 10 + static_cast<int>(tree))) return fail("row-list page reused or out of range");
        if (U32(f, page(p) + 4) != prev) return fail("row-list prev link");
        if (U8(f, page(p) + 8) < 0x80) return fail("row-list slot 0");
        bool isFull = true;
        for (int b = 0; b < 8; ++b) isFull = isFull && U8(f, page(p) + 8 + b) == 0xFF;
        if (isFull != (list == 1)) return fail("row-list page in the wrong list");
        rowPages.insert(p);
        prev = p;
      }
    }
    for (uint32_t p = freeList; p != 0; p = U32(f, page(p))) {
      if (!claim(p, 20 + static_cast<int>(tree))) return fail("free page reused or out of range");
    }
    if (root == 0) continue;
    // Level by level from the root; each level's sibling chain is exactly its nodes in order.
    std::vector<uint32_t> level{root};
    std::vector<uint32_t> parents{0};
    bool haveLast = false;
    uint32_t lastKey = 0;
    std::string lastText;
    for (int depth = 0; !level.empty(); ++depth) {
      if (depth > 10) return fail("too deep");
      std::vector<uint32_t> next, nextParents;
      bool leafLevel = false;
      for (size_t i = 0; i < level.size(); ++i) {
        const uint32_t p = level[i];
        const size_t n = page(p);
        if (!claim(p, static_cast<int>(tree))) return fail("node page reused or out of range");
        const uint8_t flags = U8(f, n + 8);
        const bool leaf = flags == leafFlag;
        if (!leaf && flags != 0x01) return fail("node flags");
        if (i == 0) leafLevel = leaf;
        if (leaf != leafLevel) return fail("leaves at different depths");
        if (U8(f, n + 10) != capacity) return fail("capacity");
        const uint32_t count = U8(f, n + 11);
        // count must run from 1 to capacity-1, so a node never holds all capacity entries.
        if (count == 0 || count >= capacity) return fail("count");
        if (U32(f, n + 12) != parents[i]) return fail("parent link");
        // Sibling links run across the whole level, crossing from one parent's children to the
        // next.
        if (U32(f, n + 4) != (i == 0 ? 0 : level[i - 1])) return fail("prev link");
        if (U32(f, n) != (i + 1 == level.size() ? 0 : level[i + 1])) return fail("next link");
        for (uint32_t e = 0; e < count; ++e) {
          const uint32_t key = U32(f, n + 16 + 8 * e);
          const auto value = static_cast<int32_t>(U32(f, n + 20 + 8 * e));
          std::string keyText;
          if (text) {
            if (key < 1 || key > 7) return fail("text length");
            keyText = f.substr(n + 520 + 8 * e, key);
          }
          if (!leaf) {
            // Keys ascend within each node; the separator is the child's first key.
            if (e > 0) {
              const bool ascending = text ? checker::TextOrder(f.substr(n + 520 + 8 * (e - 1), U32(f, n + 16 + 8 * (e - 1))), keyText) < 0
                                          : U32(f, n + 16 + 8 * (e - 1)) < key;
              if (!ascending) return fail("separators not ascending");
            }
            const auto child = static_cast<uint32_t>(value);
            if (child == 0 || child >= out.pages) return fail("child page");
            const size_t c = page(child);
            if (U8(f, c + 11) == 0) return fail("empty child");
            // Each separator must equal its child's first key, for text keys both in length and in
            // bytes.
            if (U32(f, c + 16) != key || (text && f.substr(c + 520, key) != keyText)) return fail("separator differs from child's first key");
            next.push_back(child);
            nextParents.push_back(p);
            continue;
          }
          // Leaf keys ascend across the whole chain of leaves.
          if (haveLast && (text ? checker::TextOrder(lastText, keyText) >= 0 : lastKey >= key)) return fail("leaf keys not ascending");
          haveLast = true;
          lastKey = key;
          lastText = keyText;
          if (text) out.textOrder.push_back(keyText);
          std::vector<int32_t> rows;
          if (value >= 0) {
            // 0x7FFFFFFF is skipped as an empty value inside slots, but a leaf may not hold it as
            // its only row.
            if (value == 0x7FFFFFFF) return fail("empty single row");
            rows.push_back(value);
          } else {
            int32_t ref = value;
            for (int steps = 0;; ++steps) {
              // A negative value refers to a slot: the page is in the low 24 bits, the slot in
              // bits 24-29, and bit 30 must be clear. 0x83000005 gives page 5, slot 3.
              const uint32_t rp = static_cast<uint32_t>(ref) & 0xFFFFFF;
              const uint32_t slot = (static_cast<uint32_t>(ref) >> 24) & 0x3F;
              if ((static_cast<uint32_t>(ref) & 0x40000000) != 0 || slot == 0 || !rowPages.count(rp)) return fail("slot reference");
              // The bit for slot s is 0x80 >> (s % 8) in bitmap byte s / 8; slot 3 is mask 0x10 in
              // byte 8 of the page.
              if (!(U8(f, page(rp) + 8 + slot / 8) & (0x80 >> (slot % 8)))) return fail("slot not marked");
              // Keying by page<<8|slot catches both a slot shared by two chains and a chain that
              // loops back on itself.
              if (!usedSlots.insert(static_cast<uint64_t>(rp) << 8 | slot).second || steps > 100000) return fail("slot in two chains");
              int32_t values[4];
              for (int v = 0; v < 4; ++v) values[v] = static_cast<int32_t>(U32(f, page(rp) + 16 * slot + 4 * v));
              for (int v = 0; v < 3; ++v) {
                if (values[v] < 0) return fail("reference before the fourth value");
                if (values[v] != 0x7FFFFFFF) rows.push_back(values[v]);
              }
              // The first three values must be rows or empty; a fourth value that is not negative
              // ends the chain, while a negative one points to the next slot.
              if (values[3] >= 0) {
                if (values[3] != 0x7FFFFFFF) rows.push_back(values[3]);
                break;
              }
              ref = values[3];
            }
          }
          // A key whose chain holds only empty values is left out, so it compares equal to a build
          // in which that key never appeared.
          if (rows.empty()) continue;
          if (text) out.texts[keyText] = rows;
          else out.keys[tree][key] = rows;
        }
      }
      if (leafLevel && !next.empty()) return fail("leaf with children");
      level = next;
      parents = nextParents;
    }
  }
  // Page 0 was claimed beforehand, so the scan starts at 1; every other page must be a node, a
  // row-list page or a free page of some tree.
  for (uint32_t p = 1; p < out.pages; ++p) {
    if (owner[p] == -1) return fail("page " + std::to_string(p) + " belongs to nothing");
  }
  return out;
}

}  // namespace zelb::test
