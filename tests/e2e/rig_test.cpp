// The radio followed through hamlib: a dummy rig served by rigctld, a new-entry dialog showing
// its band and mode, following a change, marking a rig that went away without a box, and
// typing in CALL going on undisturbed the while, and the program ending promptly though the
// server hangs.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_support.h"
#include "e2e/entry_screen.h"
#include "support/dummy_rig.h"

namespace zelb {
namespace {

using test::DemoHome;
using test::ShownField;
using test::TitleBar;
using test::WaitForField;

// Adds the rig's values to the settings key, beside "Version".
void SetRig(DemoHome& home, const std::string& address) {
  std::string text = home.Registry();
  const size_t at = text.find("\"Version\"=");
  ASSERT_NE(at, std::string::npos);
  text.insert(at, "\"RigModel\"=dword:00000002\n\"RigPort\"=\"" + address + "\"\n");
  test::WriteBytes(home.File("registry.reg"), text);
}

TEST(RigTest, NewEntryDialogFollowsTheRadio) {
  test::DummyRig rig;
  ASSERT_TRUE(rig.Start());
  ASSERT_TRUE(rig.Set(7041000, "CW", 500));
  DemoHome home;
  SetRig(home, rig.Address());
  // Standard error is the terminal the program draws on: hamlib must write nothing there.
  const std::string errors = home.File("stderr.txt");
  auto session = test::StartZelbce(home.path(), " 2>" + test::ShellQuote(errors));
  ASSERT_TRUE(session->WaitFor("Call")) << session->Screen();

  // The demo's defaults are 7 and SSB: CW comes from the radio.
  session->Keys("C-1");
  ASSERT_TRUE(session->WaitFor(TitleBar("L1: "))) << session->Screen();
  ASSERT_TRUE(WaitForField(*session, "MODE", "CW")) << session->Screen();
  EXPECT_EQ(ShownField(*session, "FREQ"), "7");

  // Typing in CALL while the radio moves: the call is kept whole, FREQ and MODE follow.
  session->Text("JA1");
  ASSERT_TRUE(rig.Set(14074000, "USB", 2400));
  session->Text("ABC");
  ASSERT_TRUE(WaitForField(*session, "FREQ", "14")) << session->Screen();
  ASSERT_TRUE(WaitForField(*session, "MODE", "SSB")) << session->Screen();
  EXPECT_EQ(ShownField(*session, "CALL"), "JA1ABC");

  // The server goes: a mark in the title, no box, and typing goes on.
  rig.Stop();
  ASSERT_TRUE(session->WaitFor("┌ L1: [RIG OFF] ")) << session->Screen();
  EXPECT_EQ(session->Screen().find("ZELB"), std::string::npos) << session->Screen();
  session->Keys("BSpace");
  session->Text("D");
  ASSERT_TRUE(WaitForField(*session, "CALL", "JA1ABD")) << session->Screen();
  EXPECT_EQ(ShownField(*session, "FREQ"), "14");

  // It comes back by itself, and the mark goes.
  ASSERT_TRUE(rig.Start());
  ASSERT_TRUE(rig.Set(21074000, "CW", 500));
  ASSERT_TRUE(WaitForField(*session, "FREQ", "21")) << session->Screen();
  ASSERT_TRUE(session->WaitForGone("[RIG OFF]")) << session->Screen();
  EXPECT_EQ(ShownField(*session, "MODE"), "CW");
  EXPECT_EQ(ShownField(*session, "CALL"), "JA1ABD");
  EXPECT_EQ(test::ReadBytes(errors), "");

  // A server that hangs does not hold the program's end.
  rig.Freeze();
  test::PressEscape(*session);
  ASSERT_TRUE(session->WaitFor("入力ダイアログ終了？")) << session->Screen();
  session->Keys("y");
  ASSERT_TRUE(session->WaitForGone("┌ L1: ")) << session->Screen();
  session->Keys("M-x");
  int status = -1;
  ASSERT_TRUE(test::WaitForEnd(*session, &status)) << session->Screen();
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace zelb
