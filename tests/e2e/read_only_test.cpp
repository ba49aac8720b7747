// A base log on a medium mounted read-only: shown, searched, and never written, a QSO typed
// against it kept in its dialog. The mount is a private one (unshare), so it binds root too.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/entry_screen.h"

namespace zelb {
namespace {

using test::DemoHome;
using test::ShellQuote;

// The program, in a mount namespace of its own where `folder` is mounted read-only.
std::string OnReadOnlyMount(const std::string& folder, const std::string& program) {
  const std::string f = ShellQuote(folder);
  const std::string inner = "mount --bind " + f + " " + f + " && mount -o remount,bind,ro " + f + " " + f +
                            " && exec " + program;
  return "unshare -rm sh -c " + ShellQuote(inner);
}

bool ReadOnlyMountsWork(const std::string& folder) {
  const std::string probe = OnReadOnlyMount(folder, "sh -c " + ShellQuote("! touch " + ShellQuote(folder + "/probe")));
  return std::system((probe + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(EndToEnd, ABaseLogOnAReadOnlyMountIsShownSearchedAndNeverWritten) {
  DemoHome home;
  const std::string folder = home.File("card");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  if (!ReadOnlyMountsWork(folder)) GTEST_SKIP() << "no private read-only mount in this sandbox";
  const std::string log = folder + "/BACKUP.TXT";
  ASSERT_EQ(std::rename(home.File("BACKUP.TXT").c_str(), log.c_str()), 0);
  std::remove(home.File("BACKUP.ZBI").c_str());
  home.SetValue("BakFile", "\"" + log + "\"");
  const std::string before = test::ReadBytes(log);
  const std::string call = test::Trim(before.substr(0, 7));

  auto session = std::make_unique<test::TmuxSession>(OnReadOnlyMount(folder, ZELBCE_PATH), test::kColumns,
                                                     test::kRows, std::vector<std::string>{"ZELBCE_HOME=" + home.path()});
  // Said once at the start: the log is read-only and why; its index cannot be made beside it.
  ASSERT_TRUE(session->WaitFor("ZELB0018-W")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("読み取り専用のファイルシステムです")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("BACKUP.TXT」")) << session->Screen();
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitForGone("ZELB0018-W")) << session->Screen();
  ASSERT_TRUE(session->WaitFor("ZELB0023-W")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("BACKUP.ZBI」")) << session->Screen();
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitForGone("ZELB0023-W")) << session->Screen();
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();

  // The search scans the log and shows the call's QSOs.
  ASSERT_TRUE(test::SearchAndClose(*session, call)) << session->Screen();
  session->Keys("Home");
  ASSERT_TRUE(test::WaitForSelected(*session, "1")) << session->Screen();
  const std::vector<std::string> words = test::Words(test::DataRows(session->Screen()).at(0));
  ASSERT_GE(words.size(), 2u) << session->Screen();
  EXPECT_EQ(words[1], call) << session->Screen();

  // A delete is refused before its question.
  session->Keys("C-a");
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  session->Keys("DC");
  ASSERT_TRUE(session->WaitFor("ZELB0019-E")) << session->Screen();
  EXPECT_EQ(session->Screen().find("DATAの削除"), std::string::npos) << session->Screen();
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitForGone("ZELB0019-E")) << session->Screen();

  // A new QSO cannot go into it: the refusal names the file, the dialog keeps what was typed.
  session->Keys("C-1");
  ASSERT_TRUE(session->WaitFor(test::TitleBar("L1: "))) << session->Screen();
  session->Text("JA6FL");
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitFor(test::TitleBar("L1: ﾌｧｰｽﾄQSOです"))) << session->Screen();
  session->Keys("M-k");
  session->Text("not lost");
  ASSERT_TRUE(test::WaitForField(*session, "REMARKS2", "not lost")) << session->Screen();
  const std::map<std::string, std::string> typed = test::ShownFields(session->Screen());
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitFor("DATAを登録してもよろしいですか？")) << session->Screen();
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitFor("ZELB0019-E")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("読み取り専用で開いているため、書き込みません")) << session->Screen();
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitForGone("ZELB0019-E")) << session->Screen();
  EXPECT_TRUE(session->WaitFor(test::TitleBar("L1: ﾌｧｰｽﾄQSOです"))) << session->Screen();
  EXPECT_EQ(test::ShownFields(session->Screen()), typed) << session->Screen();

  session.reset();  // nothing is written at the end either
  EXPECT_EQ(test::ReadBytes(log), before);

  // The command-line programs read it as well, and an import into it is refused.
  const std::string adif = home.File("out.adi");
  const std::string cabrillo = home.File("out.cbr");
  const std::string exports = std::string(ZELBADIF_PATH) + " export " + ShellQuote(log) + " -o " + ShellQuote(adif) +
                              " && " + ZELBCABRILLO_PATH + " " + ShellQuote(home.File("ALLJA1.ZBC")) + " " +
                              ShellQuote(log) + " -o " + ShellQuote(cabrillo);
  const std::string output = test::RunCommand(OnReadOnlyMount(folder, "sh -c " + ShellQuote(exports)) + " 2>&1");
  EXPECT_NE(output.find("3000 written"), std::string::npos) << output;
  EXPECT_NE(output.find("ZELB0018-W"), std::string::npos) << output;
  EXPECT_NE(test::ReadBytes(cabrillo).find("START-OF-LOG"), std::string::npos) << output;
  const std::string import = std::string(ZELBADIF_PATH) + " import " + ShellQuote(adif) + " " + ShellQuote(log);
  EXPECT_NE(std::system((OnReadOnlyMount(folder, import) + " >/dev/null 2>&1").c_str()), 0);
  EXPECT_EQ(test::ReadBytes(log), before);
}

}  // namespace
}  // namespace zelb
