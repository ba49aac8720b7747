// Look-ups in a JAALL directory of 500,000 stations written by our writer: the time of each
// look-up (median and 99th percentile; goal: median under 50 µs) and the process's own memory
// (RssAnon) after the open, after the first look-ups and after all of them: it should not move
// once the first look-ups are done, since the directory keeps one buffer of the largest bucket's
// size and reads one bucket a look-up. The directory is built in a child process, so that its making does not count.
//
// Environment: ZELB_BENCH_DIR (as for zelb_index_bench).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "bench_common.h"
#include "platform/files.h"
#include "refdata/jaall_directory.h"
#include "refdata/jaall_writer.h"
#include "refdata/master_format.h"

namespace zelb::bench {
namespace {

constexpr uint32_t kStations = 500000;
constexpr uint32_t kFileKey = 0x5EED1234u;
constexpr size_t kLookups = 200000;
constexpr size_t kSettling = 100;  // look-ups after which memory must stay as it is
constexpr uint32_t kSeed = 7;
constexpr size_t kMasterLine = 70;

const char* const kPrefixes[] = {"JA", "JE", "JF", "JG", "JH", "JI", "JJ", "JK", "JL", "JM",
                                 "JN", "JO", "JP", "JQ", "JR", "JS", "7K", "7L", "7M", "7N"};

std::string RandomCall(std::mt19937& random) {
  std::string call = kPrefixes[random() % std::size(kPrefixes)];
  call += static_cast<char>('0' + random() % 10);
  const int letters = random() % 4 == 0 ? 2 : 3;
  for (int i = 0; i < letters; ++i) call += static_cast<char>('A' + random() % 26);
  return call;
}

// The stations' distinct calls, the same in every run.
std::vector<std::string> StationCalls() {
  std::mt19937 random(kSeed);
  std::unordered_set<std::string> seen;
  std::vector<std::string> calls;
  while (calls.size() < kStations) {
    std::string call = RandomCall(random);
    if (seen.insert(call).second) calls.push_back(std::move(call));
  }
  return calls;
}

std::vector<std::string> DirectoryCodes() {
  const std::string text = ReadWholeFile(ZELB_MASTER_FILE);
  std::vector<std::string> codes;
  for (size_t at = 0; at + kMasterLine <= text.size(); at += kMasterLine) {
    JaallStation probe{"JA1A", "", std::string(CodeTextOf(std::string_view(text).substr(at, 6)))};
    if (CheckJaallStation(probe).empty()) codes.push_back(probe.code);
  }
  return codes;
}

void BuildDirectory(const std::string& path) {
  const std::vector<std::string> codes = DirectoryCodes();
  const char* const names[] = {"\x8E\x52\x93\x63", "\x8D\xB2\x93\xA1", "\x97\xE9\x96\xD8", "Taro", "Hanako", ""};
  std::vector<JaallStation> stations;
  std::mt19937 random(kSeed + 1);
  for (std::string& call : StationCalls()) {
    stations.push_back(JaallStation{std::move(call), names[random() % std::size(names)], codes[random() % codes.size()]});
  }
  const std::string bytes = BuildJaallDirectory(stations, kFileKey);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::_Exit(1);
}

void EnsureDirectory(const std::string& path) {
  std::error_code error;
  if (std::filesystem::file_size(path, error) > 0 && !error) return;
  const pid_t child = fork();
  if (child == 0) {
    BuildDirectory(path);
    std::_Exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "building the directory failed\n");
    std::exit(1);
  }
}

int Run() {
  const std::string path = PathOf("jaall_" + std::to_string(kStations) + ".ZBJ");
  EnsureDirectory(path);
  // Nine in ten look-ups find their station, one in ten asks for a call the directory lacks.
  std::vector<std::string> wanted;
  size_t expectedFound = 0;
  {
    const std::vector<std::string> calls = StationCalls();
    const std::unordered_set<std::string> known(calls.begin(), calls.end());
    std::mt19937 random(kSeed + 2);
    while (wanted.size() < kLookups) {
      if (random() % 10 != 0) {
        wanted.push_back(calls[random() % calls.size()]);
        ++expectedFound;
      } else if (std::string call = RandomCall(random); known.count(call) == 0) {
        wanted.push_back(std::move(call));
      }
    }
  }
  std::vector<double> micros(wanted.size());
  JaallResult result;
  result.name.reserve(16);
  result.code.reserve(16);

  const long beforeOpen = AnonResidentKiB();
  JaallDirectory* directory = OpenJaallDirectory(PathFromUtf8(path));
  if (directory == nullptr) {
    PrintMessageBoxes();
    return 1;
  }
  const long opened = AnonResidentKiB();
  if (LookupJaall(directory, wanted[0].c_str(), &result) < 0) return 1;
  const long afterFirst = AnonResidentKiB();
  size_t found = 0;
  long afterSettling = 0;
  long afterHalf = 0;
  for (size_t i = 0; i < wanted.size(); ++i) {
    if (i == wanted.size() / 2) afterHalf = AnonResidentKiB();
    if (i == kSettling) afterSettling = AnonResidentKiB();
    const auto start = std::chrono::steady_clock::now();
    const int answer = LookupJaall(directory, wanted[i].c_str(), &result);
    micros[i] = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    if (answer < 0) {
      PrintMessageBoxes();
      return 1;
    }
    found += answer == 0;
  }
  const long afterAll = AnonResidentKiB();
  const size_t bucketBytes = directory->bucket.size();
  CloseJaallDirectory(directory);

  if (found != expectedFound) {
    std::fprintf(stderr, "found %zu stations, the directory holds %zu of those asked for\n", found, expectedFound);
    return 1;
  }
  std::sort(micros.begin(), micros.end());
  std::error_code error;
  std::printf("JAALL directory of %u stations, %ju bytes, largest bucket %zu bytes\n", kStations,
              static_cast<uintmax_t>(std::filesystem::file_size(path, error)), bucketBytes);
  std::printf("%zu look-ups (%zu found): median %.2f us, 99th percentile %.2f us, max %.1f us\n", wanted.size(),
              found, micros[micros.size() / 2], micros[micros.size() * 99 / 100], micros.back());
  std::printf("RssAnon KiB: before the open %ld, opened %ld, after the first look-up %ld, after %zu %ld,\n"
              "  after half of them %ld, after all %ld\n",
              beforeOpen, opened, afterFirst, kSettling, afterSettling, afterHalf, afterAll);
  const bool met = micros[micros.size() / 2] < 50.0 && afterAll == afterSettling;
  std::printf("goal (median < 50 us, memory constant over the look-ups): %s\n", met ? "met" : "NOT met");
  return 0;
}

}  // namespace
}  // namespace zelb::bench

int main() { return zelb::bench::Run(); }
