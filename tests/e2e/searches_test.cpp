// The call-sign search dialog (Ctrl+F): its three searches fill the history list.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "e2e/e2e_support.h"

namespace zelb {
namespace {

using test::DemoHome;
using test::StartZelbce;

int CountCalls(const DemoHome& home, const std::function<bool(const std::string&)>& matches) {
  int count = 0;
  for (const std::string& call : test::CallsOf(test::ReadBytes(home.File("BACKUP.TXT")))) count += matches(call);
  return count;
}

TEST(EndToEnd, TheThreeSearchesFillTheHistoryList) {
  struct Case {
    const char* name;
    const char* key;
    const char* buttonKeys;  // from the call edit to the search
    std::function<bool(const std::string&)> matches;
  };
  const Case cases[] = {
      {"exact", "JA1APG", "Enter", [](const std::string& call) { return call == "JA1APG"; }},
      {"contains", "1A", "Tab Tab Space", [](const std::string& call) { return call.find("1A") != std::string::npos; }},
      {"prefix", "JA1", "Tab Tab Tab Space", [](const std::string& call) { return call.rfind("JA1", 0) == 0; }},
  };
  DemoHome home;
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int expected = CountCalls(home, c.matches);
    ASSERT_GT(expected, 1);
    // Without "継続" the dialog closes and the history list has the focus.
    ASSERT_TRUE(test::SearchAndClose(*session, c.key, c.buttonKeys)) << session->Screen();
    session->Keys("Home");
    ASSERT_TRUE(test::WaitForSelected(*session, "1")) << session->Screen();
    for (const std::string& row : test::DataRows(session->Screen())) {
      const std::vector<std::string> words = test::Words(row);
      if (words.empty()) continue;
      ASSERT_GE(words.size(), 2u) << row;
      EXPECT_TRUE(c.matches(words[1])) << row;
    }
    session->Keys("End");
    EXPECT_TRUE(test::WaitForSelected(*session, std::to_string(expected))) << session->Screen();
  }
}

TEST(EndToEnd, ASearchWithoutResultSaysSoAndClosesTheDialog) {
  DemoHome home;
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  session->Keys("C-f");
  ASSERT_TRUE(session->WaitFor("コールサイン検索")) << session->Screen();
  session->Text("ZZ9ZZZ");
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitFor("ZELB1100-I")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("検索した結果データはありませんでした")) << session->Screen();
  EXPECT_EQ(session->Screen().find("コールサイン検索"), std::string::npos) << session->Screen();
  session->Keys("Enter");
  EXPECT_TRUE(session->WaitForGone("ZELB1100-I")) << session->Screen();
}

// With "継続" checked the dialog stays for the next call; its text is selected, so typing
// replaces it.
TEST(EndToEnd, WithContinueCheckedTheDialogStaysForTheNextSearch) {
  DemoHome home;
  home.SetValue("TmpFlag", "dword:00000001");
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  session->Keys("C-f");
  ASSERT_TRUE(session->WaitFor("[x] 継続")) << session->Screen();
  session->Text("JA1APG");
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitFor("9           JA1APG")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("コールサイン検索")) << session->Screen();
  // Had the old text stayed, the edit would now hold "JA1APGJA" and find nothing.
  session->Text("JA1RIN");
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitFor("JA1RIN")) << session->Screen();
  EXPECT_TRUE(session->WaitForGone("JA1APG")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("コールサイン検索")) << session->Screen();
  session->Text("ZZ9ZZZ");
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitFor("ZELB1100-I")) << session->Screen();
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitForGone("ZELB1100-I")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("コールサイン検索")) << session->Screen();
  // A second Ctrl+F brings the same dialog up; Escape closes it.
  session->Keys("C-f");
  test::PressEscape(*session);
  EXPECT_TRUE(session->WaitForGone("コールサイン検索")) << session->Screen();
}

}  // namespace
}  // namespace zelb
