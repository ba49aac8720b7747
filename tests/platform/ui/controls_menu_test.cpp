// The command bar: menus opened by F10, Alt+mnemonic and clicks, walked with the keyboard.
#include "platform/ui/controls_fixture.h"

namespace zelb::test {
namespace {

// Each {} is a separator. Text after '\t' is drawn as a right-aligned shortcut, and '&' marks a
// mnemonic, which is drawn in parentheses without the '&'.
const Menu kLandscape = {
    {u"ﾌｧｲﾙ(&F)", 0, {{u"新規作成(&N)", 40001, {}}, {u"開く(&O)", 40005, {}}, {}, {u"終了\tAlt+X", 40002, {}}}},
    {u"編集(&E)", 0, {{u"Call検索\tCtrl+F", 40007, {}}, {u"削除\tDEL", 40029, {}}}},
};
// The first title holds a nested menu, so Right and Left also enter and leave a submenu.
const Menu kPortrait = {
    {u"メニュー(&M)", 0,
     {{u"ﾌｧｲﾙ(&F)", 0, {{u"新規作成(&N)", 40001, {}}, {u"開く(&O)", 40005, {}}}}, {}, {u"Call検索\tCtrl+F", 40007, {}}}},
    {u"ログ(&L)", 0, {{u"ログ入力 - 1\tCtrl+1", 40011, {}}}},
};

struct Press {
  uint32_t key = 0;  // 0: type `text`
  uint32_t modifiers = 0;
  std::u16string text;
};

class CommandBarTest : public ControlsTest {
 protected:
  // The bar gets id 1, and an edit with id 1024 takes the focus. Every case checks that the focus
  // comes back to that edit.
  void Start(const Menu& menu) {
    bar_ = CreateCommandBar(parent_, 1, menu);
    ASSERT_NE(bar_, nullptr);
    field_ = Make(WC_EDIT, u"", WS_TABSTOP, 1024, 0, 10, 20, 1);
    SetFocus(field_);
    Heard().clear();
  }
  // Id 1024 is the field, whose edit notices are not menu commands.
  static std::vector<int> Commands() {
    std::vector<int> ids;
    for (const auto& h : Heard()) {
      if (h.message == WM_COMMAND && h.id != 1024) ids.push_back(h.id);
    }
    return ids;
  }
  HWND bar_ = nullptr;
  HWND field_ = nullptr;
};

TEST_F(CommandBarTest, KeyboardChoosesTheRightCommand) {
  const Press f10{VK_F10, 0, {}}, enter{VK_RETURN, 0, {}}, esc{VK_ESCAPE, 0, {}}, up{VK_UP, 0, {}},
      down{VK_DOWN, 0, {}}, left{VK_LEFT, 0, {}}, right{VK_RIGHT, 0, {}};
  struct Case {
    const char* name;
    const Menu* menu;
    std::vector<Press> presses;
    int command;  // 0: none
  };
  // "separator skipped" goes from 新規作成 to 開く, then past the separator to 終了. "up wraps" goes from
  // the first item to the last. In "nested and back", Right enters the ﾌｧｲﾙ submenu, Left returns
  // to it, and Down skips the separator to Call検索.
  const Case cases[] = {
      {"first item", &kLandscape, {f10, enter}, 40001},
      {"down", &kLandscape, {f10, down, enter}, 40005},
      {"separator skipped", &kLandscape, {f10, down, down, enter}, 40002},
      {"up wraps", &kLandscape, {f10, up, enter}, 40002},
      {"right: next menu", &kLandscape, {f10, right, enter}, 40007},
      {"left wraps to the last menu", &kLandscape, {f10, left, down, enter}, 40029},
      {"alt+mnemonic", &kLandscape, {{'E', MOD_ALT, {}}, down, enter}, 40029},
      {"item mnemonic", &kLandscape, {{'F', MOD_ALT, {}}, {0, 0, u"o"}}, 40005},
      {"esc closes", &kLandscape, {f10, down, esc}, 0},
      {"f10 closes", &kLandscape, {f10, f10}, 0},
      {"nested by enter", &kPortrait, {{'M', MOD_ALT, {}}, enter, down, enter}, 40005},
      {"nested and back", &kPortrait, {f10, right, left, down, enter}, 40007},
      {"esc closes one level", &kPortrait, {f10, right, esc, esc}, 0},
      {"second title", &kPortrait, {{'L', MOD_ALT, {}}, enter}, 40011},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(*c.menu);
    for (const Press& press : c.presses) {
      // All presses are queued before a single Pump, so they are handled in order as one burst.
      if (press.key != 0) InjectKey(press.key, press.modifiers);
      else InjectText(press.text);
    }
    Pump();
    EXPECT_EQ(Commands(), c.command == 0 ? std::vector<int>{} : std::vector<int>{c.command});
    // Every case must end with no popup window left open.
    EXPECT_EQ(FindWindowByClass(u"ZelbMenuPopup"), nullptr);
    EXPECT_EQ(GetFocus(), field_);
    DestroyWindow(bar_);
    DestroyWindow(field_);
  }
}

TEST_F(CommandBarTest, OpenMenuIsDrawnUnderItsTitle) {
  Start(kLandscape);
  // The bar is one row tall, with the titles at row 0 and the close button in the last three
  // cells.
  EXPECT_EQ(CommandBarHeight(bar_), kPixelsPerRow);
  EXPECT_EQ(ScreenText(0, 0, 18), u" ﾌｧｲﾙ(F)  編集(E) ");
  EXPECT_EQ(ScreenText(0, 77, 3), u" × ");
  OpenCommandBarMenu(bar_);
  // The open menu is a 22-cell box under the first title, and the separator is drawn as a ├─┤ row.
  EXPECT_EQ(ScreenText(1, 0, 22), u"┌────────────────────┐");
  EXPECT_EQ(ScreenText(2, 0, 22), u"│ 新規作成(N)        │");
  EXPECT_EQ(ScreenText(4, 0, 22), u"├────────────────────┤");
  EXPECT_EQ(ScreenText(5, 0, 22), u"│ 終了         Alt+X │");
  EXPECT_EQ(ScreenText(6, 0, 22), u"└────────────────────┘");
  Key(VK_ESCAPE);
  // Closing the menu clears the area it covered.
  EXPECT_EQ(ScreenText(2, 0, 6), u"      ");
}

TEST_F(CommandBarTest, MouseOpensMenusAndTheCloseButtonClosesTheParent) {
  Start(kLandscape);
  Click(10, 0);  // "編集(E)"
  ASSERT_NE(FindWindowByClass(u"ZelbMenuPopup"), nullptr);
  // The popup for the second title starts at column 9, and row 3 holds its second item, 削除.
  EXPECT_EQ(ScreenText(3, 9, 20), u"│ 削除         DEL │");
  Click(12, 3);
  EXPECT_EQ(Commands(), std::vector<int>{40029});
  EXPECT_EQ(FindWindowByClass(u"ZelbMenuPopup"), nullptr);
  // The last cell of row 0 is the close button. Clicking it makes the parent get WM_CLOSE, which
  // is the last notice heard.
  Click(79, 0);
  ASSERT_FALSE(Heard().empty());
  EXPECT_EQ(Heard().back().message, static_cast<uint32_t>(WM_CLOSE));
}

}  // namespace
}  // namespace zelb::test

namespace zelb::test {
namespace {

// The bar shows the input method's state of the window with the focus, beside the close button.
TEST_F(CommandBarTest, ShowsWhenTheFocusedFieldHasItsInputMethodOpen) {
  Start(kLandscape);
  // Cells 73 to 76 sit left of the close button and stay blank until the focused field's input
  // method is open.
  EXPECT_EQ(ScreenText(0, 73, 4), u"    ");
  SetInputMethodOpen(field_, true);
  EXPECT_EQ(ScreenText(0, 73, 4), u" あ ");
  SetInputMethodOpen(field_, false);
  EXPECT_EQ(ScreenText(0, 73, 4), u"    ");
}

}  // namespace
}  // namespace zelb::test
