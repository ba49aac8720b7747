/*
 * Encodes and decodes the bytes of a JAALL directory: the header fields, the scrambled index
 * entries, the records inside a bucket and the code text. Reading and writing come in pairs that
 * must stay in step: the header functions share the offsets, the index functions XOR with the same
 * two masks, and FindJaallRecord walks records laid out by AppendJaallRecord. The reading side
 * takes counts and sizes from the file and checks each before using it.
 */
#include "refdata/jaall_format.h"

#include <cstring>

#include "text/convert.h"

namespace zelb {
namespace {

constexpr uint32_t kVersionOffset = 32;
constexpr uint32_t kKeyOffset = 36;
constexpr uint32_t kBucketCountOffset = 40;
constexpr uint32_t kStationCountOffset = 44;
constexpr uint32_t kLargestOffset = 48;
constexpr char kHeaderText[] = "ZelbCE JAALL directory";
constexpr uint32_t kIndexConstant = 0x9E3779B9;
// Entry s − 1 of this table is the suffix character for suffix number s: 1 to 10 give the digits,
// 11 to 36 the capitals, which is why EncodeJaallCode maps 'A' to 11.
constexpr char kSuffixCharacters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// Keys with both top bits set form the class whose records carry a sixth-character byte.
constexpr uint32_t kOtherClass = 0xC0000000;

// Little-endian 32-bit word at p, the way every header, index and record word is stored.
uint32_t Word(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void PutWord(uint32_t value, uint8_t* p) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// A rotation by 0 is returned as is, since shifting a 32-bit value right by 32 is undefined in
// C++.
uint32_t RotateLeft(uint32_t value, uint32_t by) { return by == 0 ? value : (value << by) | (value >> (32 - by)); }

// The two masks of index entry b; see the header's table.
uint32_t OffsetMask(uint32_t b, uint32_t key) { return key ^ (b << (b & 15)) ^ (b >> ((b >> 4) & 7)); }
// Unlike OffsetMask it starts from ~key and adds a rotated constant, so the two words of one entry
// get different masks.
uint32_t SizeMask(uint32_t b, uint32_t key) {
  return ~key ^ (b << ((b >> 2) & 15)) ^ (b >> (b & 7)) ^ RotateLeft(kIndexConstant, b & 31);
}

// Example: 5 → 8, 8 → 8, 0 → 0.
constexpr uint32_t RoundUp4(uint32_t n) { return (n + 3) & ~3u; }

}  // namespace

JaallCheck ReadJaallHeader(std::span<const uint8_t> bytes, uint64_t fileSize, JaallHeader* header,
                           std::u16string* reason) {
  // Both the bytes handed in and the file must reach 592 bytes; the reason states how many bytes
  // were handed in.
  if (bytes.size() < kJaallHeaderSize || fileSize < kJaallHeaderSize) {
    *reason = u"見出しが" + DecimalText(static_cast<int64_t>(bytes.size())) + u"バイトしかありません（592バイト必要）";
    return JaallCheck::Damaged;
  }
  JaallHeader read;
  read.version = Word(&bytes[kVersionOffset]);
  read.fileKey = Word(&bytes[kKeyOffset]);
  read.bucketCount = Word(&bytes[kBucketCountOffset]);
  read.stationCount = Word(&bytes[kStationCountOffset]);
  read.largestBucket = Word(&bytes[kLargestOffset]);
  // The version is checked before any count, so a file of another version is reported as
  // unsupported rather than damaged.
  if (read.version != kJaallVersion) {
    *reason = u"形式の版が対応外です";
    return JaallCheck::Unsupported;
  }
  // Computed in 64 bits: a bucketCount near 2^32 times 8 would wrap a 32-bit sum.
  const uint64_t indexEnd = kJaallHeaderSize + uint64_t{read.bucketCount} * kJaallIndexEntrySize;
  if (read.bucketCount == 0) {
    *reason = u"バケット数が0です";
    return JaallCheck::Damaged;
  }
  if (indexEnd > fileSize) {
    *reason = u"索引がファイルの終わりを越えます";
    return JaallCheck::Damaged;
  }
  // The subtraction cannot wrap because indexEnd ≤ fileSize was just checked; a largest bucket of
  // 0 would leave no buffer to size.
  if (read.largestBucket == 0 || read.largestBucket > fileSize - indexEnd) {
    *reason = u"最大バケットの大きさがファイルに合いません";
    return JaallCheck::Damaged;
  }
  *header = read;
  return JaallCheck::Usable;
}

void WriteJaallHeader(const JaallHeader& header, std::span<uint8_t, kJaallHeaderSize> bytes) {
  std::memset(bytes.data(), 0, bytes.size());
  // sizeof includes the terminating NUL; the rest of the 592 bytes stay zero from the memset.
  std::memcpy(bytes.data(), kHeaderText, sizeof kHeaderText);
  PutWord(header.version, &bytes[kVersionOffset]);
  PutWord(header.fileKey, &bytes[kKeyOffset]);
  PutWord(header.bucketCount, &bytes[kBucketCountOffset]);
  PutWord(header.stationCount, &bytes[kStationCountOffset]);
  PutWord(header.largestBucket, &bytes[kLargestOffset]);
}

// XOR with the same masks undoes ScrambleIndexEntry, so entry b decodes only with its own number
// and the file key.
JaallBucketPlace UnscrambleIndexEntry(uint32_t number, uint32_t fileKey, std::span<const uint8_t, 8> bytes) {
  return {Word(&bytes[0]) ^ OffsetMask(number, fileKey), Word(&bytes[4]) ^ SizeMask(number, fileKey)};
}

void ScrambleIndexEntry(uint32_t number, uint32_t fileKey, JaallBucketPlace place, std::span<uint8_t, 8> bytes) {
  PutWord(place.offset ^ OffsetMask(number, fileKey), &bytes[0]);
  PutWord(place.size ^ SizeMask(number, fileKey), &bytes[4]);
}

std::u16string CheckJaallBucket(const JaallHeader& header, uint64_t fileSize, JaallBucketPlace place) {
  if (place.size > header.largestBucket) return u"バケットが最大の大きさを越えます";
  // The offset counts from byte 592; the sum is taken in 64 bits so offset plus size cannot wrap.
  if (kJaallHeaderSize + uint64_t{place.offset} + place.size > fileSize) return u"バケットがファイルの終わりを越えます";
  return {};
}

std::string JaallCodeText(JaallCode code) {
  std::string digits = std::to_string(code.number);
  // Padding to at least five digits: number 42 gives "00042".
  if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
  const uint32_t kept = code.form % 10;
  const uint32_t suffix = code.form / 10;
  std::string text;
  // Example: number 1234, form 114: digits "01234", kept 4 gives "1234", suffix 11 adds 'A', so
  // "1234A". Kept 0 leaves only the suffix.
  if (kept >= 1 && kept <= 4) {
    text = digits.substr(digits.size() - kept);
  } else if (kept > 4) {
    text = digits;
  }
  // Suffix numbers past the table have no character: they give none.
  if (suffix != 0 && suffix <= 36) text += kSuffixCharacters[suffix - 1];
  return text;
}

int EncodeJaallCode(std::string_view text, JaallCode* code) {
  uint32_t suffix = 0;
  // Only a capital is taken as suffix, numbered from 11 so that it indexes the letters after the
  // ten digits of kSuffixCharacters.
  if (!text.empty() && text.back() >= 'A' && text.back() <= 'Z') {
    suffix = static_cast<uint32_t>(text.back() - 'A') + 11;
    text.remove_suffix(1);
  }
  if (text.empty() && suffix == 0) {
    *code = {};  // no code: form 0 prints nothing
    return 0;
  }
  // A letter with no digits, or more than six digits, has no code.
  if (text.empty() || text.size() > 6) return -1;
  uint32_t number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + static_cast<uint32_t>(c - '0');
  }
  // Five digits print as they are; six only without a leading zero.
  if (number > kJaallMaxCodeNumber || (text.size() == 6 && text[0] == '0')) return -1;
  // One to four digits keep their count, so "042" gives kept 3 and prints back as "042"; five or
  // six give 5, the whole number padded to five digits, which is why "012345" was refused above.
  const uint32_t kept = text.size() <= 4 ? static_cast<uint32_t>(text.size()) : 5;
  *code = {number, suffix * 10 + kept};
  return 0;
}

int JaallSixthOf(CallSignKey key, std::string_view call) {
  if ((key & kOtherClass) != kOtherClass) return -1;
  // The byte value of call[5], or 0 for a call of five characters or fewer, the same value
  // AppendJaallRecord stores after the name.
  return call.size() >= 6 ? static_cast<unsigned char>(call[5]) : 0;
}

int FindJaallRecord(std::span<const uint8_t> bucket, uint32_t fileKey, CallSignKey key, int sixth,
                    JaallRecord* record) {
  size_t at = 0;
  // Both tests keep at + 8 inside the bucket without the size_t subtraction wrapping on a bucket
  // under 8 bytes.
  while (bucket.size() >= 8 && at <= bucket.size() - 8) {
    const uint32_t info = Word(&bucket[at + 4]) ^ fileKey;
    const uint32_t distance = info >> 29;
    // Bits 28-26 give the name length in 2-byte units: 3 means 6 bytes, stored padded to 8.
    const uint32_t nameBytes = ((info >> 26) & 7) * 2;
    const size_t nameEnd = at + 8 + RoundUp4(nameBytes);
    // A record whose name would pass the bucket's end is not read; the walk goes on by its
    // distance.
    if (Word(&bucket[at]) == key && nameEnd <= bucket.size()) {
      // The sixth byte sits right after the padded name and must itself lie inside the bucket.
      const bool sixthMatches = sixth < 0 || (nameEnd < bucket.size() && bucket[nameEnd] == sixth);
      if (sixthMatches) {
        // 16 bytes hold the largest padded name; the zero fill leaves everything past the copied
        // words as NUL.
        uint8_t name[RoundUp4(kJaallMaxNameBytes)] = {};
        for (uint32_t i = 0; i < RoundUp4(nameBytes); i += 4) PutWord(Word(&bucket[at + 8 + i]) ^ fileKey, &name[i]);
        // The name ends at its first NUL or at nameBytes, so the padding of an odd-length name is
        // dropped.
        record->name.assign(reinterpret_cast<const char*>(name),
                            strnlen(reinterpret_cast<const char*>(name), nameBytes));
        record->code = {info & kJaallMaxCodeNumber, (info >> 17) & kJaallMaxCodeForm};
        return 0;
      }
    }
    if (distance == 0) return 1;
    // Example: distance 2 steps 8 + 8 = 16 bytes, the size of a record with a 6-byte name and no
    // sixth byte. Distance has 3 bits, so one step is at most 36 bytes.
    at += 8 + 4 * size_t{distance};
  }
  return 1;  // a bucket without a last record ends here
}

void AppendJaallRecord(CallSignKey key, int sixth, std::string_view name, JaallCode code, uint32_t fileKey, bool last,
                       std::string* bucket) {
  name = name.substr(0, kJaallMaxNameBytes);
  // The length rounds up to whole 2-byte units: 5 bytes give 6, 14 stay 14, 0 gives 0.
  const uint32_t nameBytes = static_cast<uint32_t>(name.size() + 1) / 2 * 2;
  uint32_t size = 8 + RoundUp4(nameBytes) + (sixth >= 0 ? 1 : 0);
  size = RoundUp4(size < 12 ? 12 : size);  // 8 bytes would read as distance 0, the last record
  // Distance leaves out the 8 bytes the reader adds itself: size 16 gives 2. The largest record, a
  // 14-byte name plus a sixth byte, is 8 + 16 + 1 rounded to 28, distance 5, within the 3 bits.
  const uint32_t distance = last ? 0 : size / 4 - 2;
  const uint32_t info = distance << 29 | (nameBytes / 2) << 26 | (code.form & kJaallMaxCodeForm) << 17 |
                        (code.number & kJaallMaxCodeNumber);
  uint8_t record[8 + RoundUp4(kJaallMaxNameBytes) + 4] = {};
  PutWord(key, &record[0]);
  PutWord(info ^ fileKey, &record[4]);
  std::memcpy(&record[8], name.data(), name.size());
  // The name and its zero padding are XORed word by word, the same words FindJaallRecord undoes.
  for (uint32_t i = 0; i < RoundUp4(nameBytes); i += 4) PutWord(Word(&record[8 + i]) ^ fileKey, &record[8 + i]);
  if (sixth >= 0) record[8 + RoundUp4(nameBytes)] = static_cast<uint8_t>(sixth);
  // Only size bytes are appended, so the unused tail of the scratch array stays out of the bucket.
  bucket->append(reinterpret_cast<const char*>(record), size);
}

}  // namespace zelb
