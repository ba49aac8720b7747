// zelbce: the logbook. Until the window system is attached, it loads the settings as the
// program does at start, opens the base log and tells what it found.
#include <cstdio>
#include <string>

#include "diag/messages.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "shell/settings.h"
#include "storage/log_file.h"

namespace {

int PrintBox(zelb::Window*, const std::u16string& text, const std::u16string& caption, uint32_t) {
  std::fprintf(stderr, "%s: %s\n", zelb::PathToUtf8(caption).c_str(), zelb::PathToUtf8(text).c_str());
  return zelb::IDOK;
}

}  // namespace

int main() {
  zelb::SetMessageBoxPresenter(PrintBox);
  if (zelb::LoadSettings() != 0) return 1;
  zelb::Settings& settings = zelb::GetSettings();
  if (settings.DbgFlag != 0) zelb::ReportMessage(8001, zelb::SEVERITY_INFO, settings.DbgFlag);
  std::printf("Settings: %s\n", zelb::RegistryFilePath().c_str());
  if (settings.BaseLog != nullptr) {
    std::printf("Base log: %s (%u records)\n", zelb::PathToUtf8(settings.BaseLog->path).c_str(),
                settings.BaseLog->recordCount);
  } else {
    std::printf("Base log: none (set \"BakFile\" in the settings file)\n");
  }
  std::printf("The window system is not built yet; nothing more to show.\n");
  zelb::CloseLogFile(settings.BaseLog);
  settings.BaseLog = nullptr;
  return 0;
}
