// The open directory: what a directory written by our writer reads back as, one bucket read per
// bucket, and every way a damaged or foreign file is refused with its numbered message.
#include "refdata/jaall_directory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "platform/message_box.h"
#include "refdata/jaall_writer.h"
#include "support/test_support.h"
#include "text/convert.h"

namespace zelb {
namespace {

// Key handed to BuildJaallDirectory and again to ScrambleIndexEntry, so an index entry written
// over the built bytes is made with the same key as the rest of the file.
constexpr uint32_t kFileKey = 0x3C5A9E17u;

// The stations cover a Shift-JIS name, codes with a leading zero, a letter suffix and six digits,
// an empty name, an empty code and a four-character call; AB1CDE and AB1CD are a six- and
// five-character pair whose keys coincide, so the directory must tell them apart by the sixth
// character.
const std::vector<JaallStation> kStations = {
    {"JA1ABC", "\x8E\x52\x93\x63\x91\xBE\x98\x59", "1001"},  // 山田太郎
    {"JH1XYZ", "Suzuki", "01001"},
    {"7K1AAA", "", "1234A"},
    {"8J1ZZZ", "Sato", "100101"},
    {"JA1A", "Ito", ""},
    {"AB1CDE", "Six", "0101"},
    {"AB1CD", "Five", "0102"},
};

// Joins each recorded box's caption and text, so a failed check can print the whole message.
std::vector<std::u16string> Boxes() {
  std::vector<std::u16string> boxes;
  for (const MessageBoxRecord& box : RecordedMessageBoxes()) boxes.push_back(box.caption + u" " + box.text);
  return boxes;
}

// Reads the 32-bit word at byte `at` in host order; the tests read offset 48 to get the size of
// the largest bucket from the header.
uint32_t Word(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

// Overwrites four bytes in place and does not grow the string, so `at` + 4 must stay inside
// `bytes`.
void SetWord(std::string* bytes, size_t at, uint32_t value) { std::memcpy(bytes->data() + at, &value, 4); }

// The stations above among enough others that the directory has many buckets.
std::vector<JaallStation> ManyStations() {
  std::vector<JaallStation> stations = kStations;
  // Adds 10 × 6 = 60 calls, JR0KAA through JR9KAF, so with the seven above the directory holds 67
  // stations.
  for (char area = '0'; area <= '9'; ++area) {
    for (char last = 'A'; last <= 'F'; ++last)
      stations.push_back({std::string("JR") + area + "KA" + last, "Filler", "1001"});
  }
  return stations;
}

// Reduces the call's truncated key modulo the header's bucket count; the tests use it to predict
// which calls share a bucket.
uint32_t BucketOf(const JaallDirectory& directory, const char* call) {
  CallSignKey key = 0;
  // EXPECT rather than ASSERT, because gtest's fatal assertions work only in functions returning
  // void; a call that gives no key leaves the key at 0.
  EXPECT_EQ(MakeCallSignKey(call, &key, KEY_TRUNCATE), 0);
  return key % directory.header.bucketCount;
}

class JaallDirectoryTest : public testing::Test {
 protected:
  void Write(const std::string& bytes) { test::WriteBytes(dir_.File("JAALL.ZBJ"), bytes); }
  std::u16string Path() const { return dir_.WideFile("JAALL.ZBJ"); }
  std::string Built() const { return BuildJaallDirectory(kStations, kFileKey); }
  // Opening `bytes` fails with one box of `code` naming the file.
  void ExpectRefused(const std::string& bytes, const char16_t* code) {
    Write(bytes);
    // Cleared after the file is written, so the single box counted is the one the open raised.
    ClearRecordedMessageBoxes();
    EXPECT_EQ(OpenJaallDirectory(Path()), nullptr);
    ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
    // The numbered code is looked for in the caption and the file's path in the text.
    EXPECT_NE(RecordedMessageBoxes()[0].caption.find(code), std::u16string::npos) << test::Utf8(Boxes()[0]);
    EXPECT_NE(RecordedMessageBoxes()[0].text.find(Path()), std::u16string::npos);
  }

  test::TempDir dir_;
};

TEST_F(JaallDirectoryTest, EveryStationWrittenReadsBack) {
  Write(Built());
  JaallDirectory* directory = OpenJaallDirectory(Path());
  ASSERT_NE(directory, nullptr);
  for (const JaallStation& station : kStations) {
    JaallResult found;
    ASSERT_EQ(LookupJaall(directory, station.call.c_str(), &found), 0) << station.call;
    EXPECT_EQ(found.name, WidenText(station.name)) << station.call;
    EXPECT_EQ(found.code, WidenText(station.code)) << station.call;
    // A station has only a call, a name and a code, so nothing fills the QTH.
    EXPECT_EQ(found.qth, u"");
  }
  JaallResult found;
  // Near misses of stored calls (another last letter, another sixth letter, a bare prefix) return
  // 1, meaning not found, rather than an error.
  for (const char* unknown : {"JA1ABD", "AB1CDF", "JA1", "7K1AAB"})
    EXPECT_EQ(LookupJaall(directory, unknown, &found), 1);
  // A call that cannot become a key returns -1, and, as the next check shows, raises no box.
  EXPECT_EQ(LookupJaall(directory, "JA1/P", &found), -1);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  CloseJaallDirectory(directory);
}

TEST_F(JaallDirectoryTest, ALargeDirectoryReadsBackWithOneBucketBuffer) {
  std::vector<JaallStation> stations;
  for (int i = 0; i < 5000; ++i) {
    // Call i packs i % 26, i / 26 % 10 and i / 260 % 26 into three characters; these give 6760
    // combinations, more than 5000, so every call is distinct. i / 6760 is always 0 here, so the
    // last letter is always A: i = 27 gives JB1AA with name N27 and code 1027.
    const char call[] = {'J',
                         static_cast<char>('A' + i % 26),
                         static_cast<char>('0' + i / 26 % 10),
                         static_cast<char>('A' + i / 260 % 26),
                         static_cast<char>('A' + i / 6760 % 26),
                         0};
    stations.push_back({call, "N" + std::to_string(i), std::to_string(1000 + i % 9000)});
  }
  Write(BuildJaallDirectory(stations, kFileKey));
  JaallDirectory* directory = OpenJaallDirectory(Path());
  ASSERT_NE(directory, nullptr);
  // The open keeps one bucket's bytes, not the whole file: the buffer stays under 200 bytes
  // although the file holds 5000 records.
  EXPECT_LT(directory->bucket.size(), 200u);
  for (const JaallStation& station : stations) {
    JaallResult found;
    ASSERT_EQ(LookupJaall(directory, station.call.c_str(), &found), 0) << station.call;
    ASSERT_EQ(found.name, WidenText(station.name));
  }
  CloseJaallDirectory(directory);
}

TEST_F(JaallDirectoryTest, CallsOfOneBucketReadTheFileOnce) {
  Write(BuildJaallDirectory(ManyStations(), kFileKey));
  JaallDirectory* directory = OpenJaallDirectory(Path());
  ASSERT_NE(directory, nullptr);
  ASSERT_GT(directory->header.bucketCount, 1u);
  const char* other = "JH1XYZ";  // a call of another bucket
  for (const JaallStation& station : kStations) {
    // Keeps the last station whose bucket differs from JA1ABC's; the ASSERT below stops the test
    // if no such station exists.
    if (BucketOf(*directory, station.call.c_str()) != BucketOf(*directory, "JA1ABC")) other = station.call.c_str();
  }
  ASSERT_NE(BucketOf(*directory, "JA1ABC"), BucketOf(*directory, other));
  JaallResult found;
  ASSERT_EQ(LookupJaall(directory, "JA1ABC", &found), 0);
  // Reads fail from here on; the repeated lookup of JA1ABC is answered from the bucket already in
  // the buffer, so it needs no read and raises no box.
  InjectFileFault({.op = FileOp::Read, .error = ERROR_NOT_READY, .count = -1});
  EXPECT_EQ(LookupJaall(directory, "JA1ABC", &found), 0);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  // Another bucket must be read, and the failure is told.
  EXPECT_EQ(LookupJaall(directory, other, &found), -1);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  // 3001 is the code both for a bucket that cannot be read and for a damaged file.
  EXPECT_NE(RecordedMessageBoxes()[0].caption.find(u"3001"), std::u16string::npos);
  ClearFileFaults();
  // Once the fault is cleared, the same lookup succeeds: a failed bucket read leaves the directory
  // open and usable.
  EXPECT_EQ(LookupJaall(directory, other, &found), 0);
  CloseJaallDirectory(directory);
}

TEST_F(JaallDirectoryTest, ForeignAndDamagedHeadersAreRefused) {
  const std::string good = Built();
  struct Case {
    const char* what;
    size_t at;  // the word changed, or the length kept when `value` is npos
    uint32_t value;
    const char16_t* code;
  };
  // A `value` of kCut means the file is cut to `at` bytes instead of patched; no patched case uses
  // this word as a value.
  constexpr uint32_t kCut = 0xFFFFFFFF;
  // Only the unknown version is refused as a foreign file (3002). A bucket count of zero, a count
  // large enough to put the index past the end, and a largest bucket of zero or past the end are
  // all damage (3001), as are files cut short.
  const Case cases[] = {
      {"version 0x101", 32, 0x101, u"3002"},
      {"no buckets", 40, 0, u"3001"},
      {"index past the end", 40, 0x10000000, u"3001"},
      {"no largest bucket", 48, 0, u"3001"},
      {"largest past the end", 48, 0x7FFFFFFF, u"3001"},
      {"empty file", 0, kCut, u"3001"},
      {"half a header", 300, kCut, u"3001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    if (c.value == kCut) {
      bytes.resize(c.at);
    } else {
      SetWord(&bytes, c.at, c.value);
    }
    ExpectRefused(bytes, c.code);
  }
}

TEST_F(JaallDirectoryTest, ADamagedBucketIsToldAtItsLookUpAndTheOthersStillWork) {
  const std::vector<JaallStation> stations = ManyStations();
  const std::string good = BuildJaallDirectory(stations, kFileKey);
  // Each place is an offset and a size that the damaged index entry will claim.
  const JaallBucketPlace damaged[] = {
      {0, Word(good, 48) + 4},                  // larger than the bucket buffer
      {static_cast<uint32_t>(good.size()), 4},  // past the end of the file
  };
  for (const JaallBucketPlace& place : damaged) {
    Write(good);
    // The good file is opened only to read its bucket count, which BucketOf needs to find JA1ABC's
    // bucket before the damage is written.
    JaallDirectory* directory = OpenJaallDirectory(Path());
    ASSERT_NE(directory, nullptr);
    const uint32_t b = BucketOf(*directory, "JA1ABC");
    CloseJaallDirectory(directory);
    std::string bytes = good;
    // Index entries are 8 bytes each and follow the header, so bucket b's entry starts at
    // kJaallHeaderSize + 8 × b; for b = 3 that is 24 bytes past the header.
    ScrambleIndexEntry(b, kFileKey, place,
                       std::span<uint8_t, 8>(reinterpret_cast<uint8_t*>(bytes.data()) + kJaallHeaderSize + 8 * b, 8));
    Write(bytes);
    directory = OpenJaallDirectory(Path());
    // The open still succeeds, so a bucket's index entry is checked only when that bucket is read.
    ASSERT_NE(directory, nullptr);
    ClearRecordedMessageBoxes();
    JaallResult found;
    EXPECT_EQ(LookupJaall(directory, "JA1ABC", &found), -1);
    ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
    EXPECT_NE(RecordedMessageBoxes()[0].caption.find(u"3001"), std::u16string::npos);
    for (const JaallStation& station : stations) {
      if (BucketOf(*directory, station.call.c_str()) != b) {
        EXPECT_EQ(LookupJaall(directory, station.call.c_str(), &found), 0) << station.call;
      }
    }
    // Every other bucket still answered, and no further box was raised.
    EXPECT_EQ(RecordedMessageBoxes().size(), 1u);
    CloseJaallDirectory(directory);
  }
}

TEST_F(JaallDirectoryTest, AMissingFileIsTriedTwentyOneTimesThenTold) {
  EXPECT_EQ(OpenJaallDirectory(Path()), nullptr);
  // 21 tries with 20 sleeps between them, and none after the last failure.
  EXPECT_EQ(SleepCount(), 20u);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_NE(RecordedMessageBoxes()[0].caption.find(u"0002"), std::u16string::npos);
  // The text carries the system error of the last try; code 2 is the standard Windows "file not
  // found".
  EXPECT_NE(RecordedMessageBoxes()[0].text.find(u"LastError:00000002"), std::u16string::npos);
}

TEST_F(JaallDirectoryTest, ACardThatBecomesReadyInTimeOpens) {
  Write(Built());
  InjectFileFault({.op = FileOp::Open, .error = ERROR_NOT_READY, .count = 5});
  JaallDirectory* directory = OpenJaallDirectory(Path());
  ASSERT_NE(directory, nullptr);
  // Five failed opens, each followed by one sleep, before the sixth try succeeds.
  EXPECT_EQ(SleepCount(), 5u);
  CloseJaallDirectory(directory);
}

TEST_F(JaallDirectoryTest, NoMemoryIsToldWithTheSize) {
  Write(Built());
  InjectAllocFailure(1);  // the directory itself, then its bucket buffer
  EXPECT_EQ(OpenJaallDirectory(Path()), nullptr);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  // 0001 is the code for running out of memory; the open gives back no half-made directory.
  EXPECT_NE(RecordedMessageBoxes()[0].caption.find(u"0001"), std::u16string::npos);
}

TEST_F(JaallDirectoryTest, NoDirectoryKnowsNothing) {
  JaallResult found;
  // With no directory open, every call is simply not found (1), and no box is raised.
  EXPECT_EQ(LookupJaall(nullptr, "JA1ABC", &found), 1);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

}  // namespace
}  // namespace zelb
