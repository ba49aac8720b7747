/*
 * Checks the index information dialog that Alt+P opens over the main window for a log with an
 * index. The test reads the index counters through GetIndexCounters, then compares the six texts
 * the dialog shows with their decimal forms. It clicks Clear and expects the hits and requests to
 * be zero both in the dialog and in the stored counters. With the add log's list shown, Alt+P
 * opens no dialog.
 */
#include <gtest/gtest.h>

#include "shell/shell_probe.h"
#include "storage/index_file.h"

namespace zelb {
namespace {

using test::ShellTest;

// Alt+P shows the six numbers of the index; "Clear" starts the hit and request counts again.
TEST_F(ShellTest, IndexInformationShowsTheCountersAndClearsThem) {
  // WF_USE_INDEX gives the base log an index. Requests must already be above zero, so that
  // clearing them makes a visible change.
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
  // The dialog is modal, so it is inspected from an idle step that Run drives, and Esc then closes
  // it.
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
  // Data pages are shown masked to their low 24 bits; for example, 0x01000005 would show as "5".
  const std::vector<std::u16string> expected = {decimal(before.dataPages & 0x00FFFFFF), decimal(before.cachePages),
                                                decimal(before.usedBuffers), decimal(before.freeBuffers),
                                                decimal(before.hits), decimal(before.requests)};
  EXPECT_EQ(shown, expected);
  std::vector<std::u16string> afterClear = expected;
  // Clear resets only the hits and requests, the last two of the six fields.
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
  // The flag starts true, so the idle step has to run and find the main window still active for
  // the check to pass.
  bool opened = true;
  PressKey("Alt+P");
  AddIdleStep([&] { opened = GetActiveWindow() != MainWindow(); });
  Run();
  EXPECT_FALSE(opened);
}

}  // namespace
}  // namespace zelb
