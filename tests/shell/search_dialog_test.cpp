#include <gtest/gtest.h>

#include <algorithm>

#include "platform/files.h"
#include "resources/resources.h"
#include "shell/call_history.h"
#include "shell/call_search_dialog.h"
#include "shell/shell_probe.h"
#include "storage/index_file.h"

namespace zelb {
namespace {

using test::Cell;
using test::ShellTest;


HWND SearchDialog() { return GetSettings().SearchDialog; }

// Ctrl+F, then the text typed into the call field.
HWND OpenSearch(const char* text) {
  PressKey("Ctrl+F");
  TypeText(text);
  RunUntilIdle([](Message* message) {
    RouteMainLoopMessage(message);
    return true;
  });
  return SearchDialog();
}

void Click(HWND dialog, int id) { PostMessage(GetDlgItem(dialog, id), BM_CLICK); }

std::vector<std::string> HistoryCalls() {
  std::vector<std::string> calls;
  for (int i = 0; i < test::ItemCount(LIST_HISTORY); ++i) calls.push_back(Cell(LIST_HISTORY, i, COL_CALL));
  std::sort(calls.begin(), calls.end());
  return calls;
}

enum class IndexState { None, Open, Failed, Damaged };

class SearchTest : public ShellTest, public testing::WithParamInterface<IndexState> {};

// The three searches, whether the base log is searched through its index or read through.
TEST_P(SearchTest, TheThreeSearchesFillTheHistoryList) {
  const IndexState index = GetParam();
  if (index == IndexState::Failed) {
    // The index cannot be written: the log goes on without one, though the option is on.
    FileFault fault;
    fault.op = FileOp::Write;
    fault.count = -1;
    fault.pathPart = u".ZBI";
    InjectFileFault(fault);
  }
  Configure({}, test::kPlainFlags | (index == IndexState::None ? 0 : WF_USE_INDEX));
  test::WriteBytes(logPath_, test::HamlogLine("JA1ABC") + test::HamlogLine("JR2ABC") + test::HamlogLine("ABC1X") +
                           test::HamlogLine("JA1ABD") + test::HamlogLine("JA1ABC") + test::HamlogLine("JA1AB") +
                           test::HamlogLine("JA1ABC", 'D') + test::HamlogLine("XABC", 'D'));
  ASSERT_EQ(StartProgram(), -1);
  Run();
  ClearFileFaults();
  ASSERT_EQ(HasIndex(GetSettings().BaseLog), index == IndexState::Open || index == IndexState::Damaged);
  if (index == IndexState::Damaged) {
    // Every page but the header turns to noise under the open index: the first search meets
    // it, says so, and reads the log instead of answering "no data".
    DiscardBuffers(GetSettings().BaseLog);
    std::string bytes = test::ReadBytes(test::Utf8(GetSettings().BaseLog->index->path));
    std::fill(bytes.begin() + kIndexPageBytes, bytes.end(), '\xEE');
    test::WriteBytes(test::Utf8(GetSettings().BaseLog->index->path), bytes);
  }
  ClearRecordedMessageBoxes();

  struct Case {
    const char* typed;
    int button;  // 0: Enter
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"JA1ABC", 0, {"JA1ABC", "JA1ABC"}},
      {"ja1abc", IDC_SEARCH_EXACT, {"JA1ABC", "JA1ABC"}},
      {"JA1AB", 0, {"JA1AB"}},
      {"ABC", IDC_SEARCH_CONTAINS, {"ABC1X", "JA1ABC", "JA1ABC", "JR2ABC"}},
      {"ABC", IDC_SEARCH_PREFIX, {"ABC1X"}},
      {"JA1AB", IDC_SEARCH_PREFIX, {"JA1AB", "JA1ABC", "JA1ABC", "JA1ABD"}},
      {"1AB", IDC_SEARCH_CONTAINS, {"JA1AB", "JA1ABC", "JA1ABC", "JA1ABD"}},
      {"ＪＡ１ＡＢ", IDC_SEARCH_EXACT, {"JA1AB"}},  // full-width typing is made half-width
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.typed << " button " << c.button);
    HWND dialog = OpenSearch(c.typed);
    ASSERT_NE(dialog, nullptr);
    if (c.button == 0) PressKey("Enter");
    else Click(dialog, c.button);
    Run();
    EXPECT_EQ(HistoryCalls(), c.calls);
    EXPECT_EQ(test::ShownListId(), LIST_HISTORY);
    // Without 継続 the dialog goes and the list takes the keys.
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(SearchDialog(), nullptr);
    EXPECT_EQ(GetFocus(), FindLogList(LIST_HISTORY)->window);
  }
  std::vector<std::u16string> captions;
  for (const auto& box : RecordedMessageBoxes()) captions.push_back(box.caption);
  const std::vector<std::u16string> told = {u"ZELB9004-E", u"ZELB0015-W"};
  EXPECT_EQ(captions, index == IndexState::Damaged ? told : std::vector<std::u16string>());
}

INSTANTIATE_TEST_SUITE_P(Index, SearchTest,
                         testing::Values(IndexState::None, IndexState::Open, IndexState::Failed,
                                         IndexState::Damaged));

// 継続 keeps the dialog for the next call; without it the dialog closes before the message.
TEST_F(ShellTest, ContinueDecidesWhetherTheDialogStays) {
  Start({"JA1ABC", "JA1XYZ"});
  struct Case {
    bool keep;
    const char* typed;
    bool found;
  };
  const Case cases[] = {{true, "JA9ZZZ", false}, {true, "JA1XYZ", true}, {false, "JA9ZZZ", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "keep " << c.keep << " " << c.typed);
    // The check box starts from the flag and writes it back on every command.
    GetSettings().TmpFlag = c.keep ? 0 : TF_SEARCH_CONTINUE;
    HWND dialog = OpenSearch(c.typed);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_SEARCH_CONTINUE), !c.keep);
    Click(dialog, IDC_SEARCH_CONTINUE);
    Run();
    static bool dialogAliveAtMessage;
    static HWND watched;
    watched = dialog;
    dialogAliveAtMessage = false;
    SetMessageBoxPresenter([](Window*, const std::u16string&, const std::u16string&, uint32_t) {
      dialogAliveAtMessage = IsWindow(watched) && GetSettings().SearchDialog == watched;
      return IDOK;
    });
    ClearRecordedMessageBoxes();
    Click(dialog, IDC_SEARCH_EXACT);
    Run();
    SetMessageBoxPresenter({});
    EXPECT_EQ(GetSettings().TmpFlag & TF_SEARCH_CONTINUE, c.keep ? TF_SEARCH_CONTINUE : 0u);
    EXPECT_EQ(IsWindow(dialog), c.keep);
    if (c.found) {
      EXPECT_EQ(HistoryCalls(), std::vector<std::string>{"JA1XYZ"});
    } else {
      EXPECT_EQ(dialogAliveAtMessage, c.keep) << "message 1100 must follow the close";
    }
    if (c.keep) {
      // Kept: the call field has the focus with its whole text selected, ready for the next one.
      EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_SEARCH_CALL));
      uint32_t start = 99;
      uint32_t end = 0;
      SendDlgItemMessage(dialog, IDC_SEARCH_CALL, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      EXPECT_EQ(start, 0u);
      EXPECT_EQ(end, 6u);
      PressKey("Esc");
      Run();
    }
    EXPECT_EQ(SearchDialog(), nullptr);
  }
}

TEST_F(ShellTest, NothingFoundReportsMessage1100) {
  Start({"JA1ABC"});
  HWND dialog = OpenSearch("JA9ZZZ");
  PressKey("Enter");
  Run();
  EXPECT_EQ(test::MessageCodes(), std::vector<int>{1100});
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(test::Utf8(RecordedMessageBoxes()[0].text), "検索した結果データはありませんでした");
  EXPECT_EQ(test::Utf8(RecordedMessageBoxes()[0].caption), "ZELB1100-I");
  EXPECT_FALSE(IsWindow(dialog));
}

// The compact dialog at a handheld's portrait size: each button shows its caption, so the three
// searches can be told apart.
TEST_F(ShellTest, TheCompactDialogShowsEveryCaptionOnAPortraitScreen) {
  DetachHeadless();
  AttachHeadless(23, 30);  // 240 x 320 pixels, a handheld held upright
  Start({"JA1ABC"}, test::kPlainFlags | WF_COMPACT_SEARCH);
  ASSERT_NE(GetSettings().WinFlag & WF_PORTRAIT, 0u);
  ASSERT_NE(OpenSearch("JA1ABC"), nullptr);
  std::string blank;
  for (int row = 4; row < 23; ++row) blank += std::string(30, ' ') + "\n";
  EXPECT_EQ(Screen(),
            " メニュー(M)  ログ(L)  表示 × \n"
            "┌ コールサイン検索 ──────────┐\n"
            "│JA1ABC    <完> [部] [先] [ ]│\n"
            "└────────────────────────────┘\n" +
                blank);
}

// A second Ctrl+F brings the open dialog back, with what was typed, and closes the input method.
TEST_F(ShellTest, ASecondCtrlFOnlyBringsTheDialogToTheFront) {
  Start({"JA1ABC"}, test::kPlainFlags | WF_AUTO_IME);
  HWND dialog = OpenSearch("JA1");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(GetWindowText(dialog), u"コールサイン検索");
  SetInputMethodOpen(dialog, true);
  SetForegroundWindow(MainWindow());
  SetFocus(FindLogList(LIST_BASE)->window);
  ASSERT_NE(GetActiveWindow(), dialog);

  PressKey("Ctrl+F");
  Run();
  EXPECT_EQ(SearchDialog(), dialog);
  EXPECT_EQ(GetActiveWindow(), dialog);
  EXPECT_EQ(GetDlgItemText(dialog, IDC_SEARCH_CALL), u"JA1");
  EXPECT_FALSE(IsInputMethodOpen(dialog));
  int dialogs = 0;
  for (HWND window : GetTopLevelWindows()) dialogs += GetWindowText(window) == u"コールサイン検索" ? 1 : 0;
  EXPECT_EQ(dialogs, 1);
}

// The dialog's keyboard handling comes before the main window's accelerators.
TEST_F(ShellTest, TheSearchDialogTakesKeysBeforeTheAccelerators) {
  Start({"JA1ABC"});
  ASSERT_EQ(test::ShownListId(), LIST_BASE);
  ASSERT_EQ(SearchCallHistory(nullptr, HISTORY_EXACT, "JA1ABC"), 0);
  ShowLogListById(LIST_BASE);
  HWND dialog = OpenSearch("");
  PressKey("Ctrl+L");
  Run();
  EXPECT_EQ(test::ShownListId(), LIST_BASE);
  EXPECT_EQ(SearchDialog(), dialog);
  PressKey("Esc");
  Run();
  EXPECT_EQ(SearchDialog(), nullptr);
  EXPECT_EQ(GetFocus(), FindLogList(LIST_BASE)->window);
  PressKey("Ctrl+L");  // with the list focused the accelerator works
  Run();
  EXPECT_NE(test::ShownListId(), LIST_BASE);
}

// However the dialog goes, here with the window that owns it, Ctrl+F can open a new one.
TEST_F(ShellTest, TheSearchDialogHandleIsClearedWhenItsOwnerGoes) {
  Start({"JA1ABC"});
  HWND owner = CreateDialogFrom(DIALOG_ABOUT, MainWindow(), [](HWND, uint32_t, WPARAM, LPARAM) -> intptr_t { return 0; });
  ASSERT_NE(owner, nullptr);
  ShowCallSearchDialog(owner);
  HWND first = SearchDialog();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetOwner(first), owner);
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(SearchDialog(), nullptr);
  SetFocus(FindLogList(LIST_BASE)->window);
  PressKey("Ctrl+F");
  Run();
  ASSERT_NE(SearchDialog(), nullptr);
  EXPECT_EQ(GetOwner(SearchDialog()), MainWindow());
}

}  // namespace
}  // namespace zelb
