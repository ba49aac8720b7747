// Contest mode in the demo, as an operator runs it: Ctrl+0 opens the contest dialog on the
// demo's ALL JA1 file, a part of a call lists the calls that hold it on the buttons, the whole
// call greets the station and fills the exchange, and Enter registers the contact into the add
// log, the dialog then ready for the next call.
#include <gtest/gtest.h>

#include <string>

#include "cabrillo/cabrillo_checker.h"
#include "e2e/e2e_support.h"
#include "e2e/entry_screen.h"

namespace zelb {
namespace {

using test::DemoHome;
using test::TitleBar;

constexpr size_t kCodeOffset = 10;
constexpr size_t kRemarks2Offset = 146;

// The CODE field of the demo log's first record of `call`.
std::string DemoCode(const DemoHome& home, const std::string& call) {
  const std::string log = test::ReadBytes(home.File("BACKUP.TXT"));
  for (size_t at = 0; at + test::kRecordBytes <= log.size(); at += test::kRecordBytes) {
    if (log.compare(at, call.size() + 1, call + " ") == 0) return test::Trim(log.substr(at + kCodeOffset, 6));
  }
  return "";
}

TEST(EndToEnd, ContestDialogListsGreetsAndRegistersIntoTheAddLog) {
  DemoHome home;
  const std::string code = DemoCode(home, "JA7QEP");
  ASSERT_FALSE(code.empty());
  auto session = test::StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  test::WriteBytes(home.File("CONTEST.TXT"), "");
  test::OpenAddLog(*session, home.File("CONTEST.TXT"));
  session->Keys("C-0");
  ASSERT_TRUE(session->WaitFor(TitleBar("ALL JA1"))) << session->Screen();
  ASSERT_TRUE(session->WaitFor("[登録]")) << session->Screen();

  session->Text("JA7Q");
  ASSERT_TRUE(session->WaitFor("JA7QEP ]")) << session->Screen() << "a found call on a SEARCH button";
  session->Text("EP");
  ASSERT_TRUE(session->WaitFor(" さん ─")) << session->Screen() << "the station greeted by name";
  ASSERT_TRUE(session->WaitFor(code)) << session->Screen();

  session->Keys("Enter");
  ASSERT_TRUE(session->WaitFor("DATAを登録してもよろしいですか？")) << session->Screen();
  session->Keys("y");
  ASSERT_TRUE(session->WaitFor(TitleBar("ALL JA1"))) << session->Screen() << "reset for the next call";
  std::string added;
  ASSERT_TRUE(test::WaitUntil([&] {
    added = test::ReadBytes(home.File("CONTEST.TXT"));
    return added.size() == test::kRecordBytes;
  })) << added.size();
  EXPECT_EQ(added.substr(0, 7), "JA7QEP ");
  EXPECT_EQ(test::Trim(added.substr(kRemarks2Offset, 54)), "599 10H => 599 " + code);
  EXPECT_EQ(added[200], '\r');
  // Closed, the dialog uncovers the add-log list with the contact in it.
  test::PressEscape(*session);
  ASSERT_TRUE(session->WaitFor("終了してもよろしいですか？")) << session->Screen();
  session->Keys("y");
  ASSERT_TRUE(session->WaitForGone(TitleBar("ALL JA1"))) << session->Screen();
  EXPECT_TRUE(test::WaitUntil([&] {
    const std::vector<std::string> rows = test::DataRows(session->Screen());
    return !rows.empty() && test::Words(rows[0]).size() > 1 && test::Words(rows[0])[1] == "JA7QEP";
  })) << session->Screen();

  // The contact goes out as a Cabrillo log named after the contest, beside the add log.
  session->Keys("M-t");
  ASSERT_TRUE(session->WaitFor("Cabrillo出力")) << session->Screen();
  session->Keys("Down Down Down Down Down Down Down Enter");  // the item after the two ADIF ones
  ASSERT_TRUE(session->WaitFor("ファイル名:")) << session->Screen();
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitFor("1件の交信を書き出しました")) << session->Screen();
  session->Keys("Enter");
  const std::string cabrillo = test::ReadBytes(home.File("ALLJA1.log"));
  EXPECT_NE(cabrillo.find(" JA1ZZZ        599 10H    JA7QEP        599 " + code), std::string::npos) << cabrillo;
  EXPECT_EQ(testing_cabrillo::CheckCabrilloLog(cabrillo), std::vector<std::string>{}) << cabrillo;
}

}  // namespace
}  // namespace zelb
