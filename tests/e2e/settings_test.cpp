// The settings dialog as a user runs it: Alt+T opens the tools menu, whose first item is
// "環境設定"; one option changed on two pages and OK reaches the settings file, Cancel does not.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "e2e/e2e_support.h"

namespace zelb {
namespace {

using test::DemoHome;

uint32_t DwordValue(const std::string& registry, const std::string& name) {
  std::smatch match;
  if (!std::regex_search(registry, match, std::regex("\"" + name + "\"=dword:([0-9a-fA-F]{8})"))) return 0xDEADBEEF;
  return static_cast<uint32_t>(std::stoul(match[1].str(), nullptr, 16));
}

// Opens the dialog, toggles the first box of Option 1 (二重交信CK) and of LogClear (Calls), and
// ends with `closeKey`.
void ToggleTwoBoxes(test::TmuxSession& session, const std::string& closeKey) {
  session.Keys("M-t");
  ASSERT_TRUE(session.WaitFor("Index再構築")) << session.Screen();
  session.Keys("Enter");
  ASSERT_TRUE(session.WaitFor("Remarks1")) << session.Screen();  // the Default page
  // The tabs have the keys first: Right walks to Option 1, Tab enters its page.
  session.Keys("Right Right Right");
  ASSERT_TRUE(session.WaitFor("二重交信CK")) << session.Screen();
  const bool wasChecked = session.Screen().find("[x] 二重交信CK") != std::string::npos;
  session.Keys("Tab Space");
  ASSERT_TRUE(session.WaitFor(wasChecked ? "[ ] 二重交信CK" : "[x] 二重交信CK")) << session.Screen();
  session.Keys("BTab Right Right Right");
  ASSERT_TRUE(session.WaitFor("Date/Time")) << session.Screen();
  session.Keys("Tab Space");
  if (closeKey == "Escape") {
    test::PressEscape(session);
  } else {
    session.Keys(closeKey);
  }
  ASSERT_TRUE(session.WaitForGone("Date/Time")) << session.Screen();
}

TEST(EndToEnd, SettingsOkWritesTheOptionsOfTwoPagesAndCancelLeavesTheFile) {
  DemoHome home;
  const std::string before = home.Registry();
  const uint32_t winFlag = DwordValue(before, "WinFlag");
  const uint32_t clrFlag = DwordValue(before, "ClrFlag");
  ASSERT_NE(winFlag, 0xDEADBEEFu) << before;
  auto session = test::StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();

  ToggleTwoBoxes(*session, "Enter");
  ASSERT_TRUE(test::WaitUntil([&] { return DwordValue(home.Registry(), "WinFlag") == (winFlag ^ 0x2u); }))
      << home.Registry();
  EXPECT_EQ(DwordValue(home.Registry(), "ClrFlag"), clrFlag ^ 0x1u);
  // The base log was opened again: its list is back, from the first row.
  EXPECT_TRUE(session->WaitFor("JA9SXU")) << session->Screen();

  const std::string confirmed = home.Registry();
  ToggleTwoBoxes(*session, "Escape");
  EXPECT_EQ(home.Registry(), confirmed);
  session->Keys("M-x");
  int status = -1;
  ASSERT_TRUE(test::WaitForEnd(*session, &status)) << session->Screen();
  EXPECT_EQ(DwordValue(home.Registry(), "WinFlag"), winFlag ^ 0x2u);
  EXPECT_EQ(DwordValue(home.Registry(), "ClrFlag"), clrFlag ^ 0x1u);
}

}  // namespace
}  // namespace zelb
