#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "shell/shell_probe.h"
#include "storage/index_file.h"
#include "storage/progress.h"

namespace zelb {
namespace {

using test::ShellTest;

constexpr const char16_t* kBuildCaption = u"Create Index";

HWND FindTopLevel(const std::u16string& caption) {
  for (HWND window : GetTopLevelWindows()) {
    if (GetWindowText(window) == caption) return window;
  }
  return nullptr;
}

// What each repaint during the build showed.
struct Frame {
  std::string progressText;
  int barPosition = -1;
  bool onScreen = false;
};
std::vector<Frame> g_frames;

void CaptureFrame() {
  Frame frame;
  if (HWND window = FindTopLevel(kBuildCaption)) {
    frame.progressText = test::Utf8(GetDlgItemText(window, IDC_PROGRESS_TEXT));
    frame.barPosition = static_cast<int>(SendDlgItemMessage(window, IDC_PROGRESS_BAR, PBM_GETPOS));
    frame.onScreen = ScreenText().find(frame.progressText) != std::string::npos;
  }
  g_frames.push_back(frame);
}

// The start-up build of a missing index repaints its progress window as it goes, then closes it.
TEST_F(ShellTest, TheIndexBuildShowsItsProgressWhileItRuns) {
  std::vector<std::string> calls;
  for (int i = 0; i < 300; ++i) calls.push_back("JA" + std::to_string(1000 + i));
  Configure(calls, test::kPlainFlags | WF_USE_INDEX);
  g_frames.clear();
  SetRepaintHandler(CaptureFrame);
  ASSERT_EQ(StartProgram(), -1);
  SetRepaintHandler(nullptr);
  Run();
  EXPECT_TRUE(HasIndex(GetSettings().BaseLog));
  EXPECT_EQ(FindTopLevel(kBuildCaption), nullptr);
  EXPECT_EQ(test::ShownListId(), LIST_BASE);

  std::set<std::string> texts;
  std::vector<int> positions;
  for (const Frame& frame : g_frames) {
    if (frame.barPosition < 0) continue;
    EXPECT_TRUE(frame.onScreen) << frame.progressText;
    texts.insert(frame.progressText);
    if (positions.empty() || positions.back() != frame.barPosition) positions.push_back(frame.barPosition);
  }
  EXPECT_GT(texts.size(), 10u);
  EXPECT_EQ(texts.count("Execut ... 150/300(50%)"), 1u);
  ASSERT_GT(positions.size(), 10u);
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
  EXPECT_GE(positions.back(), 99);
}

void CancelHalfWay() {
  HWND window = FindTopLevel(kBuildCaption);
  if (window != nullptr && GetDlgItemText(window, IDC_PROGRESS_TEXT) == u"Execut ... 150/300(50%)") {
    PostMessage(window, WM_COMMAND, IDC_CANCEL, 0);
  }
}

// Cancel in the progress window stops the build: no index, an empty index file (built again
// next time), no message, and the log shown without its index.
TEST_F(ShellTest, CancelInTheProgressWindowStopsTheBuild) {
  std::vector<std::string> calls;
  for (int i = 0; i < 300; ++i) calls.push_back(i % 2 ? "JA1ABC" : "JA" + std::to_string(1000 + i));
  Configure(calls, test::kPlainFlags | WF_USE_INDEX);
  SetRepaintHandler(CancelHalfWay);
  ASSERT_EQ(StartProgram(), -1);
  SetRepaintHandler(nullptr);
  Run();
  LogFile* log = GetSettings().BaseLog;
  EXPECT_FALSE(HasIndex(log));
  EXPECT_TRUE(IndexBuildCancelled(log));
  EXPECT_EQ(FindTopLevel(kBuildCaption), nullptr);
  EXPECT_EQ(test::MessageCodes(), std::vector<int32_t>{15});  // what the cancel means, no failure
  EXPECT_EQ(test::ReadBytes(dir_.File("BACKUP.ZBI")), "");
  EXPECT_EQ(test::ItemCount(LIST_BASE), 300);
}

std::string ProgressText(HWND window, int id = IDC_PROGRESS_TEXT) { return test::Utf8(GetDlgItemText(window, id)); }
int BarPosition(HWND window, int id = IDC_PROGRESS_BAR) {
  return static_cast<int>(SendDlgItemMessage(window, id, PBM_GETPOS));
}

// Each pass has its caption and window (the progress template's text and bar, or the
// reorganisation's own), owned by the main window, and the bar steps once for each new percent.
TEST_F(ShellTest, EachPassShowsItsCaptionAndNewsOfEveryPercent) {
  Start({"JA1ABC"});
  const struct {
    ProgressTask task;
    const char16_t* caption;
    const char* firstText;
    int textId;
    int barId;
  } passes[] = {
      {ProgressTask::BuildCallSignIndex, u"Create Index", "Execute ...", IDC_PROGRESS_TEXT, IDC_PROGRESS_BAR},
      {ProgressTask::DeleteRecord, u"DATAの削除", "Execute ...", IDC_PROGRESS_TEXT, IDC_PROGRESS_BAR},
      {ProgressTask::ReorganiseLog, u"Log整理処理", "Adjustment. ", IDC_REORGANISE_PROGRESS_TEXT,
       IDC_REORGANISE_PROGRESS_BAR},
  };
  for (const auto& pass : passes) {
    SCOPED_TRACE(test::Utf8(pass.caption));
    ASSERT_EQ(StartProgress(pass.task, 3), 0);
    HWND window = FindTopLevel(pass.caption);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetOwner(window), MainWindow());
    EXPECT_EQ(ProgressText(window, pass.textId), pass.firstText);
    EXPECT_EQ(BarPosition(window, pass.barId), 0);
    const char* texts[] = {"Execut ... 1/3(33%)", "Execut ... 2/3(66%)", "Execut ... 3/3(100%)"};
    for (uint32_t done = 1; done <= 3; ++done) {
      EXPECT_EQ(AdvanceProgress(pass.task, done, 3), 0);
      EXPECT_EQ(ProgressText(window, pass.textId), texts[done - 1]);
      EXPECT_EQ(BarPosition(window, pass.barId), static_cast<int>(done));
    }
    FinishProgress(pass.task);
    EXPECT_EQ(FindTopLevel(pass.caption), nullptr);
  }
  EXPECT_TRUE(test::MessageCodes().empty());
}

// A progress window that cannot be made fails the pass with message 129.
TEST_F(ShellTest, APassWhoseWindowCannotBeMadeFailsWithMessage129) {
  Start({"JA1ABC"});
  RegisterDialogTemplate({DIALOG_PROGRESS, u"Create Index", 0, 0, 160, 32, WS_VISIBLE | WS_CAPTION,
                          {{u"NoSuchClass", u"", IDC_PROGRESS_BAR, 4, 16, 152, 8, 0, 0}}});
  EXPECT_EQ(StartProgress(ProgressTask::BuildCallSignIndex, 3), -1);
  EXPECT_EQ(FindTopLevel(u"Create Index"), nullptr);
  EXPECT_EQ(test::MessageCodes(), std::vector<int32_t>{129});
}

}  // namespace
}  // namespace zelb
