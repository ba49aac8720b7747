// Delete: removed from an add log without index, marked in an indexed base log, refused in
// the history list.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_support.h"

namespace zelb {
namespace {

using test::DemoHome;
using test::OpenAddLog;
using test::StartZelbce;

TEST(EndToEnd, DeleteInTheAddLogMovesTheLaterRowsUp) {
  DemoHome home;
  const std::string five = home.MakeLog("ADD5.TXT", 5);
  const std::vector<std::string> calls = test::CallsOf(test::ReadBytes(five));
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  OpenAddLog(*session, five);
  ASSERT_TRUE(test::WaitForSelected(*session, "5")) << session->Screen();
  // The add log opens on its last row, 5, so three Ups select row 2.
  session->Keys("Up Up Up");
  ASSERT_TRUE(test::WaitForSelected(*session, "2")) << session->Screen();

  // No keeps the record.
  session->Keys("DC");
  // The question names the row number and the call of the selected record.
  const std::string question = "「2行目 " + calls[1] + "」を削除してもよろしいですか？";
  ASSERT_TRUE(session->WaitFor(question)) << session->Screen();
  EXPECT_TRUE(session->WaitFor("DATAの削除")) << session->Screen();
  // Tab moves the focus from the default Yes to No. The file keeps all five records afterwards,
  // which shows that nothing was removed.
  session->Keys("Tab Enter");
  ASSERT_TRUE(session->WaitForGone("DATAの削除")) << session->Screen();
  EXPECT_EQ(test::ReadBytes(five).size(), 5 * test::kRecordBytes);

  // Yes (the default button) removes it from the file.
  session->Keys("DC");
  ASSERT_TRUE(session->WaitFor(question)) << session->Screen();
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitForGone("DATAの削除")) << session->Screen();
  ASSERT_TRUE(session->WaitForGone(calls[1])) << session->Screen();
  // After the removal, calls 1, 3, 4 and 5 are renumbered 1 to 4.
  const std::vector<std::string> rows = test::DataRows(session->Screen());
  const std::vector<std::string> left = {calls[0], calls[2], calls[3], calls[4]};
  for (size_t i = 0; i < left.size(); ++i) {
    ASSERT_GE(test::Words(rows[i]).size(), 2u) << rows[i];
    EXPECT_EQ(test::Words(rows[i])[0], std::to_string(i + 1));
    EXPECT_EQ(test::Words(rows[i])[1], left[i]);
  }
  // The fifth row is now empty because the later rows moved up.
  EXPECT_EQ(test::Trim(rows[4]), "");
  // The file itself is compacted and keeps the four remaining calls in their order.
  EXPECT_EQ(test::CallsOf(test::ReadBytes(five)), left);
}

TEST(EndToEnd, DeleteInTheIndexedBaseLogMarksTheRowAndKeepsTheCount) {
  DemoHome home;
  const std::string before = test::ReadBytes(home.File("BACKUP.TXT"));
  const std::string call = test::CallsOf(before).back();
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  session->Keys("DC");
  ASSERT_TRUE(session->WaitFor("「3000行目 " + call + "」を削除してもよろしいですか？")) << session->Screen();
  session->Keys("Enter");
  // A deleted base-log record stays in the list, shown with a * before its call.
  ASSERT_TRUE(session->WaitFor("*" + call)) << session->Screen();
  EXPECT_EQ(test::Words(test::SelectedRow(*session))[1], "*" + call);
  const std::string after = test::ReadBytes(home.File("BACKUP.TXT"));
  // The file keeps its length. The byte at offset 200 of the last record, which holds '\r' in a
  // newly added record, becomes 'D'.
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[after.size() - test::kRecordBytes + 200], 'D');
  // The marked record is out of the index: an exact search no longer lists it.
  const int left = [&] {
    int count = 0;
    for (const std::string& c : test::CallsOf(before)) count += c == call;
    return count - 1;
  }();
  session->Keys("C-f");
  ASSERT_TRUE(session->WaitFor("コールサイン検索")) << session->Screen();
  session->Text(call);
  session->Keys("Enter");
  // If no record is left, the search reports message 1100 and finds nothing.
  if (left == 0) {
    EXPECT_TRUE(session->WaitFor("ZELB1100-I")) << session->Screen();
  } else {
    ASSERT_TRUE(session->WaitForGone("コールサイン検索")) << session->Screen();
    // End selects the last hit, so its row number equals the number of remaining matches, and no
    // starred row is among them.
    session->Keys("End");
    EXPECT_TRUE(test::WaitForSelected(*session, std::to_string(left))) << session->Screen();
    EXPECT_EQ(session->Screen().find("*" + call), std::string::npos) << session->Screen();
  }
}

TEST(EndToEnd, DeleteInTheHistoryListIsRefused) {
  DemoHome home;
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  // A search opens the history list, which holds the contacts of JA1APG.
  ASSERT_TRUE(test::SearchAndClose(*session, "JA1APG")) << session->Screen();
  session->Keys("Home");
  ASSERT_TRUE(test::WaitForSelected(*session, "1")) << session->Screen();
  session->Keys("DC");
  // Deleting from the history list is refused with message 1120, and nothing is asked.
  ASSERT_TRUE(session->WaitFor("ZELB1120-E")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("ベースログファイルの交信履歴は削除できません")) << session->Screen();
  session->Keys("Enter");
  EXPECT_TRUE(session->WaitForGone("ZELB1120-E")) << session->Screen();
}

// A message box answers to the letter of a button, as "はい(Y)" promises.
TEST(EndToEnd, TheLetterOfAButtonAnswersTheQuestion) {
  DemoHome home;
  const std::string five = home.MakeLog("ADD5.TXT", 5);
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  OpenAddLog(*session, five);
  ASSERT_TRUE(test::WaitForSelected(*session, "5")) << session->Screen();
  session->Keys("DC");
  ASSERT_TRUE(session->WaitFor("DATAの削除")) << session->Screen();
  // The letter y presses Yes, and the file shrinks by one record, from five to four.
  session->Keys("y");
  ASSERT_TRUE(session->WaitForGone("DATAの削除")) << session->Screen();
  EXPECT_EQ(test::ReadBytes(five).size(), 4 * test::kRecordBytes);
}

}  // namespace
}  // namespace zelb
