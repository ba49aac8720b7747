// Synthetic but realistic logs: mostly Japanese stations, each worked 1 to 30 times, in date
// order. Used for the demo folder and by the benchmarks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zelb::demo {

struct DemoLogOptions {
  uint32_t records = 3000;
  uint32_t seed = 1;
};

// The log's bytes: records x 202, each a Turbo HAMLOG line with Shift-JIS texts.
std::string MakeDemoLog(const DemoLogOptions& options);

// The call signs that MakeDemoLog used, in first-worked order (for look-ups in benchmarks).
std::vector<std::string> DemoCallSigns(const DemoLogOptions& options);

// A call-sign list for zelbjaall (UTF-8, "call, name, code" a line): the Japanese stations of
// MakeDemoLog with their names and codes, then stations the log has never worked (calls the
// log never makes: 8J and 8N), so that a first QSO can fill from the directory.
std::string MakeDemoJaallList(const DemoLogOptions& options);
// The first of those never-worked calls.
inline constexpr char kDemoDirectoryOnlyCall[] = "8J1ZEL";

}  // namespace zelb::demo
