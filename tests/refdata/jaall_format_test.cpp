// The directory's code texts and the walk of one bucket, damaged buckets included.
#include "refdata/jaall_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelb {
namespace {

// The same key is passed to AppendJaallRecord and FindJaallRecord, so the records can be read
// back.
constexpr uint32_t kKey = 0xA5C3F00Du;

TEST(JaallCodeTextTest, FormChoosesDigitsAndSuffix) {
  struct Case {
    uint32_t number, form;
    const char* text;
  };
  // Each case is traced through the form: 1234 with form 114 reads 1234A, with 364 1234Z, and with
  // 374 plain 1234; form 4 keeps 101 at four digits as 0101.
  const Case cases[] = {
      {1001, 4, "1001"},  {1001, 5, "01001"},   {1234, 114, "1234A"}, {101, 4, "0101"},
      {7, 1, "7"},        {1001, 0, ""},        {1001, 10, "0"},      {123456, 5, "123456"},
      {1001, 9, "01001"}, {1234, 364, "1234Z"}, {1234, 374, "1234"},  {1234, 511, "4"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JaallCodeText({c.number, c.form}), c.text) << c.number << " form " << c.form;
  }
}

TEST(JaallCodeTextTest, EveryCodeTextTheWriterTakesReadsBack) {
  // 131071 is accepted and 131072 refused, so the number must stay below 2^17; a two-letter suffix
  // is accepted only after digits, as in 0B.
  for (const char* text : {"", "1", "0101", "1001", "01001", "100101", "131071", "1234A", "01001Z", "0B"}) {
    JaallCode code;
    ASSERT_EQ(EncodeJaallCode(text, &code), 0) << text;
    EXPECT_EQ(JaallCodeText(code), text);
  }
  // Refused are texts without digits, seven digits, a six-digit text with a leading zero, a
  // lower-case suffix, inner spaces, a sign and two trailing letters.
  for (const char* text : {"A", "1234567", "131072", "012345", "12a", "12 3", "-1", "1234AB"}) {
    JaallCode code;
    EXPECT_EQ(EncodeJaallCode(text, &code), -1) << text;
  }
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

CallSignKey KeyOf(const char* call) {
  CallSignKey key = 0;
  EXPECT_EQ(MakeCallSignKey(call, &key, KEY_TRUNCATE), 0);
  return key;
}

// Builds the truncated key and the sixth-character byte from the call, then walks one bucket's
// bytes for a record that matches both.
int Find(const std::vector<uint8_t>& bucket, const char* call, JaallRecord* record) {
  const CallSignKey key = KeyOf(call);
  return FindJaallRecord(bucket, kKey, key, JaallSixthOf(key, call), record);
}

TEST(JaallBucketTest, FindsEachRecordOfABucketAndNothingElse) {
  std::string bucket;
  AppendJaallRecord(KeyOf("JA1ABC"), -1, "\x8E\x52\x93\x63", {1001, 4}, kKey, false, &bucket);
  AppendJaallRecord(KeyOf("AB1CDE"), 'E', "Bob", {0, 0}, kKey, false, &bucket);
  // Only the last record has the final flag set; it marks where the bucket's walk ends.
  AppendJaallRecord(KeyOf("AB1CD"), 0, "", {1234, 114}, kKey, true, &bucket);
  const std::vector<uint8_t> bytes = Bytes(bucket);
  JaallRecord record;
  ASSERT_EQ(Find(bytes, "JA1ABC", &record), 0);
  EXPECT_EQ(record.name, "\x8E\x52\x93\x63");
  EXPECT_EQ(JaallCodeText(record.code), "1001");
  ASSERT_EQ(Find(bytes, "AB1CDE", &record), 0);
  EXPECT_EQ(record.name, "Bob");  // an odd length is padded with NUL, which the read drops
  // Five and six characters of the "other" class share a key; the sixth byte tells them apart.
  ASSERT_EQ(Find(bytes, "AB1CD", &record), 0);
  EXPECT_EQ(record.name, "");
  EXPECT_EQ(JaallCodeText(record.code), "1234A");
  // AB1CDF has the same key as AB1CDE but another sixth byte, so the bucket yields nothing.
  EXPECT_EQ(Find(bytes, "AB1CDF", &record), 1);
  EXPECT_EQ(Find(bytes, "JA1ABD", &record), 1);
}

TEST(JaallBucketTest, DamagedBucketsEndTheWalkInsideTheirBytes) {
  std::string whole;
  AppendJaallRecord(KeyOf("JA1ABC"), -1, "ABCDEFGHIJKLMN", {1001, 4}, kKey, false, &whole);
  const std::string last = [] {
    std::string b;
    AppendJaallRecord(KeyOf("AB1CDE"), 'E', "Bob", {1001, 4}, kKey, true, &b);
    return b;
  }();
  std::string noLast;  // the record that should end the bucket says another follows
  AppendJaallRecord(KeyOf("JA1ABC"), -1, "A", {1001, 4}, kKey, false, &noLast);
  // An empty bucket, 7 loose bytes, a record cut after 8 and after 20 bytes, a bucket whose only
  // record promises another, and a last record missing its final 4 bytes: each walk must stop
  // without reading past the bytes it was given.
  const std::vector<std::string> buckets = {
      "", "1234567", whole.substr(0, 8), whole.substr(0, 20), noLast, last.substr(0, last.size() - 4),
  };
  for (const std::string& bucket : buckets) {
    const std::vector<uint8_t> bytes = Bytes(bucket);
    JaallRecord record;
    EXPECT_EQ(Find(bytes, "AB1CDE", &record), 1) << bucket.size();
    EXPECT_EQ(Find(bytes, "JA1ABD", &record), 1) << bucket.size();
  }
}

}  // namespace
}  // namespace zelb
