// The drawn screen, the window-tree dump, and the message boxes and file dialogs.
#include <filesystem>
#include <functional>

#include "platform/message_box.h"
#include "platform/ui/stand_in_fixture.h"
#include "support/test_support.h"

namespace zelb::test {
namespace {

TEST(TextGridTest, WritingOverHalfAWideCharacterBlanksTheOtherHalf) {
  TextGrid grid(1, 6);
  grid.Text(0, 0, u"東京都", CELL_PLAIN, 6);
  EXPECT_EQ(Utf8(grid.Line(0)), "東京都");
  grid.Text(0, 3, u"x", CELL_PLAIN, 1);  // right half of 京
  EXPECT_EQ(Utf8(grid.Line(0)), "東 x都");
  grid.Text(0, 4, u"ab", CELL_PLAIN, 9);  // left half of 都
  EXPECT_EQ(Utf8(grid.Line(0)), "東 xab");
  grid.Text(0, 5, u"東", CELL_PLAIN, 9);  // does not fit at the edge
  EXPECT_EQ(Utf8(grid.Line(0)), "東 xa ");
}

using ScreenTest = UiTest;

intptr_t PlainDialog(HWND, uint32_t message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? 1 : 0; }

TEST_F(ScreenTest, DialogWithJapaneseTextIsDrawnInCells) {
  AttachHeadless(8, 30);
  HWND main = CreateLogged("main", WS_VISIBLE, nullptr, 0, {0, 0, CW_USEDEFAULT, 0});
  RegisterDialogTemplate({700, u"ﾊﾞｰｼﾞｮﾝ情報", 4, 8, 96, 32, WS_CAPTION,
                          {
                              {WC_STATIC, u"Zelbook 東京", -1, 4, 0, 88, 8, SS_LEFT, 0},
                              {WC_STATIC, u"ｺｰﾙｻｲﾝ検索の長い説明文です", -1, 4, 8, 40, 8, SS_LEFT, 0},
                              {WC_BUTTON, u"OK", IDC_OK, 36, 24, 24, 8, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
                          }});
  HWND dialog = CreateDialogFrom(700, main, PlainDialog);
  ShowWindow(dialog, true);
  EXPECT_EQ(ScreenText(),
            "                              \n"
            " ┌ ﾊﾞｰｼﾞｮﾝ情報 ───────────┐   \n"
            " │ Zelbook 東京           │   \n"
            " │ ｺｰﾙｻｲﾝ検索             │   \n"
            " │                        │   \n"
            " │         [OK]           │   \n"
            " └────────────────────────┘   \n"
            "                              \n");
  EXPECT_EQ(DumpWindowTree(),
            "LOGGED id=0 \"main\"\n"
            "#32770 id=0 \"ﾊﾞｰｼﾞｮﾝ情報\" active\n"
            "  STATIC id=-1 \"Zelbook 東京\"\n"
            "  STATIC id=-1 \"ｺｰﾙｻｲﾝ検索の長い説明文です\"\n"
            "  BUTTON id=1 \"OK\" focus\n");
  // The caption is highlighted while the dialog is active.
  TextGrid grid(8, 30);
  PaintWindowTree(grid);
  EXPECT_NE(grid.AttributesAt(1, 3) & CELL_REVERSE, 0u);
  SetFocus(main);
  TextGrid inactive(8, 30);
  PaintWindowTree(inactive);
  EXPECT_EQ(inactive.AttributesAt(1, 3) & CELL_REVERSE, 0u);
}

// ---- Message boxes and file dialogs -----------------------------------------------------------

TEST_F(ScreenTest, InteractiveMessageBoxIsAModalDialogWithItsDefaultButton) {
  SetInteractiveDialogs(true);
  HWND main = CreateLogged("main", WS_VISIBLE, nullptr, 0, {0, 0, CW_USEDEFAULT, 0});
  struct Case {
    uint32_t type;
    std::vector<const char*> keys;
    int expected;
  };
  const Case cases[] = {
      {MB_YESNO | MB_DEFBUTTON2, {"Enter"}, IDNO},       // No is the default
      {MB_YESNO, {"Enter"}, IDYES},
      {MB_YESNO, {"Esc", "Alt+N"}, IDNO},                // Esc does nothing without Cancel
      {MB_YESNOCANCEL, {"Esc"}, IDCANCEL},
      {MB_YESNOCANCEL, {"Tab", "Enter"}, IDNO},
      {MB_OK, {"Esc"}, IDOK},
  };
  for (const Case& c : cases) {
    bool ownerDisabled = false;
    AddIdleStep([&] {
      ownerDisabled = !IsWindowEnabled(main);
      for (const char* key : c.keys) PressKey(key);
    });
    EXPECT_EQ(ShowMessageBox(main, u"登録しますか？\n2行目", u"ZelbCE", c.type), c.expected) << c.type;
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(GetTopLevelWindows().size(), 1u);
    EXPECT_EQ(PendingIdleSteps(), 0u);
  }
  // What it looks like while it waits.
  std::string screen;
  AddIdleStep([&] {
    screen = ScreenText();
    PressKey("Enter");
  });
  EXPECT_EQ(ShowMessageBox(main, u"削除しますか？", u"確認", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_NE(screen.find("削除しますか？"), std::string::npos) << screen;
  EXPECT_NE(screen.find("[はい(&Y)]"), std::string::npos) << screen;
  EXPECT_NE(screen.find("確認"), std::string::npos) << screen;
  EXPECT_TRUE(RecordedMessageBoxes().empty());  // nothing went to the recording presenter
  SetInteractiveDialogs(false);
  QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(ShowMessageBox(main, u"q", u"c", MB_YESNO), IDYES);
  EXPECT_EQ(RecordedMessageBoxes().size(), 1u);
}

// A box without an owner must not fall behind the window the user clicks, nor lose the keys
// to it: until it is answered it stays on top and takes all input.
TEST_F(ScreenTest, AMessageBoxWithoutOwnerKeepsTheInputUntilAnswered) {
  SetInteractiveDialogs(true);
  HWND main = CreateLogged("main", WS_VISIBLE, nullptr, 0, {0, 0, CW_USEDEFAULT, 0});
  HWND list = CreateLogged("list", WS_CHILD | WS_VISIBLE | WS_TABSTOP, main, 1005, {0, 14, 640, 300});
  SetFocus(list);
  const std::function<void()> intrusions[] = {
      [] { ClickCell(2, 2); },                     // a row of the list, outside the box
      [=] { SetForegroundWindow(main); },          // the program raising its main window
      [=] { SetFocus(list); },                     // or giving the list the focus
  };
  for (const auto& intrude : intrusions) {
    HWND box = nullptr;
    bool onTop = false;
    std::string screen;
    AddIdleStep([&] {
      box = GetActiveWindow();
      intrude();
    });
    AddIdleStep([&] {
      onTop = GetTopLevelWindows().back() == box && GetActiveWindow() == box;
      screen = ScreenText();
      PressKey("Alt+N");  // the box's No, wherever the focus was sent
    });
    EXPECT_EQ(ShowMessageBox(nullptr, u"削除しますか？", u"確認", MB_YESNO), IDNO);
    EXPECT_TRUE(onTop);
    EXPECT_NE(screen.find("削除しますか？"), std::string::npos) << screen;
    EXPECT_EQ(PendingIdleSteps(), 0u);
    EXPECT_TRUE(LoggedNames(WM_LBUTTONDOWN).empty());
  }
  // Answered, the program is the user's again.
  ClickCell(2, 2);
  RunUntilIdle();
  EXPECT_EQ(LoggedNames(WM_LBUTTONDOWN), std::vector<std::string>{"list"});
}

TEST_F(ScreenTest, QueuedFileDialogAnswersGetTheDefaultExtension) {
  FileDialogRequest request;
  request.filters = {{u"Add BackUp File", u"*.TXT"}, {u"All Files", u"*.*"}};
  request.fileName = u"BAK0001.TXT";
  request.defaultExtension = u"TXT";
  QueueFileDialogAnswer(u"/logs/NEW");
  QueueFileDialogAnswer(u"/logs/old.txt");
  QueueFileDialogAnswer(u"");
  EXPECT_TRUE(GetSaveFileName(&request));
  EXPECT_EQ(request.fileName, u"/logs/NEW.TXT");
  EXPECT_TRUE(GetOpenFileName(&request));
  EXPECT_EQ(request.fileName, u"/logs/old.txt");
  EXPECT_FALSE(GetOpenFileName(&request));  // cancelled
  EXPECT_FALSE(GetOpenFileName(&request));  // nothing queued: cancelled too
  ASSERT_EQ(RecordedFileDialogs().size(), 4u);
  EXPECT_EQ(RecordedFileDialogs()[0].fileName, u"BAK0001.TXT");  // as it was asked
}

TEST_F(ScreenTest, InteractiveFileDialogListsTheFolderAndReturnsAFullPath) {
  TempDir dir;
  WriteBytes(dir.File("a.txt"), "x");
  WriteBytes(dir.File("b.log"), "x");
  std::filesystem::create_directory(dir.File("sub"));
  SetInteractiveDialogs(true);
  HWND main = CreateLogged("main", WS_VISIBLE, nullptr, 0, {0, 0, CW_USEDEFAULT, 0});
  FileDialogRequest request;
  request.owner = main;
  request.filters = {{u"Text", u"*.TXT"}};
  request.fileName = dir.WideFile("BAK0001.TXT");
  request.defaultExtension = u"TXT";
  std::string screen;
  AddIdleStep([&] {
    screen = ScreenText();
    EXPECT_EQ(GetWindowText(GetFocus()), u"BAK0001.TXT");  // the initial name, in the name field
    SetWindowText(GetFocus(), u"new");
    PressKey("Enter");
  });
  EXPECT_TRUE(GetSaveFileName(&request));
  EXPECT_EQ(request.fileName, dir.WideFile("new.TXT"));
  EXPECT_NE(screen.find("名前を付けて保存"), std::string::npos) << screen;
  EXPECT_EQ(RecordedFileDialogs().size(), 1u);
  // The list held the folder entries that match the filter.
  AddIdleStep([&] {
    HWND dialog = GetActiveWindow();
    HWND list = GetDlgItem(dialog, 1120);
    ASSERT_NE(list, nullptr);
    auto* items = reinterpret_cast<std::vector<std::u16string>*>(GetWindowData(list, kSlotSelection));
    EXPECT_EQ(*items, (std::vector<std::u16string>{u"../", u"sub/", u"a.txt"}));
    PressKey("Esc");
  });
  EXPECT_FALSE(GetOpenFileName(&request));

  // The kind-of-file button steps to "All Files", and the list then shows every file.
  request.filters = {{u"Text", u"*.TXT"}, {u"All Files", u"*.*"}};
  AddIdleStep([&] {
    HWND dialog = GetActiveWindow();
    EXPECT_EQ(GetDlgItemText(dialog, 1136), u"種類: Text (*.TXT)");
    PostMessage(GetDlgItem(dialog, 1136), BM_CLICK);
  });
  AddIdleStep([&] {
    HWND dialog = GetActiveWindow();
    EXPECT_EQ(GetDlgItemText(dialog, 1136), u"種類: All Files (*.*)");
    auto* items = reinterpret_cast<std::vector<std::u16string>*>(GetWindowData(GetDlgItem(dialog, 1120), kSlotSelection));
    EXPECT_EQ(*items, (std::vector<std::u16string>{u"../", u"sub/", u"a.txt", u"b.log"}));
    PressKey("Esc");
  });
  EXPECT_FALSE(GetOpenFileName(&request));
}

}  // namespace
}  // namespace zelb::test
