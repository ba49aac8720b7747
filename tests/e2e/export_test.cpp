// The change export as a user runs it from the menu: the base log's added, changed and deleted
// contacts copied, unmarked, to the end of the open add log, the base log left as it was; run
// again, it copies none of them a second time.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_support.h"

namespace zelb {
namespace {

using test::DemoHome;

constexpr size_t kMarkOffset = 200;

TEST(EndToEnd, BaseLogOutputCopiesTheMarkedContactsIntoTheAddLog) {
  DemoHome home;
  // Three contacts as this program marks them: added, changed, deleted.
  std::string base = test::ReadBytes(home.File("BACKUP.TXT"));
  const char marks[] = {'I', 'U', 'D'};
  const size_t rows[] = {5, 17, 2000};
  std::string expected;
  for (size_t i = 0; i < 3; ++i) {
    const size_t at = rows[i] * test::kRecordBytes;
    base[at + kMarkOffset] = marks[i];
    expected += base.substr(at, kMarkOffset) + "\r\n";
  }
  test::WriteBytes(home.File("BACKUP.TXT"), base);
  const std::string earlier = test::ReadBytes(home.File("BACKUP.TXT")).substr(0, test::kRecordBytes);
  test::WriteBytes(home.File("EXPORT.TXT"), earlier);

  auto session = test::StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  test::OpenAddLog(*session, home.File("EXPORT.TXT"));
  auto exportChanges = [&session] {
    session->Keys("M-t");
    ASSERT_TRUE(session->WaitFor("ベースログ出力")) << session->Screen();
    session->Keys("Down Down Down Down Enter");
    ASSERT_TRUE(session->WaitFor("データ出力")) << session->Screen();
    ASSERT_TRUE(session->WaitFor("削除された交信ログ")) << session->Screen();
    session->Keys("Enter");  // 出力開始 with every box checked
    ASSERT_TRUE(session->WaitForGone("データ出力")) << session->Screen();
    ASSERT_TRUE(session->WaitFor("ZELB1170-I")) << session->Screen();
  };
  exportChanges();
  EXPECT_NE(session->Screen().find("変更3件を"), std::string::npos) << session->Screen();
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitForGone("ZELB1170-I")) << session->Screen();
  std::string added;
  EXPECT_TRUE(test::WaitUntil([&] {
    added = test::ReadBytes(home.File("EXPORT.TXT"));
    return added.size() == 4 * test::kRecordBytes;
  })) << added.size();
  EXPECT_EQ(added, earlier + expected) << "after the add log's own record, in the base log's order, unmarked";
  EXPECT_EQ(test::ReadBytes(home.File("BACKUP.TXT")), base) << "the base log keeps its marks";

  // The marks stay until a reorganisation, so a second run finds every record there already.
  exportChanges();
  EXPECT_NE(session->Screen().find("変更0件を"), std::string::npos) << session->Screen();
  EXPECT_NE(session->Screen().find("ある3件は"), std::string::npos) << session->Screen();
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitForGone("ZELB1170-I")) << session->Screen();
  EXPECT_EQ(test::ReadBytes(home.File("EXPORT.TXT")), earlier + expected) << "nothing copied twice";
}

// ADIF出力 onto a file that is there asks first, No being the default; onto the base log it
// refuses, naming the file and what it is, and the log stays byte for byte.
TEST(EndToEnd, AdifOutputAsksBeforeReplacingAndNeverTakesTheBaseLog) {
  DemoHome home;
  test::WriteBytes(home.File("OTHER.adi"), "an older export");
  const std::string base = test::ReadBytes(home.File("BACKUP.TXT"));
  auto session = test::StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  const auto exportTo = [&](const std::string& path) {
    session->Keys("M-t");
    ASSERT_TRUE(session->WaitFor("ADIF出力")) << session->Screen();
    session->Keys("Down Down Down Down Down Enter");
    ASSERT_TRUE(session->WaitFor("変更マーク")) << session->Screen();
    session->Keys("n");  // every QSO
    ASSERT_TRUE(session->WaitFor("ファイル名:")) << session->Screen();
    session->Text(path);
    session->Keys("Enter");
    ASSERT_TRUE(session->WaitForGone("ファイル名:")) << session->Screen();
  };

  exportTo(home.File("OTHER.adi"));
  ASSERT_TRUE(session->WaitFor("ZELB1521-W")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("既にあります。")) << session->Screen();
  session->Keys("Enter");  // the default: No
  ASSERT_TRUE(session->WaitForGone("ZELB1521-W")) << session->Screen();
  EXPECT_EQ(test::ReadBytes(home.File("OTHER.adi")), "an older export");

  exportTo(home.File("OTHER.adi"));
  ASSERT_TRUE(session->WaitFor("ZELB1521-W")) << session->Screen();
  session->Keys("y");
  ASSERT_TRUE(session->WaitFor("件を書き出しました")) << session->Screen();
  session->Keys("Enter");
  EXPECT_NE(test::ReadBytes(home.File("OTHER.adi")).find("<EOR>"), std::string::npos);

  exportTo(home.File("BACKUP.TXT"));
  ASSERT_TRUE(session->WaitFor("ZELB1520-E")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("ベースログ（BakFile）です。")) << session->Screen();
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitForGone("ZELB1520-E")) << session->Screen();
  EXPECT_EQ(test::ReadBytes(home.File("BACKUP.TXT")), base);
}

}  // namespace
}  // namespace zelb
