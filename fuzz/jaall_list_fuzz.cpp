// zelbjaall's text list comes from the user: any bytes parse without fault, and every list it
// takes builds a directory that gives each station back unchanged.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "refdata/jaall_writer.h"

namespace {

// The station's record as a look-up over the built file finds it.
bool ReadsBack(const std::string& file, const zelb::JaallStation& station) {
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(file.data()), file.size());
  zelb::JaallHeader header;
  std::u16string reason;
  if (zelb::ReadJaallHeader(bytes, file.size(), &header, &reason) != zelb::JaallCheck::Usable) return false;
  zelb::CallSignKey key = 0;
  if (zelb::MakeCallSignKey(station.call.c_str(), &key, zelb::KEY_TRUNCATE) != 0) return false;
  const uint32_t b = key % header.bucketCount;
  const zelb::JaallBucketPlace place = zelb::UnscrambleIndexEntry(
      b, header.fileKey, std::span<const uint8_t, 8>(bytes.data() + zelb::kJaallHeaderSize + 8 * size_t{b}, 8));
  if (!zelb::CheckJaallBucket(header, file.size(), place).empty()) return false;
  zelb::JaallRecord record;
  if (zelb::FindJaallRecord(bytes.subspan(zelb::kJaallHeaderSize + place.offset, place.size), header.fileKey, key,
                            zelb::JaallSixthOf(key, station.call), &record) != 0) {
    return false;
  }
  return record.name == station.name.substr(0, station.name.find('\0')) &&
         zelb::JaallCodeText(record.code) == station.code;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const zelb::JaallList list = zelb::ParseJaallList(std::string_view(reinterpret_cast<const char*>(data), size));
  if (list.badLine != 0) {
    if (!list.stations.empty() || list.reason.empty()) __builtin_trap();
    return 0;
  }
  const std::string file = zelb::BuildJaallDirectory(list.stations, 0xC0FFEE);
  for (const zelb::JaallStation& station : list.stations) {
    if (!ReadsBack(file, station)) __builtin_trap();
  }
  return 0;
}
