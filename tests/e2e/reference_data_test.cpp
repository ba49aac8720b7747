// The reference data as an operator meets it in the demo: a code looked up into its place name,
// the QTH list by code and by kind, reading initial and call area, and a pick from it.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_support.h"
#include "e2e/entry_screen.h"

namespace zelb {
namespace {

using test::DemoHome;
using test::ShownFields;
using test::StartZelbce;
using test::TitleBar;
using test::WaitForField;

std::unique_ptr<test::TmuxSession> OpenEntryDialog(const DemoHome& home) {
  auto session = StartZelbce(home.path());
  EXPECT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  session->Keys("C-1");
  EXPECT_TRUE(session->WaitFor(TitleBar("L1: "))) << session->Screen();
  return session;
}

TEST(EndToEnd, CodeAndDownFillsTheQthAndTheQthListPicksByCodeAndByKind) {
  DemoHome home;
  auto session = OpenEntryDialog(home);
  // CODE 100101 and Down: the place name.
  session->Keys("M-e");  // to CODE
  session->Text("100101");
  session->Keys("Down");
  ASSERT_TRUE(WaitForField(*session, "QTH", "千代田区")) << session->Screen();

  // The Qth list opens empty with the focus in its search box: a code typed there and Alt+C
  // list 1001 and its wards.
  session->Keys("C-q");
  ASSERT_TRUE(session->WaitFor(TitleBar("JCC/JCG"))) << session->Screen();
  session->Text("1001");
  session->Keys("M-c");
  ASSERT_TRUE(session->WaitFor("1001      東京23区")) << session->Screen();
  session->Keys("Down Down Down Enter");  // the third row: 100102 中央区
  ASSERT_TRUE(session->WaitForGone(TitleBar("JCC/JCG"))) << session->Screen();
  ASSERT_TRUE(WaitForField(*session, "QTH", "中央区")) << session->Screen();
  EXPECT_EQ(ShownFields(session->Screen())["CODE"], "100102");
}

TEST(EndToEnd, CityButtonWithTheInitialListsTheCallAreasCities) {
  DemoHome home;
  auto session = OpenEntryDialog(home);
  session->Text("JH1ABC");
  session->Keys("C-q");
  ASSERT_TRUE(session->WaitFor(TitleBar("JCC/JCG"))) << session->Screen();
  // The search box has the focus while the list is empty; あ and Alt+1 (市) list the cities of
  // area 1 read あ: 昭島市 first, 厚木市 among them, nothing of another area.
  session->Text("あ");
  session->Keys("M-1");
  ASSERT_TRUE(session->WaitFor("1008      昭島市")) << session->Screen();
  const std::string screen = session->Screen();
  EXPECT_NE(screen.find("1113      厚木市"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("旭川市"), std::string::npos) << "a city read あ of area 8 is not listed";
  EXPECT_EQ(screen.find("L2: "), std::string::npos) << "Alt+1 was the list's button, not slot 1's key";
  session->Keys("Down Enter");
  ASSERT_TRUE(WaitForField(*session, "QTH", "昭島市")) << session->Screen();
  EXPECT_EQ(ShownFields(session->Screen())["CODE"], "1008");
}

}  // namespace
}  // namespace zelb
