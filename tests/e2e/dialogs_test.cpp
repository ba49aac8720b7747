// The menus, Ctrl+L, the display-items dialog, the index information dialog and the progress
// window of an index build.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace zelb {
namespace {

using test::DemoHome;
using test::StartZelbce;

TEST(EndToEnd, TheMenusOpenByKeyAndRunTheChosenItem) {
  DemoHome home;
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  // F10 opens the first menu; Right walks through the others.
  const char* firstItems[] = {"新規作成(N)", "Call検索  Ctrl+F", "全件表示            Ctrl+A", "環境設定"};
  session->Keys("F10");
  for (size_t i = 0; i < std::size(firstItems); ++i) {
    if (i > 0) session->Keys("Right");
    ASSERT_TRUE(session->WaitFor(firstItems[i])) << session->Screen();
  }
  test::PressEscape(*session);
  ASSERT_TRUE(session->WaitForGone("環境設定")) << session->Screen();

  // Enter on 編集 → Call検索 runs the command.
  session->Keys("F10");
  ASSERT_TRUE(session->WaitFor("新規作成(N)")) << session->Screen();
  session->Keys("Right");
  ASSERT_TRUE(session->WaitFor("Call検索")) << session->Screen();
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitFor("コールサイン検索")) << session->Screen();
  test::PressEscape(*session);
  ASSERT_TRUE(session->WaitForGone("コールサイン検索")) << session->Screen();

  // Alt+F opens the file menu; its fifth entry (after a separator) is the About dialog.
  session->Keys("M-f");
  ASSERT_TRUE(session->WaitFor("ﾊﾞｰｼﾞｮﾝ情報")) << session->Screen();
  session->Keys("Down Down Down Enter");
  ASSERT_TRUE(session->WaitFor("Zelbook for WindowsCE")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("Version 1.08")) << session->Screen();
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitForGone("Zelbook for WindowsCE")) << session->Screen();
  EXPECT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();

  // 終了 in the menu leaves like Alt+X.
  session->Keys("M-f");
  ASSERT_TRUE(session->WaitFor("終了")) << session->Screen();
  session->Keys("Up Enter");
  int status = -1;
  ASSERT_TRUE(test::WaitForEnd(*session, &status)) << session->Screen();
  EXPECT_EQ(status, 0);
}

// Which list is shown, told by its rows: the base log ends at 3000, the add log holds the
// first five records, the history list the call searched for.
std::string ShownList(const test::TmuxSession& session) {
  const std::string screen = session.Screen();
  if (screen.find("3000  ") != std::string::npos) return "base";
  if (screen.find("JA1RIN") != std::string::npos) return "history";
  if (screen.find("JQ7CQ") != std::string::npos) return "add";
  return "?";
}

TEST(EndToEnd, CtrlLShowsEachListInTurnAndCtrlAShowsTheBaseLog) {
  DemoHome home;
  const std::string five = home.MakeLog("ADD5.TXT", 5);
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  session->Keys("C-f");
  ASSERT_TRUE(session->WaitFor("コールサイン検索")) << session->Screen();
  session->Text("JA1RIN");
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitForGone("コールサイン検索")) << session->Screen();
  session->Keys("M-f");
  ASSERT_TRUE(session->WaitFor("開く(O)")) << session->Screen();
  session->Keys("o");
  ASSERT_TRUE(session->WaitFor("ファイル名:")) << session->Screen();
  session->Text(five);
  session->Keys("Enter");
  ASSERT_TRUE(test::WaitForSelected(*session, "5")) << session->Screen();
  ASSERT_EQ(ShownList(*session), "add");

  std::set<std::string> seen;
  std::string previous = "add";
  for (int i = 0; i < 3; ++i) {
    session->Keys("C-l");
    std::string now;
    test::WaitUntil([&] {
      now = ShownList(*session);
      return now != previous && now != "?";
    });
    EXPECT_NE(now, previous) << session->Screen();
    seen.insert(now);
    previous = now;
  }
  EXPECT_EQ(seen, (std::set<std::string>{"base", "history", "add"}));
  session->Keys("C-a");
  EXPECT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
}

TEST(EndToEnd, TheDisplayItemsDialogMovesAColumnAndTheHeaderFollows) {
  DemoHome home;
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  ASSERT_EQ(test::HeaderLine(session->Screen()).find("No.        |Call"), 0u);
  session->Keys("M-v");
  ASSERT_TRUE(session->WaitFor("表示項目")) << session->Screen();
  session->Keys("Down Enter");
  ASSERT_TRUE(session->WaitFor("ログ項目設定")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("非表示項目")) << session->Screen();
  // Double-width captions fit their buttons whole.
  EXPECT_NE(session->Screen().find("<登録>"), std::string::npos) << session->Screen();
  EXPECT_NE(session->Screen().find("[破棄]"), std::string::npos) << session->Screen();
  // Every column is shown, so the focus starts on the shown list at its first entry: select
  // Call (its second entry) and press ↓.
  session->Keys("Down");
  session->Keys("Tab Tab Space");
  ASSERT_TRUE(session->WaitFor("[ → ] Call")) << session->Screen();
  // Past CLR to 登録.
  session->Keys("Tab Tab Space");
  ASSERT_TRUE(session->WaitForGone("ログ項目設定")) << session->Screen();
  ASSERT_TRUE(session->WaitFor("No.        |/p          |Call")) << session->Screen();
  // The rebuilt list starts again from its first row.
  EXPECT_TRUE(session->WaitFor("1                        JA9SXU")) << session->Screen();
  session->Keys("M-x");
  int status = -1;
  ASSERT_TRUE(test::WaitForEnd(*session, &status)) << session->Screen();
  const std::string registry = home.Registry();
  EXPECT_NE(registry.find("\"PCALL\"=dword:02000064"), std::string::npos) << registry;
  EXPECT_NE(registry.find("\"CALL\"=dword:03000064"), std::string::npos) << registry;
}

// A message box holds the program until it is answered: a click on the list behind it neither
// raises the list over it nor takes the keys away from it.
TEST(EndToEnd, AMessageBoxStaysOnTopWhenTheListIsClicked) {
  DemoHome home;
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  session->Keys("C-f");
  ASSERT_TRUE(session->WaitFor("コールサイン検索")) << session->Screen();
  session->Text("ZZ9ZZ");
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitFor("ZELB1100-I")) << session->Screen();
  test::Click(*session, 3, 4);  // a row of the list, away from the box
  session->Keys("M-x");
  // The box must not go: watch it for a while.
  EXPECT_FALSE(session->WaitForGone("ZELB1100-I", std::chrono::milliseconds(300))) << session->Screen();
  EXPECT_NE(session->Screen().find("ZELB1100-I"), std::string::npos) << session->Screen();
  int status = -1;
  EXPECT_FALSE(session->Ended(&status));
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitForGone("ZELB1100-I")) << session->Screen();
  session->Keys("M-x");
  ASSERT_TRUE(test::WaitForEnd(*session, &status)) << session->Screen();
  EXPECT_EQ(status, 0);
}

// Frames are drawn with box-drawing characters where the terminal draws them one cell wide
// (tmux answers the start-up probe so), and in ASCII where they take two.
TEST(EndToEnd, FramesFollowTheWidthOfAmbiguousCharacters) {
  const struct {
    const char* setting;
    const char* corner;
  } cases[] = {{"", "┌ コールサイン検索"}, {"ZELBCE_AMBIGUOUS_WIDTH=2", "+ コールサイン検索"},
               {"ZELBCE_AMBIGUOUS_WIDTH=1", "┌ コールサイン検索"}};
  DemoHome home;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    std::vector<std::string> environment{"ZELBCE_HOME=" + home.path()};
    if (*c.setting != '\0') environment.emplace_back(c.setting);
    test::TmuxSession session(ZELBCE_PATH, test::kColumns, test::kRows, environment);
    ASSERT_TRUE(test::WaitForSelected(session, "3000")) << session.Screen();
    session.Keys("C-f");
    EXPECT_TRUE(session.WaitFor(c.corner)) << session.Screen();
    test::PressEscape(session);
    ASSERT_TRUE(session.WaitForGone("コールサイン検索")) << session.Screen();
    session.Keys("M-x");
    int status = -1;
    ASSERT_TRUE(test::WaitForEnd(session, &status)) << session.Screen();
  }
}

// The number after a label of the index information dialog, or -1.
long CounterOf(const std::string& screen, const std::string& label) {
  for (const std::string& line : test::SplitLines(screen)) {
    const size_t at = line.find(label);
    if (at == std::string::npos) continue;
    const std::vector<std::string> words = test::Words(line.substr(at + label.size()));
    if (!words.empty() && std::isdigit(static_cast<unsigned char>(words[0][0]))) return std::stol(words[0]);
  }
  return -1;
}

TEST(EndToEnd, AltPShowsTheIndexCountersAndClearResetsThem) {
  DemoHome home;
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  // A search through the index makes the counters move.
  ASSERT_TRUE(test::SearchAndClose(*session, "JA1APG")) << session->Screen();
  session->Keys("C-a");
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  session->Keys("M-p");
  ASSERT_TRUE(session->WaitFor("Index情報")) << session->Screen();
  std::string screen = session->Screen();
  EXPECT_GT(CounterOf(screen, "Data    Page"), 0) << screen;
  EXPECT_GT(CounterOf(screen, "ReqPG   Buff"), 0) << screen;
  EXPECT_GE(CounterOf(screen, "HitPG   Buff"), 0) << screen;
  // Clear is the first button.
  session->Keys("Space");
  test::WaitUntil([&] { return CounterOf(session->Screen(), "ReqPG   Buff") == 0; });
  screen = session->Screen();
  EXPECT_EQ(CounterOf(screen, "ReqPG   Buff"), 0) << screen;
  EXPECT_EQ(CounterOf(screen, "HitPG   Buff"), 0) << screen;
  EXPECT_GT(CounterOf(screen, "Data    Page"), 0) << screen;
  test::PressEscape(*session);
  EXPECT_TRUE(session->WaitForGone("Index情報")) << session->Screen();
}

// A log of 400 copies of the demo's base log, 1,200,000 records: long enough to watch its build
// (which takes about as long for each record however often its call recurs).
std::string MakeBigLog(DemoHome& home) {
  const std::string base = test::ReadBytes(home.File("BACKUP.TXT"));
  std::string big;
  for (int i = 0; i < 400; ++i) big += base;
  test::WriteBytes(home.File("BACKUP.TXT"), big);
  std::remove(home.File("BACKUP.ZBI").c_str());
  return std::to_string(big.size() / test::kRecordBytes);
}

// True when one of the texts was drawn before the pass ended: a count short of 100 %.
bool SeenDuringThePass(const std::set<std::string>& progress) {
  for (const std::string& text : progress) {
    if (text.find("(100") == std::string::npos) return true;
  }
  return false;
}

// Watches the progress window of an index build until it goes; the texts it showed.
std::set<std::string> WatchProgress(test::TmuxSession& session) {
  std::set<std::string> progress;
  std::string screen;
  bool failed = false;  // a message came while the window was up
  // Generous: a sanitizer build on a busy machine is many times slower.
  const bool ended = test::WaitUntil(
      [&] {
        screen = session.Screen();
        if (screen.find("Create Index") == std::string::npos) return true;
        failed = screen.find("ZELB") != std::string::npos;
        const size_t at = screen.find("Execut ... ");
        if (!failed && at != std::string::npos) progress.insert(screen.substr(at, screen.find('%', at) - at));
        return failed;
      },
      std::chrono::seconds(90));
  if (!ended || failed) ADD_FAILURE() << "the build did not end cleanly: " << screen;
  return progress;
}

// A long pass runs without the message loop; its progress window is drawn as it goes.
TEST(EndToEnd, BuildingTheIndexAtStartShowsItsProgressWhileItRuns) {
  DemoHome home;
  const std::string records = MakeBigLog(home);
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(session->WaitFor("Create Index")) << session->Screen();
  const std::set<std::string> progress = WatchProgress(*session);
  EXPECT_TRUE(SeenDuringThePass(progress)) << "the progress window was not redrawn during the pass";
  for (const std::string& text : progress) EXPECT_NE(text.find("/" + records + "("), std::string::npos) << text;
  ASSERT_TRUE(test::WaitForSelected(*session, records)) << session->Screen();
  EXPECT_FALSE(test::ReadBytes(home.File("BACKUP.ZBI")).empty());
  session->Keys("M-p");
  ASSERT_TRUE(session->WaitFor("Index情報")) << session->Screen();
  EXPECT_GT(CounterOf(session->Screen(), "Data    Page"), 0) << session->Screen();
}

// Esc stops a build while it runs: no index until the next start, and the user is told so.
TEST(EndToEnd, EscStopsTheIndexBuild) {
  DemoHome home;
  const std::string records = MakeBigLog(home);
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(session->WaitFor("Execut ... ")) << session->Screen();
  session->Keys("Escape");
  ASSERT_TRUE(session->WaitFor("ZELB0015-W", std::chrono::seconds(60))) << session->Screen();
  EXPECT_TRUE(session->WaitFor("作成を取り消しました")) << session->Screen();
  EXPECT_EQ(session->Screen().find("Create Index"), std::string::npos) << session->Screen();
  session->Keys("Enter");
  ASSERT_TRUE(test::WaitForSelected(*session, records)) << session->Screen();
  EXPECT_TRUE(test::ReadBytes(home.File("BACKUP.ZBI")).empty());
}

TEST(EndToEnd, RebuildingTheIndexFromTheMenuShowsItsProgressWhileItRuns) {
  DemoHome home;
  const std::string records = MakeBigLog(home);
  home.SetValue("WinFlag", "dword:00011ef6");  // no index at start-up
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, records)) << session->Screen();
  session->Keys("M-p");  // without an index there is nothing to show
  EXPECT_FALSE(session->WaitFor("Index情報", std::chrono::milliseconds(300))) << session->Screen();
  session->Keys("M-t");
  ASSERT_TRUE(session->WaitFor("Index再構築")) << session->Screen();
  session->Keys("Down Enter");
  ASSERT_TRUE(session->WaitFor("Create Index")) << session->Screen();
  EXPECT_TRUE(SeenDuringThePass(WatchProgress(*session))) << "the progress window was not redrawn during the pass";
  EXPECT_TRUE(test::WaitForSelected(*session, records)) << session->Screen();
  EXPECT_FALSE(test::ReadBytes(home.File("BACKUP.ZBI")).empty());
  session->Keys("M-p");
  ASSERT_TRUE(session->WaitFor("Index情報")) << session->Screen();
  EXPECT_GT(CounterOf(session->Screen(), "Data    Page"), 0) << session->Screen();
}

}  // namespace
}  // namespace zelb
