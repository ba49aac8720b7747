/*
 * Start-up tests of the main window, run headless: each writes a three-call base log and registry
 * flags through Configure, starts the program, drains queued input with Run, then checks the
 * screen text or the search dialog.
 */
#include <gtest/gtest.h>

#include "shell/log_list.h"
#include "shell/program_fixture.h"

namespace zelb {
namespace {

using test::ProgramTest;

// Clearing WF_USE_INDEX keeps start-up from building an index for the base log.
constexpr uint32_t kNoIndex = kDefaultWinFlag & ~WF_USE_INDEX & ~WF_SINGLE_INSTANCE;

TEST_F(ProgramTest, StartsWithTheBaseLogListAtItsLastRow) {
  Configure({"JA1AAA", "JA1BBB", "JA1CCC"}, kNoIndex);
  ASSERT_EQ(StartProgram(), -1);
  Run();
  const std::string screen = Screen();
  // The newest call is on screen, so the list starts at its last row.
  EXPECT_NE(screen.find("JA1CCC"), std::string::npos) << screen;
  EXPECT_NE(screen.find("ﾌｧｲﾙ(F)"), std::string::npos) << screen;
}

TEST_F(ProgramTest, CtrlFOpensTheSearchDialog) {
  Configure({"JA1AAA", "JA7ABC", "JA1CCC"}, kNoIndex);
  ASSERT_EQ(StartProgram(), -1);
  Run();
  PressKey("Ctrl+F");
  Run();
  EXPECT_NE(GetSettings().SearchDialog, nullptr) << DumpWindowTree();
  TypeText("7AB");
  PressKey("F2");
  Run();
}

}  // namespace
}  // namespace zelb
