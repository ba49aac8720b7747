// The QTH selection over an entry dialog with the real JARL list: the list by code and by kind,
// the search-key dialog, the W/C columns, picking into CODE and QTH, and the keys inside.
#include "shell/qth_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "resources/resources.h"
#include "shell/entry_fixture.h"

namespace zelb::test {
namespace {

struct ListShown {
  std::vector<std::string> codes;
  std::vector<std::string> names;
  std::vector<std::vector<std::string>> marks;  // columns 2 on
  int columns = 0;
  int focus = 0;
  std::string text;  // the search box
};

HWND OpenQthWindow() {
  for (HWND window : GetTopLevelWindows()) {
    if (GetWindowText(window) == u"JCC/JCG" && IsWindowVisible(window)) return window;
  }
  return nullptr;
}

ListShown ReadList(HWND dialog) {
  ListShown shown;
  HWND list = GetDlgItem(dialog, IDC_QTH_LIST);
  shown.columns = static_cast<int>(SendMessage(list, LVM_GETCOLUMNCOUNT));
  const auto count = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT));
  auto cell = [list](int row, int column) {
    ListViewItem item;
    item.subItem = column;
    SendMessage(list, LVM_GETCELLTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return Utf8(item.text);
  };
  for (int row = 0; row < count; ++row) {
    shown.codes.push_back(cell(row, 0));
    shown.names.push_back(cell(row, 1));
    std::vector<std::string> marks;
    for (int column = 2; column < shown.columns; ++column) marks.push_back(cell(row, column));
    shown.marks.push_back(marks);
  }
  shown.focus = GetFocus() != nullptr ? GetDlgCtrlID(GetFocus()) : 0;
  shown.text = Utf8(GetDlgItemText(dialog, IDC_QTH_TEXT));
  return shown;
}

using QthSelectionTest = EntryTest;

TEST_F(QthSelectionTest, CodeSearchListsTheWardsAndAPickFillsCodeAndQth) {
  StartWithMaster();
  HWND entry = OpenSlot(1);
  ASSERT_NE(entry, nullptr);
  // The Qth button with an empty CODE opens an empty list with the focus in the search box;
  // a code typed there and Alt+C lists 1001 and its wards; Down, Enter picks 1001's first ward.
  SetFocus(GetDlgItem(entry, IDC_ENTRY_CALL));
  std::vector<ListShown> seen;
  AddIdleStep([&seen] {
    seen.push_back(ReadList(OpenQthWindow()));
    TypeText("1001");
    PressKey("Alt+C");
  });
  AddIdleStep([&seen] {
    seen.push_back(ReadList(OpenQthWindow()));
    PressKey("Down");
    PressKey("Down");
    PressKey("Enter");
  });
  Keys({"Ctrl+Q"});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].codes.empty());
  EXPECT_EQ(seen[0].focus, IDC_QTH_TEXT);
  ASSERT_GE(seen[1].codes.size(), 3u);
  EXPECT_EQ(seen[1].codes[0], "1001");
  EXPECT_EQ(seen[1].names[0], "東京23区");
  EXPECT_EQ(seen[1].names[1], "千代田区");
  EXPECT_EQ(seen[1].codes[1], "100101");
  EXPECT_EQ(seen[1].focus, IDC_QTH_LIST);
  EXPECT_EQ(seen[1].columns, 17) << "W/C columns are on by default";
  EXPECT_EQ(Field(entry, 9), "100101");
  EXPECT_EQ(Field(entry, 13), seen[1].names[1]);
  EXPECT_EQ(OpenQthWindow(), nullptr);
  EXPECT_EQ(LastQthSearch().codeText, u"1001") << "kept for the next opening";
  EXPECT_TRUE(MessageCodes().empty());
}

TEST_F(QthSelectionTest, KindButtonUsesTheInitialAndTheCallArea) {
  StartWithMaster();
  HWND entry = OpenSlot(1);
  SetEntryField(entry, 1, u"JH1ABC");
  SetFocus(GetDlgItem(entry, IDC_ENTRY_CALL));
  // あ with Alt+1 (市): the cities of area 1 read from あ. Alt+1 is the list's own button here,
  // not the key that opens entry slot 1.
  ListShown cities;
  size_t windows = 0;
  AddIdleStep([] {
    HWND dialog = OpenQthWindow();
    SetDlgItemText(dialog, IDC_QTH_TEXT, u"あ");
    SetFocus(GetDlgItem(dialog, IDC_QTH_TEXT));
    PressKey("Alt+1");
  });
  AddIdleStep([&] {
    cities = ReadList(OpenQthWindow());
    windows = GetTopLevelWindows().size();
    PressKey("Esc");
  });
  const size_t before = GetTopLevelWindows().size();
  Keys({"Ctrl+Q"});
  const std::vector<std::string> expected = {"1008", "1027", "1029", "1113", "1119"};
  ASSERT_EQ(cities.codes.size(), 11u);
  EXPECT_EQ(std::vector<std::string>(cities.codes.begin(), cities.codes.begin() + 5), expected);
  EXPECT_EQ(cities.names[0], "昭島市");
  EXPECT_EQ(cities.focus, IDC_QTH_LIST);
  EXPECT_EQ(LastQthSearch().mode, QTH_SEARCH_CITY);
  EXPECT_EQ(LastQthSearch().initial, 1);
  EXPECT_EQ(LastQthSearch().area, 1);
  EXPECT_EQ(windows, before + 1) << "only the selection opened over the entry dialog";
  EXPECT_EQ(Field(entry, 9), "") << "Esc picks nothing";
}

// The search-key dialog first: Enter alone does nothing; あ and 市 open the list of cities read
// あ in the call area; Esc in the key dialog opens no list.
TEST_F(QthSelectionTest, SearchKeyDialogChoosesTheSearch) {
  StartWithMaster({"JA1XYZ"}, kPlainFlags | WF_QTH_KEY_DIALOG);
  HWND entry = OpenSlot(1);
  SetEntryField(entry, 1, u"JA0XYZ");
  SetFocus(GetDlgItem(entry, IDC_ENTRY_CALL));
  int keyFocus = 0;
  ListShown cities;
  AddIdleStep([&] {
    HWND key = OpenQthWindow();
    ASSERT_NE(GetDlgItem(key, IDC_QTH_CODE), nullptr) << "the search-key dialog comes first";
    keyFocus = GetDlgCtrlID(GetFocus());
    EXPECT_TRUE(IsInputMethodOpen(GetFocus())) << "kana for the initial";
    SetFocus(GetDlgItem(key, IDC_QTH_CODE));
    EXPECT_FALSE(IsInputMethodOpen(GetFocus())) << "digits for the code";
    TypeText("1A0");
  });
  AddIdleStep([] {
    HWND key = OpenQthWindow();
    EXPECT_EQ(GetDlgItemText(key, IDC_QTH_CODE), u"10") << "letters are refused";
    SetDlgItemText(key, IDC_QTH_CODE, u"");
    SetFocus(GetDlgItem(key, IDC_QTH_TEXT));
    TypeText("あ");
    PressKey("Enter");
  });
  AddIdleStep([] {
    ASSERT_NE(GetDlgItem(OpenQthWindow(), IDC_QTH_CODE), nullptr) << "Enter ended the key dialog";
    PressKey("Alt+1");
  });
  AddIdleStep([&] {
    cities = ReadList(OpenQthWindow());
    PressKey("Esc");
  });
  Keys({"Ctrl+Q"});
  EXPECT_EQ(keyFocus, IDC_QTH_TEXT);
  EXPECT_EQ(cities.text, "あ");
  ASSERT_FALSE(cities.codes.empty());
  for (const std::string& code : cities.codes) EXPECT_EQ(code.substr(0, 1), "0") << "area 0 is Hokkaido";
  EXPECT_EQ(LastQthSearch().area, 0);

  bool listOpened = false;
  AddIdleStep([] { PressKey("Esc"); });
  AddIdleStep([&] { listOpened = OpenQthWindow() != nullptr; });
  Keys({"Ctrl+Q"});
  EXPECT_FALSE(listOpened);
  EXPECT_EQ(LastQthSearch().mode, QTH_SEARCH_NONE);
}

// The portrait layouts: the kind buttons without Alt+digit captions, the code button in full.
TEST_F(QthSelectionTest, PortraitLayouts) {
  StartWithMaster({"JA1XYZ"}, kPlainFlags | WF_QTH_KEY_DIALOG | WF_PORTRAIT);
  HWND entry = OpenSlot(1);
  SetFocus(GetDlgItem(entry, IDC_ENTRY_CALL));
  std::u16string keyButtons;
  std::u16string listButtons;
  auto captions = [](HWND dialog) {
    std::u16string all;
    for (int id = IDC_QTH_CITY; id <= IDC_QTH_BY_CODE; ++id) all += GetDlgItemText(dialog, id) + u"|";
    return all;
  };
  AddIdleStep([&] {
    keyButtons = captions(OpenQthWindow());
    PressKey("Alt+3");
  });
  AddIdleStep([&] {
    listButtons = captions(OpenQthWindow());
    PressKey("Esc");
  });
  Keys({"Ctrl+Q"});
  EXPECT_EQ(keyButtons, u"市|郡|区|町|村|コード|");
  EXPECT_EQ(listButtons, u"市|郡|区|町|村|&Code|");
  EXPECT_EQ(LastQthSearch().mode, QTH_SEARCH_WARD);
}

// A two-digit code without a place name opens the list on that code; the code box refuses
// letters; a second request while the selection is up opens nothing more.
TEST_F(QthSelectionTest, TwoDigitCodeOpensTheListOnItOnce) {
  StartWithMaster({"JA1XYZ"}, kPlainFlags | WF_QTH_KEY_DIALOG);
  HWND entry = OpenSlot(1);
  // Without the key dialog the code field's text is the search; with it, the key dialog asks.
  GetSettings().WinFlag &= ~WF_QTH_KEY_DIALOG;
  SetEntryField(entry, 9, u"10");
  SetFocus(GetDlgItem(entry, IDC_ENTRY_CODE));
  ListShown shown;
  size_t windows = 0;
  AddIdleStep([&] {
    OpenQthSelection(entry, u"10");  // as a second key press would
    shown = ReadList(OpenQthWindow());
    windows = GetTopLevelWindows().size();
    PressKey("Esc");
  });
  const size_t before = GetTopLevelWindows().size();
  Keys({"Down"});
  EXPECT_EQ(windows, before + 1);
  EXPECT_EQ(shown.text, "10");
  ASSERT_FALSE(shown.codes.empty());
  EXPECT_EQ(shown.codes.front().substr(0, 1), "1");
}

// Marks show as C when the band is confirmed (whatever its worked bit), W when only worked;
// without the W/C option the list has two columns and closing keeps two widths.
TEST_F(QthSelectionTest, MarksAndColumnWidths) {
  StartWithMaster();
  MasterTable* master = GetSettings().Master;
  ASSERT_NE(master, nullptr);
  const int32_t line = FindMasterLine(master, "100101");
  ASSERT_GE(line, 0);
  // 7 MHz worked and confirmed, 144 MHz worked, 1.9 MHz confirmed only.
  master->index.marks[static_cast<size_t>(line)] = (0x2000u | 0x8000u) << 16 | 0x2000u | 0x0020u;
  HWND entry = OpenSlot(1);
  SetFocus(GetDlgItem(entry, IDC_ENTRY_CALL));
  std::vector<ListShown> seen;
  auto showCode = [&seen] {
    AddIdleStep([&seen] {
      HWND dialog = OpenQthWindow();
      SetDlgItemText(dialog, IDC_QTH_TEXT, u"100101");
      SetFocus(GetDlgItem(dialog, IDC_QTH_TEXT));
      PressKey("Alt+C");
    });
    AddIdleStep([&seen] {
      HWND dialog = OpenQthWindow();
      seen.push_back(ReadList(dialog));
      SendDlgItemMessage(dialog, IDC_QTH_LIST, LVM_SETCOLUMNWIDTH, 1, 200);
      PressKey("Esc");
    });
  };
  showCode();
  Keys({"Ctrl+Q"});
  ASSERT_EQ(seen.size(), 1u);
  ASSERT_EQ(seen[0].codes, std::vector<std::string>{"100101"});
  std::vector<std::string> expected(15, "");
  expected[0] = "C";   // 1.9
  expected[2] = "C";   // 7
  expected[10] = "W";  // 144
  EXPECT_EQ(seen[0].marks[0], expected);
  EXPECT_EQ(GetSettings().QTHiw[1], 200u);
  EXPECT_NE(GetSettings().QTHxy, kNoQthPosition) << "the place is kept";

  GetSettings().WinFlag &= ~WF_SHOW_WC;
  GetSettings().QTHiw[2] = 31;
  showCode();
  Keys({"Ctrl+Q"});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].columns, 2);
  EXPECT_EQ(GetSettings().QTHiw[2], 31u) << "a hidden column's width stays";
}

// Without a master file the list opens and stays empty.
TEST_F(QthSelectionTest, NoMasterFileGivesAnEmptyList) {
  Start({"JA1XYZ"});
  ASSERT_EQ(GetSettings().Master, nullptr);
  HWND entry = OpenSlot(1);
  SetFocus(GetDlgItem(entry, IDC_ENTRY_CALL));
  ListShown shown;
  AddIdleStep([] {
    HWND dialog = OpenQthWindow();
    SetDlgItemText(dialog, IDC_QTH_TEXT, u"あ");
    PressKey("Alt+1");
  });
  AddIdleStep([&] {
    shown = ReadList(OpenQthWindow());
    PressKey("Enter");
  });
  Keys({"Ctrl+Q"});
  EXPECT_TRUE(shown.codes.empty());
  EXPECT_EQ(shown.focus, IDC_QTH_LIST);
  EXPECT_EQ(Field(entry, 9), "");
  EXPECT_TRUE(MessageCodes().empty());
}

}  // namespace
}  // namespace zelb::test
