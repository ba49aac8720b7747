// New, open and close of the add log through the file dialogs, as a user types them.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_support.h"

namespace zelb {
namespace {

using test::DemoHome;
using test::StartZelbce;

TEST(EndToEnd, NewOpenAndCloseOfTheAddLogThroughTheFileDialogs) {
  DemoHome home;
  const std::string five = home.MakeLog("ADD5.TXT", 5);
  const std::vector<std::string> calls = test::CallsOf(test::ReadBytes(five));
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();

  // New: the save dialog offers BAK0001.TXT, selected, so the typed path replaces it.
  session->Keys("M-f");
  ASSERT_TRUE(session->WaitFor("新規作成(N)")) << session->Screen();
  session->Keys("n");
  ASSERT_TRUE(session->WaitFor("名前を付けて保存")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("ファイル名:BAK0001.TXT")) << session->Screen();
  session->Text(home.File("NEW.TXT"));
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitForGone("名前を付けて保存")) << session->Screen();
  ASSERT_TRUE(session->WaitForGone("3000")) << session->Screen();
  EXPECT_EQ(test::ReadBytes(home.File("NEW.TXT")), "");
  EXPECT_NE(test::HeaderLine(session->Screen()).find("No."), std::string::npos) << session->Screen();
  for (const std::string& row : test::DataRows(session->Screen())) EXPECT_EQ(test::Trim(row), "") << row;

  // Open: the dialog starts from the open add log's name.
  session->Keys("M-f");
  ASSERT_TRUE(session->WaitFor("開く(O)")) << session->Screen();
  session->Keys("o");
  ASSERT_TRUE(session->WaitFor("ファイル名:NEW.TXT")) << session->Screen();
  session->Text(five);
  session->Keys("Enter");
  ASSERT_TRUE(test::WaitForSelected(*session, "5")) << session->Screen();
  std::vector<std::string> rows = test::DataRows(session->Screen());
  for (size_t i = 0; i < calls.size(); ++i) {
    ASSERT_GE(test::Words(rows[i]).size(), 2u) << rows[i];
    EXPECT_EQ(test::Words(rows[i])[0], std::to_string(i + 1));
    EXPECT_EQ(test::Words(rows[i])[1], calls[i]);
  }

  // New on a name that exists: message 12, and the open add log stays.
  session->Keys("M-f");
  ASSERT_TRUE(session->WaitFor("新規作成(N)")) << session->Screen();
  session->Keys("n");
  ASSERT_TRUE(session->WaitFor("名前を付けて保存")) << session->Screen();
  session->Text(five);
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitFor("ZELB0012-E")) << session->Screen();
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitForGone("ZELB0012-E")) << session->Screen();
  EXPECT_TRUE(test::WaitForSelected(*session, "5")) << session->Screen();
  EXPECT_EQ(test::ReadBytes(five).size(), 5 * test::kRecordBytes);

  // A cancelled dialog changes nothing.
  session->Keys("M-f");
  ASSERT_TRUE(session->WaitFor("開く(O)")) << session->Screen();
  session->Keys("o");
  ASSERT_TRUE(session->WaitFor("ファイル名:ADD5.TXT")) << session->Screen();
  test::PressEscape(*session);
  ASSERT_TRUE(session->WaitForGone("ファイル名:")) << session->Screen();
  EXPECT_TRUE(test::WaitForSelected(*session, "5")) << session->Screen();

  // Close (no mnemonic: the third item) shows the base log again.
  session->Keys("M-f");
  ASSERT_TRUE(session->WaitFor("閉じる")) << session->Screen();
  session->Keys("Down Down Enter");
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
}

TEST(EndToEnd, TheFileDialogButtonsShowTheirWholeCaptions) {
  DemoHome home;
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  session->Keys("M-f");
  ASSERT_TRUE(session->WaitFor("開く(O)")) << session->Screen();
  session->Keys("o");
  ASSERT_TRUE(session->WaitFor("ファイル名:")) << session->Screen();
  EXPECT_NE(session->Screen().find("[キャンセル]"), std::string::npos) << session->Screen();
}

}  // namespace
}  // namespace zelb
