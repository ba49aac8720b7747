// The radio's frequency and mode in the log's notation.
#include <gtest/gtest.h>

#include "rig/rig_notation.h"
#include "support/test_support.h"

namespace zelb::test {
namespace {

TEST(RigNotationTest, FrequencyGivesItsBandsText) {
  const struct {
    int64_t hertz;
    const char* text;
  } cases[] = {
      {1810000, "1.9"},    {1907500, "1.9"},   {3525000, "3.5"},   {3798000, "3.5"},  {7041000, "7"},
      {7000000, "7"},      {7300000, "7"},     {10136000, "10"},   {14074000, "14"},  {18100000, "18"},
      {21074000, "21"},    {24915000, "24"},   {28074000, "28"},   {29600000, "28"},  {50313000, "50"},
      {144100000, "144"},  {145000000, "144"}, {433000000, "430"}, {439000000, "430"}, {1295000000, "1200"},
      {2427000000, "2400"}, {5760000000, "5600"}, {136000, "0.136"}, {475000, "0.472"}, {5357000, "5.3"}, {10368000000, "10G"},
      // Outside every band: nothing, so the field stays as the operator has it.
      {0, ""},             {6999999, ""},      {7300001, ""},      {9000000, ""},     {27185000, ""},
      {100000000, ""},     {-7041000, ""},     {11000000000, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8(FreqTextOfHertz(c.hertz)), c.text) << c.hertz;
}

TEST(RigNotationTest, ModeGivesTheLogsModeText) {
  const struct {
    const char* rig;
    const char* text;
  } cases[] = {
      {"CW", "CW"},   {"CWR", "CW"},   {"USB", "SSB"},  {"LSB", "SSB"},   {"FM", "FM"},    {"FMN", "FM"},
      {"WFM", "FM"},  {"AM", "AM"},    {"SAM", "AM"},   {"RTTY", "RTY"},  {"RTTYR", "RTY"},
      // Data modes say too little (FT8? PSK?), unknown names nothing: the field is left alone.
      {"PKTUSB", ""}, {"PKTLSB", ""},  {"PKTFM", ""},   {"", ""},         {"usb", ""},     {"None", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8(ModeTextOfRigMode(c.rig)), c.text) << c.rig;
}

}  // namespace
}  // namespace zelb::test
