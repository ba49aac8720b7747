// Start-up in its failure cases, the single instance, the keys the terminal must deliver, and
// the layout written at exit.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "e2e/e2e_support.h"

namespace zelb {
namespace {

using test::DemoHome;
using test::StartZelbce;

TEST(EndToEnd, TheDemoStartsOnItsBaseLogAtTheLastRow) {
  DemoHome home;
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(session->WaitFor("3000")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("ﾌｧｲﾙ(F)")) << session->Screen();
  EXPECT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  session->Keys("M-x");
  int status = -1;
  ASSERT_TRUE(test::WaitForEnd(*session, &status));
  EXPECT_EQ(status, 0);
}

TEST(EndToEnd, WithoutARegistryKeyTheWindowHasNoListAndTheKeyIsWritten) {
  test::TempDir home;
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(session->WaitFor("ﾌｧｲﾙ(F)")) << session->Screen();
  EXPECT_EQ(session->Screen().find("No."), std::string::npos) << session->Screen();
  const std::string registry = test::ReadBytes(home.File("registry.reg"));
  EXPECT_NE(registry.find("[HKEY_LOCAL_MACHINE\\Software\\mirvan\\ZelbCE]"), std::string::npos) << registry;
  EXPECT_NE(registry.find("\"WinFlag\"=dword:"), std::string::npos) << registry;
  // The key bindings too, rows 1 to 31.
  EXPECT_NE(registry.find("[HKEY_LOCAL_MACHINE\\Software\\mirvan\\ZelbCE\\LogFunc\\00000001]\n"
                          "\"Code\"=dword:80000001\n\"Key\"=\"Ctrl+F\"\n"),
            std::string::npos) << registry;
  EXPECT_NE(registry.find("\\LogFunc\\0000001F]\n\"Code\"=dword:8000000b\n\"Key\"=\"Ctrl+A\"\n"), std::string::npos);
  EXPECT_EQ(registry.find("\\LogFunc\\00000020]"), std::string::npos);
  session->Keys("M-x");
  int status = -1;
  ASSERT_TRUE(test::WaitForEnd(*session, &status)) << session->Screen();
  EXPECT_EQ(status, 0);
}

TEST(EndToEnd, ABaseLogThatCannotBeOpenedGivesMessage2AndNoList) {
  DemoHome home;
  home.SetValue("BakFile", "\"" + home.File("MISSING.TXT") + "\"");
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(session->WaitFor("ZELB0002-E")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("MISSING.TXT")) << session->Screen();
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitForGone("ZELB0002-E")) << session->Screen();
  ASSERT_TRUE(session->WaitFor("ﾌｧｲﾙ(F)")) << session->Screen();
  EXPECT_EQ(session->Screen().find("No."), std::string::npos) << session->Screen();
  session->Keys("M-x");
  int status = -1;
  EXPECT_TRUE(test::WaitForEnd(*session, &status)) << session->Screen();
}

// A FIFO in place of the settings file would block the start for ever, a link to /dev/zero
// would read until memory ran out: the start names the file and goes on the defaults, and
// leaves the file as it found it, at the end as well.
TEST(EndToEnd, ASettingsFileThatIsNoRegularFileIsToldAndLeftAlone) {
  const struct {
    const char* name;
    int (*make)(const char* path);
    bool (*isStill)(const struct stat& st);
  } cases[] = {
      {"FIFO", [](const char* path) { return mkfifo(path, 0600); }, [](const struct stat& st) { return S_ISFIFO(st.st_mode); }},
      {"link to /dev/zero", [](const char* path) { return symlink("/dev/zero", path); },
       [](const struct stat& st) { return S_ISLNK(st.st_mode); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir home;
    ASSERT_EQ(c.make(home.File("registry.reg").c_str()), 0);
    auto session = StartZelbce(home.path());
    ASSERT_TRUE(session->WaitFor("ZELB0069-W")) << session->Screen();
    EXPECT_TRUE(session->WaitFor("registry.reg」")) << session->Screen();
    EXPECT_TRUE(session->WaitFor("registry.reg」は読み込みません（通常のファイル")) << session->Screen();
    session->Keys("Enter");
    ASSERT_TRUE(session->WaitForGone("ZELB0069-W")) << session->Screen();
    ASSERT_TRUE(session->WaitFor("ﾌｧｲﾙ(F)")) << session->Screen();
    session->Keys("M-x");
    int status = -1;
    ASSERT_TRUE(test::WaitForEnd(*session, &status)) << session->Screen();
    EXPECT_EQ(status, 0);
    struct stat st {};
    ASSERT_EQ(lstat(home.File("registry.reg").c_str(), &st), 0);
    EXPECT_TRUE(c.isStill(st));
  }
}

// A start that ends early says why on the screen the user is back on, after the program's own
// screen is gone, and ends with a status of its own (the README's table).
TEST(EndToEnd, AStartThatEndsEarlySaysWhyAfterTheTerminalIsBackAndFails) {
  enum class Cause { SecondInstance, BrokenSettings, NoTerminal };
  struct Case {
    const char* what;
    Cause cause;
    int status;
    const char* note;
  };
  const Case cases[] = {
      {"second instance", Cause::SecondInstance, 1, "already running on these settings"},
      {"settings that cannot be read", Cause::BrokenSettings, 3, "could not be loaded"},
      {"no terminal", Cause::NoTerminal, 2, "must be a terminal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DemoHome home;
    std::unique_ptr<test::TmuxSession> first;
    if (c.cause == Cause::SecondInstance) {
      first = StartZelbce(home.path());
      ASSERT_TRUE(first->WaitFor("3000")) << first->Screen();
    }
    if (c.cause == Cause::BrokenSettings) {
      test::WriteBytes(home.File("registry.reg"), "[HKEY_LOCAL_MACHINE\\Software\\mirvan\\ZelbCE]\n\"WinFlag\"=dword:zz\n");
    }
    const std::string program = std::string(ZELBCE_PATH) + (c.cause == Cause::NoTerminal ? " </dev/null" : "");
    auto session = test::StartInLastingTerminal(home.path(), program);
    if (c.cause == Cause::BrokenSettings) {
      ASSERT_TRUE(session->WaitFor("ZELB2000-E")) << session->Screen();
      session->Keys("Enter");
    }
    if (c.cause == Cause::SecondInstance) {
      // The log is the first program's: the second may not open it for writing.
      ASSERT_TRUE(session->WaitFor("LastError:00000020")) << session->Screen();
      session->Keys("Enter");
    }
    int status = -1;
    ASSERT_TRUE(test::WaitForEnd(*session, &status)) << session->Screen();
    EXPECT_EQ(status, c.status);
    EXPECT_TRUE(session->WaitFor(c.note)) << session->Screen();
    if (c.cause == Cause::SecondInstance) {
      EXPECT_TRUE(session->WaitFor("Bit 0x800 of \"WinFlag\"")) << session->Screen();
      EXPECT_FALSE(first->Ended(&status));  // the first one is untouched
      EXPECT_TRUE(first->WaitFor("3000")) << first->Screen();
    }
  }
}

TEST(EndToEnd, AltXWritesTheChangedColumnWidthToTheRegistry) {
  DemoHome home;
  ASSERT_NE(home.Registry().find("\"CALL\"=dword:02000064"), std::string::npos) << home.Registry();
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(session->WaitFor("|Date")) << session->Screen();
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  const int dateBefore = test::CellOf(test::HeaderLine(session->Screen()), "Date");
  // Right makes Call the current column; each Ctrl+Right widens it by one cell (8 pixels).
  session->Keys("Right");
  session->Keys("C-Right");
  session->Keys("C-Right");
  test::WaitUntil([&] { return test::CellOf(test::HeaderLine(session->Screen()), "Date") == dateBefore + 2; });
  EXPECT_EQ(test::CellOf(test::HeaderLine(session->Screen()), "Date"), dateBefore + 2) << session->Screen();
  // Nothing reaches the registry before the exit.
  EXPECT_NE(home.Registry().find("\"CALL\"=dword:02000064"), std::string::npos);
  session->Keys("M-x");
  int status = -1;
  ASSERT_TRUE(test::WaitForEnd(*session, &status));
  EXPECT_EQ(status, 0);
  const std::string registry = home.Registry();
  EXPECT_NE(registry.find("\"CALL\"=dword:02000074"), std::string::npos) << registry;
  EXPECT_NE(registry.find("\"ROWID\"=dword:01000064"), std::string::npos) << registry;
}

// Keys a terminal may find hard to deliver: each opens what it names (an entry dialog, whose
// title shows its slot; the contest dialog still says "not yet"). Alt+0..Alt+3 stand in for
// Ctrl+0..Ctrl+3; Ctrl+W stocks a dialog and, in the main window, shows it again.
TEST(EndToEnd, CtrlDigitsCtrlWAndTheirAltFallbacksReachTheProgram) {
  struct Case {
    const char* key;
    const char* shows;
    const char* closeKey;
    const char* answer = nullptr;  // to the question closing asks
  };
  const Case cases[] = {
      {"C-1", "L1: ", "Escape"}, {"C-2", "L2: ", "Escape"}, {"C-3", "L3: ", "Escape"},
      {"M-2", "L2: ", "C-w"},     // stocked: hidden, not closed
      {"C-w", "L2: ", "Escape"},  // the stocked dialog again
      {"C-0", "┌ ALL JA1 ─", "Escape", "y"},
      {"M-0", "┌ ALL JA1 ─", "Escape", "y"},
  };
  DemoHome home;
  auto session = StartZelbce(home.path());
  // The list, not the index build before it, whose text counts to 3000 too: a pass drops keys.
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    session->Keys(c.key);
    ASSERT_TRUE(session->WaitFor(c.shows)) << session->Screen();
    session->Keys(c.closeKey);
    if (c.answer != nullptr) {
      ASSERT_TRUE(session->WaitFor("終了してもよろしいですか？")) << session->Screen();
      session->Keys(c.answer);
    }
    ASSERT_TRUE(session->WaitForGone(c.shows)) << session->Screen();
  }
  // Inside a dialog Alt+digits stay Alt+digits, for the dialog's own buttons: the fallback
  // belongs to the main window.
  session->Keys("M-p");
  ASSERT_TRUE(session->WaitFor("Index情報")) << session->Screen();
  session->Keys("M-1");
  session->Keys("M-0");
  // Neither key may reach the main window: watch for its answer a while.
  EXPECT_FALSE(session->WaitFor("まだ使えません", std::chrono::milliseconds(300))) << session->Screen();
  EXPECT_EQ(session->Screen().find("まだ使えません"), std::string::npos) << session->Screen();
  EXPECT_NE(session->Screen().find("Index情報"), std::string::npos) << session->Screen();
}

}  // namespace
}  // namespace zelb
