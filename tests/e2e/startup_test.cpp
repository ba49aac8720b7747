#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "e2e/tmux_session.h"
#include "support/test_support.h"

namespace zelb {
namespace {

TEST(EndToEnd, TheDemoStartsOnItsBaseLog) {
  test::TempDir home;
  ASSERT_EQ(std::system((std::string(ZELBDEMO_PATH) + " " + home.path() + " >/dev/null").c_str()), 0);
  test::TmuxSession session(ZELBCE_PATH, 100, 30, {"ZELBCE_HOME=" + home.path()});
  ASSERT_TRUE(session.WaitFor("3000")) << session.Screen();
  EXPECT_TRUE(session.WaitFor("ﾌｧｲﾙ(F)")) << session.Screen();
  session.Keys("M-x");
  int status = -1;
  for (int i = 0; i < 100 && !session.Ended(&status); ++i) usleep(50000);
  EXPECT_EQ(status, 0) << session.Screen();
}

}  // namespace
}  // namespace zelb
