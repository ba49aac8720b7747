// The master file at start-up: Down in CODE fills QTH from it, and a second start reads the
// cache the first one built instead of building it again.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/registry.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "resources/resources.h"
#include "refdata/master_table.h"
#include "shell/entry_fixture.h"
#include "shell/settings.h"

namespace zelb::test {
namespace {

using MasterLookupTest = EntryTest;

std::vector<std::string> g_loadingTexts;

void CaptureLoadingText() {
  for (HWND window : GetTopLevelWindows()) {
    if (GetWindowText(window) == u"Master File Loading") {
      g_loadingTexts.push_back(Utf8(GetDlgItemText(window, IDC_PROGRESS_TEXT)));
    }
  }
}

// The first start builds the cache in its own progress window, which is gone afterwards.
TEST_F(MasterLookupTest, FirstStartShowsTheLoadingProgress) {
  g_loadingTexts.clear();
  SetRepaintHandler(CaptureLoadingText);
  StartWithMaster();
  SetRepaintHandler(nullptr);
  EXPECT_NE(std::find(g_loadingTexts.begin(), g_loadingTexts.end(), "Loading ... 860/1720(50%)"), g_loadingTexts.end());
  EXPECT_EQ(g_loadingTexts.back(), "Loading ... 1720/1720(100%)");
  for (HWND window : GetTopLevelWindows()) EXPECT_NE(GetWindowText(window), u"Master File Loading");
}

TEST_F(MasterLookupTest, DownInCodeFillsQth) {
  StartWithMaster();
  ASSERT_NE(GetSettings().Master, nullptr);
  EXPECT_TRUE(PathExists(dir_.WideFile("master.ZBM")));
  HWND dialog = OpenSlot(1);
  const struct {
    const char16_t* code;
    const char* qth;
  } cases[] = {{u"100101", "千代田区"}, {u"01010", "岩内郡"}, {u"0101", "札幌市"}};
  for (const auto& c : cases) {
    SetEntryField(dialog, 9, c.code);
    SetEntryField(dialog, 13, u"");
    SetFocus(GetDlgItem(dialog, IDC_ENTRY_CODE));
    Keys({"Down"});
    EXPECT_EQ(Field(dialog, 13), c.qth);
  }
  EXPECT_TRUE(MessageCodes().empty());
}

TEST_F(MasterLookupTest, SecondStartReadsTheCache) {
  StartWithMaster();
  EXPECT_EQ(LoadedMasterPath(GetSettings()), dir_.WideFile("master.txt"));
  uint64_t built = 0;
  ASSERT_TRUE(PathLastWriteTime(dir_.WideFile("master.ZBM"), &built));
  EndProgram();
  ResetSettingsForTests();
  ASSERT_EQ(StartProgram(), -1);
  ASSERT_NE(GetSettings().Master, nullptr);
  uint64_t after = 0;
  ASSERT_TRUE(PathLastWriteTime(dir_.WideFile("master.ZBM"), &after));
  EXPECT_EQ(after, built);
  EXPECT_TRUE(MessageCodes().empty());
}

}  // namespace
}  // namespace zelb::test
