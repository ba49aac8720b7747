/*
 * Tests the program's start and exit: each case configures a base log and settings key, starts the
 * program, drives its message loop with Run, then checks the reported message codes, the shown
 * list, the screen text and the registry values. Tests that loop over cases call EndRun between
 * passes, so each pass starts on a fresh registry file and without the previous program. The
 * out-of-memory test moves one injected allocation failure later on every pass until the start no
 * longer reaches it.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/memory.h"
#include "shell/shell_probe.h"

namespace zelb {
namespace {

using test::ShellTest;

// When the text has no newline, find gives npos and substr(0, npos) returns the whole string.
std::string FirstLine(const std::string& screen) { return screen.substr(0, screen.find('\n')); }

TEST_F(ShellTest, StartUpFailuresLeaveAWindowWithoutAList) {
  enum class Setup { NoRegistry, BaseLogMissing, DebugFlag, Normal };
  struct Case {
    const char* name;
    Setup setup;
    std::vector<int> messages;
    bool list;
  };
  const Case cases[] = {
      {"no registry key", Setup::NoRegistry, {}, false},
      {"base log missing", Setup::BaseLogMissing, {2}, false},
      {"debug flag", Setup::DebugFlag, {8001}, true},
      {"normal", Setup::Normal, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the NoRegistry case skips Configure, so it starts with no settings key, and the Version
    // check below shows that the start wrote the key itself.
    if (c.setup != Setup::NoRegistry) Configure({"JA1AAA", "JA1BBB"}, test::kPlainFlags);
    // The log is removed after Configure, so the start has its path but no file; this is expected
    // to report message 2 and create no list.
    if (c.setup == Setup::BaseLogMissing) std::remove(logPath_.c_str());
    // A DbgFlag of 5 in the key is expected to report message 8001 and still show the base list.
    if (c.setup == Setup::DebugFlag) {
      HKEY key = nullptr;
      ASSERT_EQ(RegCreateKey(kSettingsKey, &key), ERROR_SUCCESS);
      RegSetDword(key, u"DbgFlag", 5);
      RegCloseKey(key);
    }
    // Every case, including those that report a message, is expected to return -1 here and then
    // run its message loop.
    ASSERT_EQ(StartProgram(), -1);
    Run();
    EXPECT_EQ(test::MessageCodes(), c.messages);
    ASSERT_NE(MainWindow(), nullptr);
    EXPECT_EQ(GetWindowText(MainWindow()), u"ZelbCE");
    EXPECT_EQ(GetClassName(MainWindow()), u"ZELB");
    // ShownListId returns 0 when no list is shown.
    EXPECT_EQ(test::ShownListId(), c.list ? LIST_BASE : 0u);
    EXPECT_EQ(FindLogList(LIST_HISTORY) != nullptr, c.list);
    if (c.list) {
      EXPECT_EQ(GetFocus(), FindLogList(LIST_BASE)->window);
    }
    EXPECT_NE(Screen().find("ﾌｧｲﾙ(F)"), std::string::npos);
    // The first start writes the key, with the default options.
    EXPECT_EQ(test::RegistryDword(u"Version"), 256u);
    if (c.setup == Setup::NoRegistry) {
      // Only the case without a key beforehand is expected to hold kDefaultWinFlag; the others
      // were configured with kPlainFlags.
      EXPECT_EQ(test::RegistryDword(u"WinFlag"), kDefaultWinFlag);
    }
    // EndRun gives the next case its own registry file, so the key written here does not carry
    // over.
    EndRun();
  }
}

// Memory that runs out anywhere in the start is told as message 1, and the log is untouched.
TEST_F(ShellTest, RunningOutOfMemoryAtStartIsToldAndLosesNothing) {
  // skip moves the injected failure one allocation later on each pass; 50 bounds the loop if the
  // start never stops using allocations.
  for (int skip = 0;; ++skip) {
    SCOPED_TRACE(testing::Message() << "skip " << skip);
    ASSERT_LT(skip, 50);
    Configure({"JA1AAA", "JA1BBB"}, test::kPlainFlags);
    const std::string before = test::ReadBytes(logPath_);
    ClearRecordedMessageBoxes();
    InjectAllocFailure(skip, 1);
    (void)StartProgram();  // where memory ran out decides; the messages tell
    Run();
    // This is read before ClearAllocFailures: a failure still pending means the start never
    // reached it, so this pass ran without running out.
    const bool injected = !AllocFailurePending();
    ClearAllocFailures();
    const std::vector<int> codes = test::MessageCodes();
    EndRun();
    // The log is compared after EndRun, so ending the program must leave it unchanged as well.
    EXPECT_EQ(test::ReadBytes(logPath_), before);
    // A pass without the failure reports nothing, so the loop ends before the message check.
    if (!injected) break;  // every allocation of the start went through
    EXPECT_EQ(codes, std::vector<int>{1});
  }
}

// A screen taller than wide gets the portrait menu and the portrait layout of every entry slot.
TEST_F(ShellTest, APortraitScreenSwitchesMenuAndEntryLayouts) {
  struct Case {
    int rows;
    int columns;
    bool portrait;
  };
  // 60 rows by 40 columns is taller than wide and is expected to be portrait; 24 by 80 is not.
  for (const Case& c : {Case{60, 40, true}, Case{24, 80, false}}) {
    SCOPED_TRACE(testing::Message() << c.rows << "x" << c.columns);
    AttachHeadless(c.rows, c.columns);
    Configure({"JA1AAA"}, test::kPlainFlags);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(kSettingsKey, &key), ERROR_SUCCESS);
    RegSetDword(key, u"LogFlag1", LF_KEEP_POSITION | LAYOUT_MEDIUM);
    RegCloseKey(key);
    ASSERT_EQ(StartProgram(), -1);
    Run();
    const Settings& s = GetSettings();
    EXPECT_EQ((s.WinFlag & WF_PORTRAIT) != 0, c.portrait);
    const std::string screen = Screen();
    EXPECT_EQ(screen.find("メニュー(M)") != std::string::npos, c.portrait) << screen;
    EXPECT_EQ(screen.find("ﾂｰﾙ(T)") != std::string::npos, !c.portrait) << screen;
    // Portrait replaces the layout bits of slot 1 with LAYOUT_PSPC but keeps LF_KEEP_POSITION from
    // the preset.
    const uint32_t slot1 = c.portrait ? (LF_KEEP_POSITION | LAYOUT_PSPC) : (LF_KEEP_POSITION | LAYOUT_MEDIUM);
    EXPECT_EQ(s.EntrySlots[0].LogFlag, slot1);
    for (int slot = 1; slot < kEntrySlotCount; ++slot) {
      EXPECT_EQ(s.EntrySlots[slot].LogFlag, c.portrait ? LAYOUT_PSPC : 0u) << slot;
    }
    // The layouts reach the registry at exit; the options (WinFlag) only with the settings dialog.
    PressKey("Alt+X");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(test::RegistryDword(u"LogFlag1"), slot1);
    EXPECT_EQ(test::RegistryDword(u"LogFlag3"), c.portrait ? LAYOUT_PSPC : 0u);
    EXPECT_EQ(test::RegistryDword(u"WinFlag"), test::kPlainFlags);
    EndRun();
  }
}

// The layout is written at exit only while a list is shown (its widths are what is saved).
TEST_F(ShellTest, LeavingWritesTheLayoutOnlyWithAListShown) {
  struct Case {
    const char* name;
    bool list;
    bool closeButton;
  };
  const Case cases[] = {
      {"Alt+X with a list", true, false},
      {"close request with a list", true, true},
      {"Alt+X without a list", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Configure({"JA1AAA"}, test::kPlainFlags);
    if (!c.list) std::remove(logPath_.c_str());
    ASSERT_EQ(StartProgram(), -1);
    Run();
    ASSERT_EQ(test::ShownListId() != 0, c.list);
    GetSettings().TmpFlag = TF_SEARCH_CONTINUE;
    // Dragging the call column to 66 is expected to show up in the low 16 bits of the CALL value;
    // without a list the value stays 100.
    if (c.list) SendMessage(ShownLogList()->window, LVM_DRAGCOLUMN, COL_CALL, 66);
    if (c.closeButton) PostMessage(MainWindow(), WM_CLOSE);
    else PressKey("Alt+X");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(test::RegistryDword(u"TmpFlag"), c.list ? TF_SEARCH_CONTINUE : 0u);
    EXPECT_EQ(test::RegistryDword(u"CALL") & 0xFFFF, c.list ? 66u : 100u);
    EXPECT_EQ(GetSettings().BaseLog, nullptr);
    EXPECT_EQ(FindLogList(LIST_BASE), nullptr);
    EndRun();
  }
}

// Ids the main window does not know go to the shown list, whose answer comes back.
TEST_F(ShellTest, UnknownCommandsGoToTheShownList) {
  Start({"JA1AAA"});
  // The window procedure is a lambda without captures, so the state it uses must be static.
  static std::vector<WPARAM> seen;
  static WindowProc original;
  seen.clear();
  HWND list = ShownLogList()->window;
  original = SetWindowProc(list, [](HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_COMMAND) {
      seen.push_back(wParam);
      return 77;
    }
    return CallWindowProc(original, window, message, wParam, lParam);
  });
  // 45678 is an id the main window does not handle, so the list's answer, 77, is returned by the
  // main window.
  EXPECT_EQ(SendMessage(MainWindow(), WM_COMMAND, MAKEWPARAM(45678, 1), 0), 77);
  EXPECT_EQ(seen, std::vector<WPARAM>{MAKEWPARAM(45678, 1)});
  // After the original procedure is restored, no further commands are recorded.
  SetWindowProc(list, original);
  EXPECT_EQ(seen.size(), 1u);
}

// Keys that reach the main window go on to the shown list, which takes the focus.
TEST_F(ShellTest, KeysAtTheMainWindowGoToTheShownList) {
  Start({"JA1AAA", "JA1BBB", "JA1CCC"});
  HWND list = ShownLogList()->window;
  SetFocus(MainWindow());
  // Home at the main window is expected to move the focus to the list and select row 0.
  PressKey("Home");
  Run();
  EXPECT_EQ(GetFocus(), list);
  EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 0);
  // IDM_LAST_ROW selects row 2, the last of the three calls.
  test::Command(IDM_LAST_ROW);
  Run();
  EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
}

// With the menu hidden the window starts above the screen, so the list begins at its top.
TEST_F(ShellTest, AHiddenMenuPutsTheListAtTheTop) {
  for (bool hidden : {true, false}) {
    SCOPED_TRACE(hidden ? "menu hidden" : "menu shown");
    Start({"JA1AAA"}, test::kPlainFlags | (hidden ? WF_MENU_HIDDEN : 0));
    const Settings& s = GetSettings();
    ASSERT_GT(s.CommandBarHeight, 0);
    // With the menu hidden, the window starts CommandBarHeight above the screen, so the list's top
    // lands at 0.
    EXPECT_EQ(GetWindowRect(MainWindow()).top, hidden ? -s.CommandBarHeight : 0);
    EXPECT_EQ(GetWindowRect(ShownLogList()->window).top, hidden ? 0 : s.CommandBarHeight);
    const Rect list = GetWindowRect(ShownLogList()->window);
    EXPECT_EQ(list.Height(), hidden ? s.ClientHeight : s.ClientHeight - s.CommandBarHeight);
    EXPECT_EQ(list.Width(), s.ClientWidth + 2);
    const std::string top = FirstLine(Screen());
    // The first screen line shows the list header when the menu is hidden and the File menu
    // otherwise.
    EXPECT_EQ(top.find("No.") != std::string::npos, hidden) << top;
    EXPECT_EQ(top.find("ﾌｧｲﾙ(F)") != std::string::npos, !hidden) << top;
    EndRun();
  }
}

TEST_F(ShellTest, AboutShowsTheProductAndVersion) {
  Start({"JA1AAA"});
  test::Command(IDM_ABOUT);
  std::string screen;
  std::u16string caption;
  // The About dialog runs its own loop; this idle step reads it while it is up, and Enter then
  // closes it so Run can return.
  AddIdleStep([&] {
    screen = Screen();
    caption = GetWindowText(GetActiveWindow());
    PressKey("Enter");
  });
  Run();
  EXPECT_EQ(caption, u"ﾊﾞｰｼﾞｮﾝ情報");
  EXPECT_NE(screen.find("Zelbook for WindowsCE"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Version 1.08"), std::string::npos) << screen;
  // After the dialog closes, activation returns to the main window and the focus returns to the
  // shown list.
  EXPECT_EQ(GetActiveWindow(), MainWindow());
  EXPECT_EQ(GetFocus(), ShownLogList()->window);
}

}  // namespace
}  // namespace zelb
