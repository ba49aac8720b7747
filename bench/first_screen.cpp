// How long the program takes to show its first screen, and how much memory it holds, on a base
// log of 10,000 and of 1,000,000 QSOs; and how long End and PageDown take there. The owner-data
// list reads only the rows it shows, so the figures should hardly depend on the log's size.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "frontend/headless/headless.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/ui/controls.h"
#include "programs/demo_log.h"
#include "shell/main_window.h"
#include "shell/settings.h"
#include "storage/storage_options.h"

namespace {

using Clock = std::chrono::steady_clock;

// The process's own memory: the pages of the mapped log are the kernel's to keep or drop.
long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("RssAnon:", 0) == 0) return std::atol(line.c_str() + 8);
  }
  return -1;
}

double Milliseconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Figures {
  double firstScreenMs;
  double endMs;
  double pageDownMs;
  long residentKiB;
};

void WriteLog(const std::string& folder, uint32_t records) {
  std::ofstream out(folder + "/BACKUP.TXT", std::ios::binary | std::ios::trunc);
  const std::string bytes = zelb::demo::MakeDemoLog({records, 11});
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

Figures Measure(const std::string& folder) {
  const std::string log = folder + "/BACKUP.TXT";
  std::remove((folder + "/registry.reg").c_str());  // a first start: nothing opened yet
  zelb::SetRegistryFilePath(folder + "/registry.reg");
  zelb::ResetSettingsForTests();
  if (zelb::LoadSettings() != 0) {  // first start: the defaults
    std::fprintf(stderr, "cannot write the settings in %s\n", folder.c_str());
    std::exit(1);
  }
  zelb::ResetSettingsForTests();
  zelb::HKEY key = nullptr;
  zelb::RegCreateKey(zelb::kSettingsKey, &key);
  const std::u16string path = zelb::PathFromUtf8(log);
  zelb::RegSetString(key, u"BakFile", path.c_str(), static_cast<uint32_t>(path.size() * 2));
  // The index is measured by the index benchmark; here the list alone.
  zelb::RegSetDword(key, u"WinFlag", zelb::kDefaultWinFlag & ~zelb::WF_USE_INDEX & ~zelb::WF_SINGLE_INSTANCE);
  zelb::RegCloseKey(key);

  zelb::ResetWindowSystem();
  zelb::AttachHeadless(30, 100);
  zelb::RegisterControlClasses();
  const long residentBefore = ResidentKiB();
  const Clock::time_point start = Clock::now();
  (void)zelb::StartProgram();  // the screen shows whether the list came up
  std::string screen = zelb::ScreenText();
  const Clock::time_point shown = Clock::now();
  zelb::PressKey("Home");
  zelb::RunUntilIdle([](zelb::Message* message) {
    zelb::RouteMainLoopMessage(message);
    return true;
  });
  screen = zelb::ScreenText();
  const Clock::time_point homeDone = Clock::now();
  zelb::PressKey("End");
  zelb::RunUntilIdle([](zelb::Message* message) {
    zelb::RouteMainLoopMessage(message);
    return true;
  });
  screen = zelb::ScreenText();
  const Clock::time_point endDone = Clock::now();
  zelb::PressKey("PageUp");
  zelb::RunUntilIdle([](zelb::Message* message) {
    zelb::RouteMainLoopMessage(message);
    return true;
  });
  screen = zelb::ScreenText();
  const Clock::time_point pageDone = Clock::now();
  const Figures figures{Milliseconds(start, shown), Milliseconds(homeDone, endDone), Milliseconds(endDone, pageDone),
                        ResidentKiB() - residentBefore};
  if (zelb::GetSettings().BaseLog == nullptr) std::fprintf(stderr, "first_screen: the base log did not open\n");
  zelb::EndProgram();
  zelb::DetachHeadless();
  return figures;
}

}  // namespace

int main() {
  char folderTemplate[] = "/tmp/zelb_first_screen.XXXXXX";
  const char* folder = mkdtemp(folderTemplate);
  if (folder == nullptr) return 1;
  WriteLog(folder, 10'000);
  const Figures small = Measure(folder);
  WriteLog(folder, 1'000'000);
  const Figures large = Measure(folder);
  std::printf("%-12s %14s %10s %12s %12s\n", "records", "first screen", "End", "PageUp", "memory taken");
  std::printf("%-12s %11.2f ms %7.2f ms %9.2f ms %9ld KiB\n", "10,000", small.firstScreenMs, small.endMs,
              small.pageDownMs, small.residentKiB);
  std::printf("%-12s %11.2f ms %7.2f ms %9.2f ms %9ld KiB\n", "1,000,000", large.firstScreenMs, large.endMs,
              large.pageDownMs, large.residentKiB);
  std::printf("ratio 1M/10k: first screen %.2f, End %.2f\n", large.firstScreenMs / small.firstScreenMs,
              large.endMs / small.endMs);
  std::system((std::string("rm -rf ") + folder).c_str());
  return 0;
}
