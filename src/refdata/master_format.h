// The master file's lines and the master cache's bytes: pure functions, no I/O, so that a
// damaged file is judged here and the loader only moves bytes.
//
// Master file: equal lines of L bytes ending in CR LF, code page 932. L <= 64 is the short
// form, widened on reading: bytes 0-33 stay, six spaces go in at 34-39, bytes 34.. move to 40..
// The widened line (MasterLine, NUL-terminated, 68 characters or more):
//   OFFSET  SIZE  DESCRIPTION
//      0      6   code, left-aligned, space-padded (1001, 100101, 01001A)
//      6     34   place name, space-padded
//     40      1   kind digit: 4 city, 5 county, 6 ward, 7 town, 8 village
//     41      2   first kana of the reading, one Shift-JIS hiragana 0x829F..0x82F1
//     43      1   call-area digit
//   Bytes 40-43 are the line's search key.
//
// Master cache (*.ZBM, little-endian):
//   OFFSET  SIZE  DESCRIPTION
//      0      4   "ZBMI"
//      4      8   last-write time of the master file it was built from
//     12      4   version, 3
//     16      4   bucket table bytes, 36000
//     20      4   entry table bytes, count * 16
//     24      8   0, reserved
//     32      4   count of lines
//     36      4   lines processed by the build (= count)
//     40      4   0, reserved
//     44      4   line length L
//     48  36000   9000 bucket heads (entry index or -1)
//  36048  cnt*16  entries: code key, search key, next in bucket (or -1), line index
//    ...   cnt*4  W/C marks, one word per line
//
// Invariants of a cache this program trusts (anything else is rebuilt):
//   (1) the header matches the master file: magic, time, version, count and L;
//   (2) the sizes are 36000 and count * 16 and the file is exactly as long as they say;
//   (3) every bucket head is -1 or an entry index, every next index is -1 or a later entry,
//       so that no walk along a chain can loop;
//   (4) each entry's line index is its own position;
//   (5) each entry is reached exactly once, from the bucket of its own search key.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zelb {

using CodeKey = uint32_t;

inline constexpr size_t kMasterHeadBytes = 255;     // a master file is judged by these
inline constexpr size_t kMasterLineCapacity = 80;   // longest line, CR LF included
inline constexpr size_t kMasterLineWidth = 68;      // a widened line's characters at least
inline constexpr size_t kMasterLineBuffer = kMasterLineCapacity + 1;
inline constexpr size_t kMasterShortFormMax = 64;   // L up to this is the short form
inline constexpr size_t kMasterCodeWidth = 6;
inline constexpr size_t kMasterNameOffset = 6;
inline constexpr size_t kMasterNameWidth = 34;
inline constexpr size_t kSearchKeyOffset = 40;
inline constexpr uint32_t kMasterBucketCount = 9000;
inline constexpr uint32_t kMasterCacheVersion = 3;
inline constexpr size_t kMasterCacheHeaderBytes = 48;
inline constexpr size_t kMasterEntryBytes = 16;
inline constexpr size_t kWcMarkBytes = 4;
inline constexpr size_t kBucketTableBytes = kMasterBucketCount * 4;

struct MasterEntry {
  CodeKey codeKey = 0;
  std::array<char, 4> searchKey{};  // bytes 40-43 of the line as they are
  int32_t next = -1;                // next entry of the same bucket, -1 at the end
  int32_t lineIndex = 0;
  bool operator==(const MasterEntry&) const = default;
};

// The search structure of a master file: what the cache holds besides its header.
struct MasterIndex {
  std::vector<int32_t> buckets;  // kMasterBucketCount heads
  std::vector<MasterEntry> entries;
  std::vector<uint32_t> marks;   // one WcMarkWord per entry
};

struct MasterCacheHeader {
  uint64_t fileTime = 0;
  uint32_t version = kMasterCacheVersion;
  uint32_t bucketBytes = kBucketTableBytes;
  uint32_t entryBytes = 0;
  uint32_t count = 0;
  uint32_t processed = 0;
  uint32_t lineLength = 0;
};

// Six digit nibbles from bit 31 down, then a letter suffix in bits 7-0. A character that is
// neither a digit nor a letter uses up its position as 0; NUL ends the text.
CodeKey CodeKeyOf(const char* text);

// The code as the line or the user wrote it: its leading digits and capitals, at most six.
// 01010 and 0101 share a key (an empty position packs like 0) but not this text.
std::string_view CodeTextOf(std::string_view text);

// L from the first bytes of a master file: the first CR LF ends the first line. 0 when there
// is none, when the line is empty or longer than kMasterLineCapacity.
size_t MasterLineLength(std::span<const char> head);

// Widens the L raw bytes of a line into `line` (kMasterLineBuffer bytes): the short form gets
// its six spaces, a line shorter than 68 characters is filled with spaces, the CR becomes NUL.
void WidenMasterLine(std::span<const char> raw, char* line);

// The entry of a widened line.
MasterEntry MasterEntryOf(const char* line, int32_t lineIndex);
// kind * 900 + initial * 10 + area; a byte that is not what it should be counts as 0 (kind,
// area) or 89 (initial).
uint32_t MasterBucketOf(const std::array<char, 4>& searchKey);

// Appends entry `index` (already in index->entries) to the end of its bucket's chain;
// `tails` holds each bucket's last entry (kMasterBucketCount, -1 when empty).
void ChainMasterEntry(MasterIndex* index, std::vector<int32_t>* tails, int32_t entryIndex);

// The cache's total size for `count` lines.
uint64_t MasterCacheBytes(uint32_t count);
std::array<char, kMasterCacheHeaderBytes> EncodeMasterCacheHeader(const MasterCacheHeader& header);
// The whole cache file in the order the layout gives (header, buckets, entries, marks).
std::vector<char> EncodeMasterCache(const MasterCacheHeader& header, const MasterIndex& index);

// Decodes a whole cache file into `index` when it is the current cache of a master file of
// `count` lines of `lineLength` bytes written at `fileTime` (invariants 1-5); false otherwise,
// with `index` partly filled. REQUIRES: the caller has sized index's tables for `count`.
bool DecodeMasterCache(std::span<const char> bytes, uint64_t fileTime, uint32_t count, uint32_t lineLength,
                       MasterIndex* index);

}  // namespace zelb
