// What happens when things go wrong under the program: a log changed by someone else, a crash,
// a signal, a closed terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <chrono>
#include <string>

#include "e2e/e2e_support.h"

namespace zelb {
namespace {

using test::DemoHome;
using test::StartZelbce;

// The last record cut off from another shell: the list's repaint meets a read that fails. The
// message comes once, and the program goes on.
TEST(EndToEnd, ALogCutShortUnderTheProgramIsReportedOnce) {
  DemoHome home;
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  ASSERT_EQ(truncate(home.File("BACKUP.TXT").c_str(), 2999 * test::kRecordBytes), 0);
  session->Keys("PageUp");
  session->Keys("PageUp");
  session->Keys("End");
  ASSERT_TRUE(session->WaitFor("ZELB0004-E")) << session->Screen();
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitForGone("ZELB0004-E")) << session->Screen();
  session->Keys("Up");
  session->Keys("Home");
  // The message must not come again: watch for it a while.
  EXPECT_FALSE(session->WaitFor("ZELB0004-E", std::chrono::milliseconds(300))) << session->Screen();
  EXPECT_EQ(session->Screen().find("ZELB0004-E"), std::string::npos) << session->Screen();
  int status = -1;
  EXPECT_FALSE(session->Ended(&status)) << status;
  session->Keys("M-x");
  ASSERT_TRUE(test::WaitForEnd(*session, &status)) << session->Screen();
  EXPECT_EQ(status, 0);
}

// The modes zelbce takes, and what a terminal has before and after it.
constexpr const char* kTaken = "alternate=1 cursor=0 mouse=1 sgr-mouse=1";
constexpr const char* kRestored = "alternate=0 cursor=1 mouse=0 sgr-mouse=0";

// A stack overflow: the crash handler still runs (on a stack of its own) and hands the terminal
// back before the program dies.
TEST(EndToEnd, ACrashHandsTheTerminalBack) {
  DemoHome home;
  auto session = test::StartInLastingTerminal(home.path(), ZELBCE_CRASHING_PATH);
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  ASSERT_EQ(session->Modes(), kTaken);
  session->Keys("F12");
  int status = -1;
  ASSERT_TRUE(test::WaitForEnd(*session, &status)) << session->Screen();
  EXPECT_NE(status, 0);
  EXPECT_EQ(session->Modes(), kRestored);
}

// Widens the CALL column by one cell, which only a proper exit writes to the registry.
void WidenCallColumn(test::TmuxSession& session) {
  const int dateBefore = test::CellOf(test::HeaderLine(session.Screen()), "Date");
  session.Keys("Right");
  session.Keys("C-Right");
  test::WaitUntil([&] { return test::CellOf(test::HeaderLine(session.Screen()), "Date") == dateBefore + 1; });
  ASSERT_EQ(test::CellOf(test::HeaderLine(session.Screen()), "Date"), dateBefore + 1) << session.Screen();
}

bool Alive(int pid) { return kill(pid, 0) == 0; }

// Ctrl+C, kill and a hang-up end the program through the exit Alt+X takes (the layout reaches
// the registry), and then the program dies of the signal, as a shell expects.
TEST(EndToEnd, SignalsEndTheProgramThroughItsOwnExit) {
  constexpr const char* kCallWider = "\"CALL\"=dword:0200006c";
  struct Case {
    const char* what;
    int sig;  // 0: the terminal's window is closed
  };
  const Case cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}, {"terminal closed", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DemoHome home;
    auto session = test::StartInLastingTerminal(home.path());
    ASSERT_TRUE(session->WaitFor("|Date")) << session->Screen();
    ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
    WidenCallColumn(*session);
    const int pid = session->ProgramPid();
    ASSERT_GT(pid, 0);
    if (c.sig != 0) {
      ASSERT_EQ(kill(pid, c.sig), 0);
      int status = -1;
      ASSERT_TRUE(test::WaitForEnd(*session, &status)) << session->Screen();
      EXPECT_EQ(status, 128 + c.sig);
      EXPECT_EQ(session->Modes(), kRestored);
    } else {
      session->Close();
      test::WaitUntil([pid] { return !Alive(pid); });
      EXPECT_FALSE(Alive(pid));
    }
    EXPECT_NE(home.Registry().find(kCallWider), std::string::npos) << home.Registry();
  }
}

}  // namespace
}  // namespace zelb
