#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "shell/shell_probe.h"
#include "storage/index_file.h"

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

// Alt+P shows the six numbers of the index; "Clear" starts the hit and request counts again.
TEST_F(ShellTest, IndexInformationShowsTheCountersAndClearsThem) {
  Start({"JA1AAA", "JA1BBB", "JA1CCC"}, test::kPlainFlags | WF_USE_INDEX);
  LogFile* log = GetSettings().BaseLog;
  ASSERT_TRUE(HasIndex(log));
  IndexCounters before{};
  ASSERT_EQ(GetIndexCounters(log, &before), 0);
  ASSERT_GT(before.requests, 0u);
  const int ids[] = {IDC_INDEX_DATA_PAGES, IDC_INDEX_CACHE_PAGES, IDC_INDEX_USED,
                     IDC_INDEX_FREE,       IDC_INDEX_HITS,        IDC_INDEX_REQUESTS};
  std::vector<std::u16string> shown;
  std::vector<std::u16string> cleared;
  auto read = [&ids](HWND dialog, std::vector<std::u16string>* into) {
    for (int id : ids) into->push_back(GetDlgItemText(dialog, id));
  };
  PressKey("Alt+P");
  AddIdleStep([&] {
    HWND dialog = GetActiveWindow();
    EXPECT_EQ(GetOwner(dialog), MainWindow());
    EXPECT_EQ(GetWindowText(dialog), u"Index情報");
    read(dialog, &shown);
    SendDlgItemMessage(dialog, IDC_INDEX_CLEAR, BM_CLICK);
    read(dialog, &cleared);
    PressKey("Esc");
  });
  Run();
  auto decimal = [](uint32_t value) { return test::Utf16(std::to_string(value)); };
  const std::vector<std::u16string> expected = {decimal(before.dataPages & 0x00FFFFFF), decimal(before.cachePages),
                                                decimal(before.usedBuffers), decimal(before.freeBuffers),
                                                decimal(before.hits), decimal(before.requests)};
  EXPECT_EQ(shown, expected);
  std::vector<std::u16string> afterClear = expected;
  afterClear[4] = afterClear[5] = u"0";
  EXPECT_EQ(cleared, afterClear);
  IndexCounters after{};
  GetIndexCounters(log, &after);
  EXPECT_EQ(after.hits, 0u);
  EXPECT_EQ(after.requests, 0u);
  EXPECT_EQ(GetFocus(), ShownLogList()->window);

  // The add log has no index: nothing to show for its list.
  AddLogCommand(IDM_NEW_ADD_LOG, dir_.File("ADD.TXT"));
  ASSERT_EQ(test::ShownListId(), LIST_ADD);
  bool opened = true;
  PressKey("Alt+P");
  AddIdleStep([&] { opened = GetActiveWindow() != MainWindow(); });
  Run();
  EXPECT_FALSE(opened);
}

}  // namespace
}  // namespace zelb
