// What happens when things go wrong under the program: a log changed by someone else, a crash,
// a signal, a closed terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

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
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(session->Screen().find("ZELB0004-E"), std::string::npos) << session->Screen();
  int status = -1;
  EXPECT_FALSE(session->Ended(&status)) << status;
  session->Keys("M-x");
  ASSERT_TRUE(test::WaitForEnd(*session, &status)) << session->Screen();
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace zelb
