// The pure side of the master file: code keys, line lengths, widening, buckets, cache bytes.
#include "refdata/master_format.h"

#include <gtest/gtest.h>

#include <string>

#include "refdata/master_fixture.h"

namespace zelb::test {
namespace {

TEST(CodeKeyOf, PacksDigitsAndSuffix) {
  const struct {
    const char* text;
    CodeKey key;
  } cases[] = {
      {"1001", 0x10010000},   {"1001  ", 0x10010000}, {"100101", 0x10010100}, {"01001A", 0x01001041},
      {"01001a", 0x01001041}, {"1001-2", 0x10010200}, {"100101A", 0x10010100}, {"0101", 0x01010000},
      {"01010", 0x01010000},  {"", 0},                {"_", 0x5F},
  };
  // The six code positions pack as hex nibbles into the top 24 bits, with a letter suffix, folded
  // to upper case, in the low byte: 01001A gives 0x010010 and 0x41, so 0x01001041. An empty or
  // non-digit position packs as 0, which is why 1001-2 gives 0x10010200, and a seventh character,
  // as in 100101A, is dropped.
  for (const auto& c : cases) EXPECT_EQ(CodeKeyOf(c.text), c.key) << c.text;
}

TEST(CodeTextOf, KeepsTheLeadingCodeCharacters) {
  // Stops at the first space and keeps at most six characters, as in 1001011 giving 100101.
  EXPECT_EQ(CodeTextOf("0101  札幌"), "0101");
  EXPECT_EQ(CodeTextOf("01010 "), "01010");
  EXPECT_EQ(CodeTextOf("01001A"), "01001A");
  EXPECT_EQ(CodeTextOf("1001011"), "100101");
  EXPECT_EQ(CodeTextOf(""), "");
}

TEST(MasterLineLength, FirstCrLfWithinLimits) {
  const struct {
    std::string head;
    size_t length;
  } cases[] = {
      {std::string(68, 'x') + "\r\n", 70},
      {std::string(62, 'x') + "\r\n", 64},
      {std::string(78, 'x') + "\r\n", 80},
      {std::string(79, 'x') + "\r\n", 0},  // longer than the line buffers
      {"\r\nxx", 0},                        // empty first line
      {std::string(10, 'x') + "\n\r\r\n", 14},
      {std::string(255, 'x'), 0},
      {std::string(10, 'x') + "\r", 0},
  };
  // Length counts up to and including the first CR LF. It is 0 when that pair is missing, when the
  // first line is empty, or when the line runs past 80 bytes: 78 bytes and CR LF give 80, but 79
  // and CR LF are refused. A lone LF or CR before the pair does not end the line, so 10 bytes plus
  // LF, CR, CR, LF give 14.
  for (const auto& c : cases) EXPECT_EQ(MasterLineLength(c.head), c.length) << c.head.size();
}

TEST(WidenMasterLine, ShortAndLongFormsGiveTheSameLine) {
  const std::string longLine = MasterLineBytes("0101", kSapporo, '4', kSa, '8');
  // The short form drops bytes 34 to 39 of the long line's name field, leaving 34 + 30 = 64 bytes;
  // widening must put six spaces back there.
  const std::string shortLine = longLine.substr(0, 34) + longLine.substr(40, 30);
  ASSERT_EQ(shortLine.size(), 64u);
  char widenedLong[kMasterLineBuffer];
  char widenedShort[kMasterLineBuffer];
  WidenMasterLine(longLine, widenedLong);
  WidenMasterLine(shortLine, widenedShort);
  EXPECT_EQ(std::string(widenedLong), longLine.substr(0, 68));
  EXPECT_EQ(std::string(widenedShort), std::string(widenedLong));
}

TEST(WidenMasterLine, ShortLinesAreFilledWithSpaces) {
  char line[kMasterLineBuffer];
  WidenMasterLine(std::string("0101\r\n"), line);
  // The widened line is always filled with spaces to the 68 characters of the long form and
  // carries no CR LF; a 78-byte line is kept whole.
  EXPECT_EQ(std::string(line), "0101" + std::string(64, ' '));
  WidenMasterLine(std::string(66, 'y') + "\r\n", line);  // a long form of 68 bytes
  EXPECT_EQ(std::string(line), std::string(66, 'y') + "  ");
  WidenMasterLine(std::string(78, 'z') + "\r\n", line);
  EXPECT_EQ(std::string(line), std::string(78, 'z'));
}

TEST(MasterBucketOf, KindInitialAndArea) {
  const struct {
    std::array<char, 4> key;
    uint32_t bucket;
  } cases[] = {
      {{'4', '\x82', '\xb3', '8'}, 4 * 900 + 20 * 10 + 8},  // さ is the 21st of ぁ..ん
      {{'6', '\x82', '\x9f', '0'}, 6 * 900},
      {{'8', '\x82', '\xf1', '9'}, 8 * 900 + 82 * 10 + 9},
      {{'5', '\x83', '\x41', '1'}, 5 * 900 + 89 * 10 + 1},  // katakana: no initial
      {{' ', '\x82', '\xb3', 'x'}, 20 * 10},                 // kind and area not digits
  };
  // Bucket = kind × 900 + initial × 10 + area. The initial counts hiragana from ぁ, so ん gives 82,
  // and any katakana initial gives 89. A kind or area that is not a digit counts as 0. The largest
  // bucket is 9 × 900 + 89 × 10 + 9 = 8999, which gives the 9000 buckets of 4 bytes behind the
  // 36000-byte table.
  for (const auto& c : cases) EXPECT_EQ(MasterBucketOf(c.key), c.bucket);
}

// A cache for three lines, two in one bucket.
struct SmallCache {
  MasterCacheHeader header;
  MasterIndex index;
  std::vector<char> bytes;
  SmallCache() {
    header.fileTime = 0x0123456789ABCDEFull;
    // Three entries of 16 bytes each.
    header.entryBytes = 48;
    header.count = 3;
    header.processed = 3;
    header.lineLength = 70;
    index.buckets.assign(kMasterBucketCount, -1);
    index.entries.resize(3);
    // The middle line's nonzero mark shows that marks round-trip.
    index.marks = {0, 0x00020004u, 0};
    std::vector<int32_t> tails(kMasterBucketCount, -1);
    const char* lines[] = {"0101  ", "0102  ", "01010 "};
    const std::array<char, 4> keys[] = {{'4', '\x82', '\xb3', '8'}, {'4', '\x82', '\xa0', '8'}, {'4', '\x82', '\xb3', '8'}};
    for (int32_t i = 0; i < 3; ++i) {
      index.entries[static_cast<size_t>(i)] = {CodeKeyOf(lines[i]), keys[i], -1, i};
      ChainMasterEntry(&index, &tails, i);
    }
    bytes = EncodeMasterCache(header, index);
  }
};

// The decoder fills an index that the caller has already sized for the expected line count.
MasterIndex Sized(uint32_t count) {
  MasterIndex index;
  index.buckets.assign(kMasterBucketCount, -1);
  index.entries.resize(count);
  index.marks.resize(count);
  return index;
}

TEST(MasterCache, LayoutAndRoundTrip) {
  const SmallCache cache;
  // A 48-byte header, 9000 four-byte bucket heads, then 20 bytes per line: a 16-byte entry and a
  // 4-byte mark.
  ASSERT_EQ(cache.bytes.size(), 48u + 36000u + 3u * 20u);
  const std::string header(cache.bytes.begin(), cache.bytes.begin() + 48);
  EXPECT_EQ(header, std::string("ZBMI\xEF\xCD\xAB\x89\x67\x45\x23\x01"
                                "\x03\0\0\0\xA0\x8C\0\0\x30\0\0\0"
                                "\0\0\0\0\0\0\0\0\x03\0\0\0\x03\0\0\0\0\0\0\0\x46\0\0\0",
                                48));
  const size_t bucket = 4 * 900 + 20 * 10 + 8;
  EXPECT_EQ(std::string(&cache.bytes[48 + bucket * 4], 4), std::string("\0\0\0\0", 4));
  // Entry 0 is chained to entry 2, its bucket's next line.
  EXPECT_EQ(std::string(&cache.bytes[36048], 16), std::string("\0\0\x01\x01\x34\x82\xb3\x38\x02\0\0\0\0\0\0\0", 16));
  MasterIndex decoded = Sized(3);
  ASSERT_TRUE(DecodeMasterCache(cache.bytes, cache.header.fileTime, 3, 70, &decoded));
  EXPECT_EQ(decoded.buckets, cache.index.buckets);
  EXPECT_EQ(decoded.entries, cache.index.entries);
  EXPECT_EQ(decoded.marks, cache.index.marks);
}

// Every way a cache can belong to another file or be damaged: never trusted.
TEST(MasterCache, RefusesForeignAndDamagedCaches) {
  const SmallCache good;
  // Writes `value` little-endian at `offset` of a copy, leaving the good bytes untouched for the
  // next case.
  auto patched = [&good](size_t offset, uint32_t value) {
    std::vector<char> bytes = good.bytes;
    for (int i = 0; i < 4; ++i) bytes[offset + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
    return bytes;
  };
  const size_t entries = 36048;
  // Bucket 3618 = 4 × 900 + 1 × 10 + 8, since あ is one place after ぁ.
  ASSERT_EQ(good.index.buckets[3618], 1);  // あ, the second line's bucket
  const struct {
    const char* what;
    std::vector<char> bytes;
  } cases[] = {
      {"magic", patched(0, 0x494D425A + 1)},
      {"time", patched(4, 0)},
      {"version", patched(12, 2)},
      {"bucket size", patched(16, 36004)},
      {"entry size", patched(20, 64)},
      {"count", patched(32, 4)},
      {"line length", patched(44, 64)},
      {"bucket beyond the entries", patched(48, 3)},
      {"bucket below -1", patched(48, 0xFFFFFFFE)},
      {"next pointing back (a loop)", patched(entries + 16 + 8, 0)},
      {"next pointing at itself", patched(entries + 8, 0)},
      {"next beyond the entries", patched(entries + 8, 7)},
      {"line index not its position", patched(entries + 16 + 12, 2)},
      {"entry in no chain", patched(48 + 3618 * 4, 0xFFFFFFFF)},
      {"entry in another bucket's chain", patched(entries + 16 + 4, 0x3882A035)},
      {"entry in two chains", patched(48 + 3618 * 4, 2)},
      {"cut short", std::vector<char>(good.bytes.begin(), good.bytes.end() - 1)},
      {"too long", [&good] { auto b = good.bytes; b.push_back(0); return b; }()},
      {"header only", std::vector<char>(good.bytes.begin(), good.bytes.begin() + 48)},
      {"empty", {}},
  };
  for (const auto& c : cases) {
    MasterIndex index = Sized(3);
    // The expected time, line count and line length are passed in, so any mismatch in the bytes
    // must make the decode fail.
    EXPECT_FALSE(DecodeMasterCache(c.bytes, good.header.fileTime, 3, 70, &index)) << c.what;
  }
}

}  // namespace
}  // namespace zelb::test
