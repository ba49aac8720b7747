/*
 * Turns master-file lines into widened lines, code keys and bucket entries, and turns the search
 * index into the cache's little-endian bytes and back. The build calls MasterLineLength once, then
 * WidenMasterLine, MasterEntryOf and ChainMasterEntry for each line in increasing order, which
 * keeps every chain pointing forward. DecodeMasterCache checks invariants 1 to 4 while it reads
 * and leaves invariant 5 to EveryEntryChainedOnce, whose walks end only because the forward rule
 * was checked first.
 */
#include "refdata/master_format.h"

#include <algorithm>
#include <cstring>

namespace zelb {
namespace {

constexpr char kMagic[4] = {'Z', 'B', 'M', 'I'};
// 0x82F1 - 0x829F = 82, so a hiragana gives initials 0 to 82 and kNoInitial, 89, is the last of 90
// per kind; the largest bucket, 9*900 + 89*10 + 9 = 8999, stays below kMasterBucketCount.
constexpr uint32_t kFirstHiragana = 0x829F;
constexpr uint32_t kLastHiragana = 0x82F1;
constexpr uint32_t kNoInitial = 89;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }

// Low byte first; GetU32 rebuilds from byte 3 down, so -1 stored as 0xFFFFFFFF reads back as -1
// through GetI32.
void PutU32(char* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t GetU32(const char* at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(at[i]);
  return value;
}

int32_t GetI32(const char* at) { return static_cast<int32_t>(GetU32(at)); }

// Invariant (5): chains only move forward (checked while decoding), so each walk ends; here
// every entry must be reached exactly once, from the bucket its own search key names.
bool EveryEntryChainedOnce(const MasterIndex& index) {
  std::vector<bool> reached(index.entries.size(), false);
  for (uint32_t bucket = 0; bucket < kMasterBucketCount; ++bucket) {
    for (int32_t entry = index.buckets[bucket]; entry >= 0; entry = index.entries[static_cast<size_t>(entry)].next) {
      const size_t at = static_cast<size_t>(entry);
      // A second visit means two chains lead to the entry; a wrong bucket means a search by its
      // own key would never reach it.
      if (reached[at] || MasterBucketOf(index.entries[at].searchKey) != bucket) return false;
      reached[at] = true;
    }
  }
  return std::find(reached.begin(), reached.end(), false) == reached.end();
}

}  // namespace

CodeKey CodeKeyOf(const char* text) {
  CodeKey key = 0;
  // Position p puts its digit in the nibble at bit 28 - 4p: for 01001A the digits give 0x01001000
  // and the A at position 5 adds 0x41, so 0x01001041. A space leaves its nibble 0 and goes on; the
  // six-position limit keeps the name at offset 6 out.
  for (int position = 0; position < 6; ++position) {
    const char c = text[position];
    if (c == '\0') break;
    if (IsDigit(c)) {
      key |= static_cast<CodeKey>(c - '0') << (28 - 4 * position);
    } else if (IsCapital(c) || c == '_') {
      key |= static_cast<uint8_t>(c);
      break;
    } else if (c >= 'a' && c <= 'z') {
      key |= static_cast<uint8_t>(c - 'a' + 'A');
      break;
    }
  }
  return key;
}

// Unlike CodeKeyOf, a lowercase letter or underscore ends the text here.
std::string_view CodeTextOf(std::string_view text) {
  size_t n = 0;
  while (n < text.size() && n < kMasterCodeWidth && (IsDigit(text[n]) || IsCapital(text[n]))) ++n;
  return text.substr(0, n);
}

size_t MasterLineLength(std::span<const char> head) {
  // The whole head is searched, so a first CR after byte 78 gives 0 through the capacity test; a
  // CR at 62 gives L = 64.
  for (size_t i = 0; i + 1 < head.size(); ++i) {
    if (head[i] != '\r' || head[i + 1] != '\n') continue;
    if (i == 0 || i + 2 > kMasterLineCapacity) return 0;
    return i + 2;
  }
  return 0;
}

void WidenMasterLine(std::span<const char> raw, char* line) {
  // The text is L less its CR LF, capped at 78 so the NUL fits the 81-byte buffer.
  const size_t text = raw.size() >= 2 ? std::min(raw.size() - 2, kMasterLineCapacity - 2) : 0;
  std::memset(line, ' ', kMasterLineWidth);
  // At the largest short form, L = 64, the 28 moved bytes fill 40 to 67 and the NUL lands exactly
  // at 68.
  if (raw.size() <= kMasterShortFormMax) {
    const size_t head = std::min(text, size_t{34});
    std::memcpy(line, raw.data(), head);
    if (text > head) std::memcpy(line + 40, raw.data() + head, text - head);
    line[kMasterLineWidth] = '\0';
    return;
  }
  std::memcpy(line, raw.data(), text);
  // For L = 80 the NUL goes at 78, where the CR was; a long line under 68 characters ends at 68 in
  // spaces.
  line[std::max(text, kMasterLineWidth)] = '\0';
}

MasterEntry MasterEntryOf(const char* line, int32_t lineIndex) {
  MasterEntry entry;
  entry.codeKey = CodeKeyOf(line);
  std::memcpy(entry.searchKey.data(), line + kSearchKeyOffset, 4);
  entry.next = -1;
  entry.lineIndex = lineIndex;
  return entry;
}

uint32_t MasterBucketOf(const std::array<char, 4>& key) {
  // Kind '7', hiragana 0x82A0 and area '1' give 7*900 + 1*10 + 1 = 6311; a non-hiragana pair gives
  // 7*900 + 890 + 1 = 7191.
  const uint32_t kind = IsDigit(key[0]) ? static_cast<uint32_t>(key[0] - '0') : 0;
  const uint32_t area = IsDigit(key[3]) ? static_cast<uint32_t>(key[3] - '0') : 0;
  const uint32_t kana = static_cast<uint32_t>(static_cast<uint8_t>(key[1])) * 256 + static_cast<uint8_t>(key[2]);
  const uint32_t initial = kana >= kFirstHiragana && kana <= kLastHiragana ? kana - kFirstHiragana : kNoInitial;
  return kind * 900 + initial * 10 + area;
}

void ChainMasterEntry(MasterIndex* index, std::vector<int32_t>* tails, int32_t entryIndex) {
  const uint32_t bucket = MasterBucketOf(index->entries[static_cast<size_t>(entryIndex)].searchKey);
  int32_t& tail = (*tails)[bucket];
  // An empty tail makes the entry the bucket's head. Called in increasing entryIndex order, every
  // next points to a later entry, as DecodeMasterCache demands.
  if (tail < 0) index->buckets[bucket] = entryIndex;
  else index->entries[static_cast<size_t>(tail)].next = entryIndex;
  tail = entryIndex;
}

uint64_t MasterCacheBytes(uint32_t count) {
  // 48 + 36000 + 20 per line: 1000 lines give 56048 bytes, computed in 64 bits.
  return kMasterCacheHeaderBytes + kBucketTableBytes + uint64_t{count} * (kMasterEntryBytes + kWcMarkBytes);
}

std::array<char, kMasterCacheHeaderBytes> EncodeMasterCacheHeader(const MasterCacheHeader& header) {
  std::array<char, kMasterCacheHeaderBytes> bytes{};
  std::memcpy(bytes.data(), kMagic, 4);
  PutU32(bytes.data() + 4, static_cast<uint32_t>(header.fileTime));
  PutU32(bytes.data() + 8, static_cast<uint32_t>(header.fileTime >> 32));
  PutU32(bytes.data() + 12, header.version);
  PutU32(bytes.data() + 16, header.bucketBytes);
  PutU32(bytes.data() + 20, header.entryBytes);
  PutU32(bytes.data() + 32, header.count);
  PutU32(bytes.data() + 36, header.processed);
  PutU32(bytes.data() + 44, header.lineLength);
  return bytes;
}

std::vector<char> EncodeMasterCache(const MasterCacheHeader& header, const MasterIndex& index) {
  std::vector<char> bytes(MasterCacheBytes(static_cast<uint32_t>(index.entries.size())));
  const auto head = EncodeMasterCacheHeader(header);
  char* at = std::copy(head.begin(), head.end(), bytes.data());
  for (int32_t bucket : index.buckets) {
    PutU32(at, static_cast<uint32_t>(bucket));
    at += 4;
  }
  for (const MasterEntry& entry : index.entries) {
    PutU32(at, entry.codeKey);
    std::memcpy(at + 4, entry.searchKey.data(), 4);
    PutU32(at + 8, static_cast<uint32_t>(entry.next));
    PutU32(at + 12, static_cast<uint32_t>(entry.lineIndex));
    at += kMasterEntryBytes;
  }
  for (uint32_t mark : index.marks) {
    PutU32(at, mark);
    at += kWcMarkBytes;
  }
  return bytes;
}

bool DecodeMasterCache(std::span<const char> bytes, uint64_t fileTime, uint32_t count, uint32_t lineLength,
                       MasterIndex* index) {
  // Header identity is checked before sizes, both before any table is read, so a stale or foreign
  // cache is turned down on its header alone.
  if (bytes.size() < kMasterCacheHeaderBytes) return false;
  const char* head = bytes.data();
  const uint64_t storedTime = GetU32(head + 4) | (uint64_t{GetU32(head + 8)} << 32);
  if (std::memcmp(head, kMagic, 4) != 0 || storedTime != fileTime || GetU32(head + 12) != kMasterCacheVersion ||
      GetU32(head + 32) != count || GetU32(head + 44) != lineLength) {
    return false;
  }
  if (GetU32(head + 16) != kBucketTableBytes || uint64_t{GetU32(head + 20)} != uint64_t{count} * kMasterEntryBytes ||
      bytes.size() != MasterCacheBytes(count)) {
    return false;
  }
  const char* at = head + kMasterCacheHeaderBytes;
  for (int32_t& bucket : index->buckets) {
    bucket = GetI32(at);
    at += 4;
    if (bucket < -1 || (bucket >= 0 && static_cast<uint32_t>(bucket) >= count)) return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    MasterEntry& entry = index->entries[i];
    entry.codeKey = GetU32(at);
    std::memcpy(entry.searchKey.data(), at + 4, 4);
    entry.next = GetI32(at + 8);
    entry.lineIndex = GetI32(at + 12);
    at += kMasterEntryBytes;
    // For entry 5 of 10, next -1 or 6 to 9 passes and 5 or 3 fails; the line index must be 5.
    const bool nextOk = entry.next == -1 || (entry.next > static_cast<int32_t>(i) && static_cast<uint32_t>(entry.next) < count);
    if (!nextOk || entry.lineIndex != static_cast<int32_t>(i)) return false;
  }
  for (uint32_t& mark : index->marks) {
    mark = GetU32(at);
    at += kWcMarkBytes;
  }
  // Last, because its walks end only thanks to the range and forward checks above.
  return EveryEntryChainedOnce(*index);
}

}  // namespace zelb
