// The JAALL call-sign directory file (*.ZBJ), byte for byte. Pure: no I/O, no messages; the
// reader (jaall_directory.h) and the writer (jaall_writer.h) are built on it.
//
// Header, little-endian:
//   OFFSET   SIZE   DESCRIPTION
//      0      32    free text; our writer puts "ZelbCE JAALL directory" there. Not read.
//     32       4    format version, 0x100
//     36       4    file key: index and records are scrambled under it
//     40       4    bucket count N
//     44       4    station count (our writer's; not read)
//     48       4    size in bytes of the largest bucket
//     52     540    zeros; not read
//    592   N * 8    bucket index, scrambled: entry b = offset of bucket b's data from byte 592,
//                   then its size in bytes (0 = empty bucket)
//
// Record (a bucket is a run of them, each at a multiple of 4 from the bucket's start):
//   OFFSET   SIZE   DESCRIPTION
//      0       4    CallSignKey of the station, plain
//      4       4    info word, XOR file key: bits 31-29 distance to the next record in 4-byte
//                   units beyond 8 (0 = last record of the bucket); bits 28-26 name length in
//                   2-byte units; bits 25-17 code form f; bits 16-0 code number
//      8   name4    the holder's name, Shift-JIS, NUL-padded to a multiple of 4 (name4), each
//                   4-byte word XOR file key
//  8+name4     1    only for keys whose two top bits are set (calls not starting J, 7 or 8):
//                   the sixth character of the call, 0 for a shorter call
//
// Index scrambling of entry b, key K (rotl = rotate left, all 32-bit):
//   word 0 = offset XOR K  XOR (b << (b & 15)) XOR (b >> ((b >> 4) & 7))
//   word 1 = size   XOR ~K XOR (b << ((b >> 2) & 15)) XOR (b >> (b & 7)) XOR rotl(0x9E3779B9, b & 31)
//
// Invariants a reader may NOT assume (a damaged or foreign file breaks each of them):
//   (1) N > 0 and the index lies inside the file.
//   (2) every bucket lies inside the file and is no larger than the largest-bucket size.
//   (3) the last record of a bucket has distance 0, and every name and sixth byte lies inside
//       its bucket.
// The reader checks each before it relies on it.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "text/callsign_key.h"

namespace zelb {

inline constexpr uint32_t kJaallHeaderSize = 592;
inline constexpr uint32_t kJaallVersion = 0x100;
inline constexpr uint32_t kJaallIndexEntrySize = 8;
inline constexpr uint32_t kJaallMaxNameBytes = 14;  // 3 bits of 2-byte units
inline constexpr uint32_t kJaallMaxCodeNumber = 0x1FFFF;
inline constexpr uint32_t kJaallMaxCodeForm = 0x1FF;

struct JaallHeader {
  uint32_t version = 0;
  uint32_t fileKey = 0;
  uint32_t bucketCount = 0;
  uint32_t stationCount = 0;
  uint32_t largestBucket = 0;
};

enum class JaallCheck { Usable, Damaged, Unsupported };

// Reads the header from the first bytes of a file of `fileSize` bytes. Damaged (with the reason
// in words) when the header is short or its counts cannot belong to this file; Unsupported for
// another version.
JaallCheck ReadJaallHeader(std::span<const uint8_t> bytes, uint64_t fileSize, JaallHeader* header,
                           std::u16string* reason);
void WriteJaallHeader(const JaallHeader& header, std::span<uint8_t, kJaallHeaderSize> bytes);

struct JaallBucketPlace {
  uint32_t offset = 0;  // from byte 592
  uint32_t size = 0;
};

JaallBucketPlace UnscrambleIndexEntry(uint32_t number, uint32_t fileKey, std::span<const uint8_t, 8> bytes);
void ScrambleIndexEntry(uint32_t number, uint32_t fileKey, JaallBucketPlace place, std::span<uint8_t, 8> bytes);
// Empty when the bucket can be read into the header's bucket buffer from a file of `fileSize`
// bytes; the reason otherwise.
std::u16string CheckJaallBucket(const JaallHeader& header, uint64_t fileSize, JaallBucketPlace place);

// A station's code as the file holds it: a number and a form.
struct JaallCode {
  uint32_t number = 0;
  uint32_t form = 0;
};
// The code text: the number in at least five digits; form mod 10 = k: 0 empty, 1 to 4 the last
// k digits, more the whole; form div 10 = s > 0 appends character s - 1 of 0-9A-Z (none
// above 36).
std::string JaallCodeText(JaallCode code);
// The form and number that give back `text` (1 to 6 digits and an optional capital letter);
// -1 for a text no code can give.
[[nodiscard]] int EncodeJaallCode(std::string_view text, JaallCode* code);

// The part of a record a look-up gives.
struct JaallRecord {
  std::string name;  // Shift-JIS, up to the first NUL
  JaallCode code;
};
// The sixth character a look-up compares for `call`, or -1 when its key class needs none.
int JaallSixthOf(CallSignKey key, std::string_view call);
// Walks one bucket for `key` (and `sixth`, see JaallSixthOf): 0 with the record, 1 when the
// bucket ends without it. Never reads outside `bucket`.
int FindJaallRecord(std::span<const uint8_t> bucket, uint32_t fileKey, CallSignKey key, int sixth, JaallRecord* record);

// Appends one record; `last` gives it distance 0.
void AppendJaallRecord(CallSignKey key, int sixth, std::string_view name, JaallCode code, uint32_t fileKey, bool last,
                       std::string* bucket);

}  // namespace zelb
