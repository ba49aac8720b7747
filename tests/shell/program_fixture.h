// Starts the program headless on a scratch settings folder and a small base log.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/headless/headless.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "platform/ui/controls.h"
#include "shell/main_window.h"
#include "shell/settings.h"
#include "storage/log_fixture.h"

namespace zelb::test {

class ProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    AttachHeadless(24, 80);
    RegisterControlClasses();
  }

  // A registry as a first start leaves it, naming `log` as the base log, with the flags given.
  void Configure(const std::vector<std::string>& calls, uint32_t winFlag) {
    WriteBytes(logPath_, HamlogFile(calls));
    ASSERT_EQ(LoadSettings(), 0);
    ResetSettingsForTests();
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(kSettingsKey, &key), ERROR_SUCCESS);
    const std::u16string path = Utf16(logPath_);
    RegSetString(key, u"BakFile", path.c_str(), static_cast<uint32_t>(path.size() * 2));
    RegSetDword(key, u"WinFlag", winFlag);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  }

  // Runs the main loop until the queued input is used up.
  int Run() {
    return RunUntilIdle([](Message* message) {
      RouteMainLoopMessage(message);
      return true;
    });
  }

  std::string Screen() const { return ScreenText(); }

  TempDir dir_;
  std::string logPath_ = dir_.File("BACKUP.TXT");
};

}  // namespace zelb::test
