// zelbuins as a user runs it on the demo's settings: Yes removes the settings tree and nothing
// else; a second run finds nothing and shows the failure notice.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_support.h"

namespace zelb {
namespace {

using test::DemoHome;

std::unique_ptr<test::TmuxSession> StartUninstaller(const DemoHome& home) {
  return std::make_unique<test::TmuxSession>(ZELBUINS_PATH, test::kColumns, test::kRows,
                                             std::vector<std::string>{"ZELBCE_HOME=" + home.path()});
}

TEST(EndToEnd, TheUninstallerRemovesTheSettingsTreeOnceAndThenSaysItFailed) {
  DemoHome home;
  {
    // A first start writes the binding keys next to the settings.
    auto program = test::StartZelbce(home.path());
    ASSERT_TRUE(test::WaitForSelected(*program, "3000")) << program->Screen();
    program->Keys("M-x");
    int ended = -1;
    ASSERT_TRUE(test::WaitForEnd(*program, &ended));
  }
  const std::string before = home.Registry();
  ASSERT_NE(before.find("LogFunc\\0000001F]"), std::string::npos) << "the demo has the 31 binding keys";

  auto declined = StartUninstaller(home);
  ASSERT_TRUE(declined->WaitFor("ZelbCEのレジストリ情報を削除しますか？")) << declined->Screen();
  declined->Keys("n");
  int status = -1;
  ASSERT_TRUE(test::WaitForEnd(*declined, &status));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(home.Registry(), before);

  auto first = StartUninstaller(home);
  ASSERT_TRUE(first->WaitFor("ZelbCE Uninstall")) << first->Screen();
  first->Keys("y");
  ASSERT_TRUE(test::WaitForEnd(*first, &status)) << first->Screen();
  EXPECT_EQ(status, 0);
  const std::string after = home.Registry();
  EXPECT_EQ(after.find("ZelbCE"), std::string::npos) << after;
  EXPECT_EQ(after.find("LogFunc"), std::string::npos) << after;

  auto second = StartUninstaller(home);
  ASSERT_TRUE(second->WaitFor("ZelbCEのレジストリ情報を削除しますか？")) << second->Screen();
  second->Keys("y");
  ASSERT_TRUE(second->WaitFor("レジストリ情報の削除に失敗しました。")) << second->Screen();
  second->Keys("Enter");
  ASSERT_TRUE(test::WaitForEnd(*second, &status)) << second->Screen();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(home.Registry(), after);
}

}  // namespace
}  // namespace zelb
