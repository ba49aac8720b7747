// Terminal input decoder: any bytes, cut anywhere, must decode without fault and give the same
// events however the stream is cut.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "frontend/terminal/decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);

  zelb::Decoder whole;
  std::vector<zelb::TermEvent> expected;
  zelb::DecoderFeed(whole, bytes, expected);
  zelb::DecoderFlush(whole, expected);

  // The first byte picks the piece length for the second pass.
  std::size_t step = size == 0 ? 1 : data[0] % 7 + 1;
  zelb::Decoder pieces;
  std::vector<zelb::TermEvent> got;
  for (std::size_t at = 0; at < size; at += step) {
    zelb::DecoderFeed(pieces, bytes.substr(at, step), got);
  }
  zelb::DecoderFlush(pieces, got);
  if (got != expected || zelb::DecoderPending(pieces)) {
    __builtin_trap();
  }
  for (const zelb::TermEvent& e : got) {
    (void)zelb::DescribeEvent(e);
  }
  return 0;
}
