/*
 * Turns a text list of stations into JAALL directory bytes. ParseJaallList splits lines into call,
 * name and code, converts the name to Shift-JIS, checks each station with CheckJaallStation and
 * refuses repeated calls, reporting the first bad line. BuildJaallDirectory groups the stations
 * into buckets by key mod the bucket count, writes each bucket's records with AppendJaallRecord,
 * scrambles the index entries and joins header, index and data. It relies on every station having
 * passed CheckJaallStation, which is why it ignores the results of MakeCallSignKey and
 * EncodeJaallCode.
 */
#include "refdata/jaall_writer.h"

#include <algorithm>
#include <unordered_map>

#include "platform/codepage.h"
#include "platform/unicode.h"

namespace zelb {
namespace {

constexpr uint32_t kStationsPerBucket = 4;

// The result of MakeCallSignKey is dropped; callers pass calls that CheckJaallStation has
// accepted.
CallSignKey KeyOf(const std::string& call) {
  CallSignKey key = 0;
  (void)MakeCallSignKey(call.c_str(), &key, KEY_TRUNCATE);
  return key;
}

// Only trailing '\r' is stripped, which takes the end off CRLF lines.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// UTF-8 text to Shift-JIS; false when a character has no Shift-JIS form.
bool Utf8ToShiftJis(std::string_view utf8, std::string* out) {
  std::u16string wide;
  if (!DecodeUtf8(utf8, &wide)) return false;
  out->clear();
  if (wide.empty()) return true;
  // Two bytes per UTF-16 unit is the room the conversion is given.
  std::string narrow(wide.size() * 2, '\0');
  const int bytes = WideToMultiByte932(wide.data(), wide.size(), narrow.data(), narrow.size());
  narrow.resize(static_cast<size_t>(bytes));
  std::u16string back(narrow.size(), u'\0');
  const int units = MultiByteToWide932(narrow.data(), narrow.size(), back.data(), back.size());
  back.resize(static_cast<size_t>(units));
  // Converting back and comparing catches characters the code page replaced instead of refusing; a
  // byte count of 0 or less means the conversion failed.
  if (bytes <= 0 || back != wide) return false;
  *out = narrow;
  return true;
}

// Splits a line at commas, or at tabs when it has no comma.
std::vector<std::string_view> Fields(std::string_view line) {
  // A line with any comma is split only at commas, so a tab inside a comma-separated line stays in
  // its field.
  const char separator = line.find(',') != std::string_view::npos ? ',' : '\t';
  std::vector<std::string_view> fields;
  for (size_t start = 0;;) {
    const size_t end = line.find(separator, start);
    // Each field is trimmed, so "JA1ABC , name" gives "JA1ABC" and "name".
    fields.push_back(Trimmed(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

}  // namespace

std::string CheckJaallStation(const JaallStation& station) {
  // Only capitals and digits pass; ParseJaallList has already raised lowercase letters.
  const bool callIsPlain = std::all_of(station.call.begin(), station.call.end(),
                                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); });
  CallSignKey key = 0;
  if (!callIsPlain || MakeCallSignKey(station.call.c_str(), &key, KEY_TRUNCATE) != 0) {
    return "call sign \"" + station.call + "\" is not 1 to 6 capitals and digits";
  }
  // Fourteen bytes is what the 3-bit name length in 2-byte units can hold.
  if (station.name.size() > kJaallMaxNameBytes) {
    return "name is " + std::to_string(station.name.size()) + " bytes in Shift-JIS (at most 14: 7 kanji)";
  }
  // A NUL would end the name early for FindJaallRecord, which stops at the first one.
  if (station.name.find('\0') != std::string::npos) return "name holds a NUL byte";
  JaallCode code;
  if (EncodeJaallCode(station.code, &code) != 0) {
    return "code \"" + station.code + "\" is not 1 to 6 digits (up to 131071) and an optional capital letter";
  }
  return {};
}

std::string BuildJaallDirectory(std::span<const JaallStation> stations, uint32_t fileKey) {
  JaallHeader header;
  header.version = kJaallVersion;
  header.fileKey = fileKey;
  // About four stations a bucket, and always an odd count: 10 stations give 10 / 4 = 2, then 2 | 1
  // = 3 buckets; no stations give 1.
  header.bucketCount = std::max<uint32_t>(1, static_cast<uint32_t>(stations.size()) / kStationsPerBucket) | 1;
  header.stationCount = static_cast<uint32_t>(stations.size());

  std::vector<std::vector<size_t>> members(header.bucketCount);
  // Key mod bucketCount is the same bucket LookupJaall computes for the call.
  for (size_t i = 0; i < stations.size(); ++i) members[KeyOf(stations[i].call) % header.bucketCount].push_back(i);

  std::string data;
  std::string index(size_t{header.bucketCount} * kJaallIndexEntrySize, '\0');
  for (uint32_t b = 0; b < header.bucketCount; ++b) {
    // Offsets count from byte 592, where the index begins, so each bucket's offset is the index
    // size plus the data before it.
    const JaallBucketPlace place{static_cast<uint32_t>(index.size() + data.size()), 0};
    std::string bucket;
    for (size_t m = 0; m < members[b].size(); ++m) {
      const JaallStation& station = stations[members[b][m]];
      const CallSignKey key = KeyOf(station.call);
      JaallCode code;
      (void)EncodeJaallCode(station.code, &code);
      // Only the bucket's final member gets distance 0, which ends FindJaallRecord's walk.
      AppendJaallRecord(key, JaallSixthOf(key, station.call), station.name, code, fileKey, m + 1 == members[b].size(),
                        &bucket);
    }
    data += bucket;
    header.largestBucket = std::max(header.largestBucket, static_cast<uint32_t>(bucket.size()));
    // An empty bucket gets size 0 and the offset of whatever data follows.
    ScrambleIndexEntry(b, fileKey, {place.offset, static_cast<uint32_t>(bucket.size())},
                       std::span<uint8_t, 8>(reinterpret_cast<uint8_t*>(index.data()) + b * kJaallIndexEntrySize, 8));
  }
  // A directory of no stations still has one bucket buffer to size.
  if (header.largestBucket == 0) {
    // ReadJaallHeader refuses a largest bucket of 0 or one larger than the data after the index,
    // so 4 zero bytes are added: with no stations the file is 592 + 8 + 4 = 604 bytes.
    header.largestBucket = 4;
    data.append(4, '\0');
  }
  std::string file(kJaallHeaderSize, '\0');
  WriteJaallHeader(header,
                   std::span<uint8_t, kJaallHeaderSize>(reinterpret_cast<uint8_t*>(file.data()), kJaallHeaderSize));
  return file + index + data;
}

JaallList ParseJaallList(std::string_view bytes) {
  JaallList list;
  // A UTF-8 byte-order mark is dropped before the encoding test.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::u16string ignored;
  // The whole input decides: if it all decodes as UTF-8 every name is converted, otherwise every
  // name is taken as Shift-JIS.
  const bool utf8 = DecodeUtf8(bytes, &ignored);
  std::unordered_map<std::string, uint32_t> lineOfCall;
  uint32_t number = 0;
  auto refuse = [&list](uint32_t line, std::string reason) {
    list.stations.clear();
    list.badLine = line;
    list.reason = std::move(reason);
    return list;
  };
  for (size_t start = 0; start < bytes.size();) {
    // A last line without '\n' ends at the end of the bytes.
    const size_t end = std::min(bytes.find('\n', start), bytes.size());
    const std::string_view line = Trimmed(bytes.substr(start, end - start));
    start = end + 1;
    // Blank and '#' lines are counted too, so badLine matches the line an editor shows.
    ++number;
    if (line.empty() || line.front() == '#') continue;
    const std::vector<std::string_view> fields = Fields(line);
    if (fields.size() != 3)
      return refuse(number, "expected 3 fields (call, name, code), found " + std::to_string(fields.size()));
    JaallStation station{std::string(fields[0]), {}, std::string(fields[2])};
    // Lowercase letters in the call are raised before checking and duplicate detection, so
    // "ja1abc" and "JA1ABC" count as one call.
    for (char& c : station.call) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (utf8) {
      if (!Utf8ToShiftJis(fields[1], &station.name))
        return refuse(number, "name has a character Shift-JIS cannot hold");
    } else {
      if (FindUndecodable932(fields[1].data(), fields[1].size()) != fields[1].size()) {
        return refuse(number, "name is neither UTF-8 nor Shift-JIS");
      }
      station.name = std::string(fields[1]);
    }
    if (std::string reason = CheckJaallStation(station); !reason.empty()) return refuse(number, std::move(reason));
    // The map keeps the first line of each call, so a repeat is refused naming where the call
    // first came.
    const auto [earlier, isNew] = lineOfCall.emplace(station.call, number);
    if (!isNew)
      return refuse(number, "call sign " + station.call + " already on line " + std::to_string(earlier->second));
    list.stations.push_back(std::move(station));
  }
  return list;
}

}  // namespace zelb
