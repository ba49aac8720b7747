// Buttons, list box, combo box, tab control and progress bar.
#include "platform/ui/controls_fixture.h"
#include "support/test_support.h"

namespace zelb::test {
namespace {

class BasicControlsTest : public ControlsTest {
 protected:
  // Counts the WM_COMMAND notifications from control id that carry this code.
  static int Commands(int id, uint16_t code) {
    int n = 0;
    for (const auto& h : Heard()) n += h.message == WM_COMMAND && h.id == id && h.code == code ? 1 : 0;
    return n;
  }
};

TEST_F(BasicControlsTest, PushButtonClicksFromMouseKeysAndMessages) {
  HWND ok = Make(WC_BUTTON, u"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 1, 0, 0, 8, 1);
  HWND cancel = Make(WC_BUTTON, u"&Cancel", BS_PUSHBUTTON | WS_TABSTOP, 2, 10, 0, 10, 1);
  // The default button is drawn as < >, the others as [ ]. The & mnemonic marker does not show.
  EXPECT_EQ(ScreenText(0, 0, 20), u" < OK >   [ Cancel ]");
  // Column 12 lies inside Cancel, which spans columns 10 to 19.
  Click(12, 0);
  SetFocus(ok);
  Key(VK_SPACE);
  // Space and Return each click the focused OK, which makes two. Cancel gets one click and one
  // BM_CLICK before it is disabled. The click and BM_CLICK after disabling count for nothing.
  Key(VK_RETURN);
  SendMessage(cancel, BM_CLICK);
  EnableWindow(cancel, false);
  Click(12, 0);
  SendMessage(cancel, BM_CLICK);
  EXPECT_EQ(Commands(2, BN_CLICKED), 2);
  EXPECT_EQ(Commands(1, BN_CLICKED), 2);
  // BM_SETSTYLE takes the default look away.
  EXPECT_NE(SendMessage(ok, WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON, 0);
  // Dropping the default style also changes the dialog code the button reports.
  SendMessage(ok, BM_SETSTYLE, BS_PUSHBUTTON, 1);
  EXPECT_NE(SendMessage(ok, WM_GETDLGCODE) & DLGC_UNDEFPUSHBUTTON, 0);
  // With focus away from it, OK is drawn like any push button.
  SetFocus(nullptr);
  EXPECT_EQ(ScreenText(0, 0, 8), u" [ OK ] ");
}

TEST_F(BasicControlsTest, RadioButtonsUncheckTheirGroupOnly) {
  // Two groups of radio buttons and a check box: ids 11-13, 21-22, 31.
  const struct {
    int id;
    uint32_t style;
  } controls[] = {{11, BS_AUTORADIOBUTTON | WS_GROUP}, {12, BS_AUTORADIOBUTTON}, {13, BS_AUTORADIOBUTTON},
                  {21, BS_AUTORADIOBUTTON | WS_GROUP}, {22, BS_AUTORADIOBUTTON}, {31, BS_AUTOCHECKBOX | WS_GROUP}};
  std::vector<HWND> buttons;
  for (int i = 0; i < 6; ++i) {
    // Button i sits on row i, so Click(2, i) hits it.
    buttons.push_back(Make(WC_BUTTON, u"b" + ToU16(controls[i].id), controls[i].style, controls[i].id, 0, i, 10, 1));
  }
  auto checks = [&] {
    std::string marks;
    for (HWND b : buttons) marks += SendMessage(b, BM_GETCHECK) == BST_CHECKED ? 'x' : '.';
    return marks;
  };
  struct Step {
    const char* action;
    int index;
    const char* after;
  };
  // One mark per button, x for checked. A click unchecks only its own group. The program's "set"
  // checks 21 while 22 stays checked, and the later click on 11 clears only 13.
  const Step steps[] = {
      {"click", 1, ".x...."},  {"click", 4, ".x..x."}, {"click", 0, "x...x."}, {"space", 2, "..x.x."},
      {"set", 3, "..xxx."},    {"click", 5, "..xxxx"}, {"space", 5, "..xxx."}, {"bmclick", 0, "x..xx."},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << step.action << " " << step.index);
    HWND b = buttons[static_cast<size_t>(step.index)];
    if (std::string(step.action) == "click") {
      Click(2, step.index);
    } else if (std::string(step.action) == "space") {
      SetFocus(b);
      Key(VK_SPACE);
    } else if (std::string(step.action) == "set") {
      SendMessage(b, BM_SETCHECK, BST_CHECKED);  // the program's check leaves the others alone
    } else {
      SendMessage(b, BM_CLICK);
    }
    EXPECT_EQ(checks(), step.after);
  }
  // A checked radio button is drawn as (*), a check box as [ ].
  EXPECT_EQ(ScreenText(0, 0, 10), u"(*) b11   ");
  EXPECT_EQ(ScreenText(5, 0, 10), u"[ ] b31   ");
}

TEST_F(BasicControlsTest, ListBoxItemsSelectionAndKeys) {
  HWND list = Make(WC_LISTBOX, u"", LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP, 1006, 0, 0, 12, 3);
  for (const char16_t* text : {u"CALL", u"DATE", u"TIME", u"FREQ"}) {
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  // Inserting at 0 returns the new index and moves CALL to index 1.
  EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"No.")), 0);
  // Index 9 is past the count of 4, so the insert fails.
  EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>(u"x")), LB_ERR);
  EXPECT_EQ(SendMessage(list, LB_GETCOUNT), 5);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL), LB_ERR);
  SendMessage(list, LB_SETITEMDATA, 2, 77);
  EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 2), 77);
  char16_t text[16];
  // The return is the length without the terminator.
  EXPECT_EQ(SendMessage(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text)), 4);
  EXPECT_EQ(std::u16string(text), u"CALL");
  EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 4), 4);

  SetFocus(list);
  struct Step {
    uint32_t key;  // or 0 to type `ch`
    char16_t ch;
    int selected;
  };
  // A Down with no selection selects item 0. Typing t jumps to TIME at index 3. A Down at the last
  // item changes nothing.
  const Step steps[] = {{VK_DOWN, 0, 0}, {VK_DOWN, 0, 1}, {VK_END, 0, 4}, {VK_DOWN, 0, 4},
                        {VK_HOME, 0, 0}, {0, u't', 3},    {VK_UP, 0, 2}};
  for (const Step& step : steps) {
    const size_t before = Heard().size();
    if (step.key != 0) Key(step.key);
    else Type(std::u16string(1, step.ch));
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL), step.selected);
    // One LBN_SELCHANGE per change, none when the key changed nothing.
    const bool changed = step.key != VK_DOWN || step.selected != 4;
    EXPECT_EQ(Heard().size() - before, changed ? 1u : 0u);
  }
  // After Up selects item 2, rows 0 to 2 show items 1 to 3, so row 2 holds TIME.
  EXPECT_EQ(ScreenText(2, 0, 12), u"TIME       │");  // items 1-3 shown, with the scroll bar

  Heard().clear();
  // A double click on row 1 hits item 2, because item 1 is the first one shown.
  Click(1, 1, true);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL), 2);
  EXPECT_EQ(Commands(1006, LBN_DBLCLK), 1);
  // The return is the count left. Removing the selected item leaves no selection.
  EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 2), 4);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL), LB_ERR);
  // Index 4 is now out of range, since the count is 4.
  EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 4), LB_ERR);
  SendMessage(list, LB_RESETCONTENT);
  EXPECT_EQ(SendMessage(list, LB_GETCOUNT), 0);
}

TEST_F(BasicControlsTest, ComboBoxTypingAndPicking) {
  HWND combo = Make(WC_COMBOBOX, u"", CBS_DROPDOWN | WS_TABSTOP, 1056, 0, 0, 20, 6);
  // The control is one row high however tall it was made.
  EXPECT_EQ(GetWindowRect(combo).Height(), kPixelsPerRow);  // the field; the list drops below
  for (const char16_t* text : {u"older.TXT", u"newer.TXT"}) {
    // Each insert at 0 goes in front, so newer.TXT ends up first.
    SendMessage(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  char16_t item[16];
  SendMessage(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(item));
  EXPECT_EQ(std::u16string(item), u"newer.TXT");

  SetWindowText(combo, u"BAK0001.TXT");
  char16_t text[8];
  // A limit of 8 units includes the terminator, leaving 7 characters.
  EXPECT_EQ(GetWindowTextLimited(combo, text, 8), 7);
  EXPECT_EQ(std::u16string(text), u"BAK0001");
  // Text set by the program sends no CBN_EDITCHANGE.
  EXPECT_EQ(Commands(1056, CBN_EDITCHANGE), 0);

  SetFocus(combo);
  Key(VK_END);
  Type(u"X");
  EXPECT_EQ(GetWindowText(combo), u"BAK0001.TXTX");
  EXPECT_EQ(Commands(1056, CBN_EDITCHANGE), 1);
  // The dialog selects the whole text of a control it tabs into: typing then replaces it.
  SendMessage(combo, EM_SETSEL, 0, -1);
  Type(u"Y");
  EXPECT_EQ(GetWindowText(combo), u"Y");
  SetWindowText(combo, u"BAK0001.TXTX");

  struct Step {
    uint32_t key;
    uint32_t modifiers;
    bool dropped;
    const char16_t* text;
    int selected;
  };
  // VK_F1 + 3 is F4. Down and Up move the selection and copy the item into the field.
  const Step steps[] = {
      {VK_F1 + 3, 0, true, u"BAK0001.TXTX", -1},  // F4 opens
      {VK_DOWN, 0, true, u"newer.TXT", 0},
      {VK_DOWN, 0, true, u"older.TXT", 1},
      {VK_RETURN, 0, false, u"older.TXT", 1},     // closes, and the dialog does not see it
      {VK_DOWN, MOD_ALT, true, u"older.TXT", 1},
      {VK_UP, 0, true, u"newer.TXT", 0},
      {VK_ESCAPE, 0, false, u"newer.TXT", 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "key " << step.key);
    Key(step.key, step.modifiers);
    // An open list appears as the child of the parent with id 1000.
    EXPECT_EQ(GetDlgItem(parent_, 1000) != nullptr, step.dropped);
    EXPECT_EQ(GetWindowText(combo), step.text);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL), step.selected);
  }
  // Three selection changes: the two Downs and the Up.
  EXPECT_EQ(Commands(1056, CBN_SELCHANGE), 3);

  // A click on "[v]" drops the list; a click on an item picks it and closes the list.
  Click(18, 0);
  ASSERT_NE(GetDlgItem(parent_, 1000), nullptr);
  EXPECT_EQ(ScreenText(2, 0, 20), u"older.TXT           ");
  // The list opens below the field. Row 1 holds newer.TXT and row 2 holds older.TXT.
  Click(3, 2);
  EXPECT_EQ(GetDlgItem(parent_, 1000), nullptr);
  EXPECT_EQ(GetWindowText(combo), u"older.TXT");
  // Focus goes to the combo box's first child, its text field.
  EXPECT_EQ(GetFocus(), GetChildren(combo).front());

  SendMessage(combo, CB_RESETCONTENT);
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT), 0);
  EXPECT_EQ(GetWindowText(combo), u"");
}

TEST_F(BasicControlsTest, TabChangesAreAnnouncedAndCanBeRefused) {
  HWND tab = Make(WC_TABCONTROL, u"", WS_TABSTOP, 1052, 0, 0, 60, 10);
  for (const char16_t* page : {u"Default", u"Option", u"Menu"}) {
    SendMessage(tab, TCM_INSERTITEM, static_cast<WPARAM>(SendMessage(tab, TCM_GETITEMCOUNT)),
                reinterpret_cast<LPARAM>(page));
  }
  EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL), 0);
  // The previous selection, 0, comes back, and no notification is sent.
  EXPECT_EQ(SendMessage(tab, TCM_SETCURSEL, 2), 0);  // the program's change is not announced
  EXPECT_TRUE(Heard().empty());
  SetFocus(tab);
  struct Step {
    uint32_t key;
    uint32_t modifiers;
    LRESULT refuse;
    int selected;
  };
  // Ctrl+Tab wraps from the last tab to the first, and Ctrl+Shift+Tab wraps back. A nonzero answer
  // to TCN_SELCHANGING keeps tab 1. Right at the last tab does nothing and sends nothing.
  const Step steps[] = {{VK_TAB, MOD_CONTROL, 0, 0},             {VK_TAB, MOD_CONTROL | MOD_SHIFT, 0, 2},
                        {VK_LEFT, 0, 0, 1},                      {VK_RIGHT, 0, 1, 1},
                        {VK_RIGHT, 0, 0, 2},                     {VK_RIGHT, 0, 0, 2}};
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "key " << step.key);
    const int before = static_cast<int>(SendMessage(tab, TCM_GETCURSEL));
    Heard().clear();
    Answer() = step.refuse;
    Key(step.key, step.modifiers);
    EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL), step.selected);
    std::vector<std::pair<uint32_t, int>> told;
    // stateAtTime is the selection as it stood when the notification went out, so SELCHANGING
    // carries the old tab and SELCHANGE the new one.
    for (const auto& h : Heard()) told.emplace_back(h.code, h.stateAtTime);
    std::vector<std::pair<uint32_t, int>> expected;
    if (step.selected != before || step.refuse != 0) expected.emplace_back(TCN_SELCHANGING, before);
    if (step.selected != before) expected.emplace_back(TCN_SELCHANGE, step.selected);
    EXPECT_EQ(told, expected);
  }
  Answer() = 0;
  Click(2, 0);  // " Default |": the first tab
  EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL), 0);
  EXPECT_EQ(ScreenText(0, 0, 26), u" Default | Option | Menu |");
}

// A narrow tab control puts a tab that does not fit on the next row; clicks find it there.
TEST_F(BasicControlsTest, TabsThatDoNotFitTakeTheNextRow) {
  // In 12 columns, " Default |" takes 10, so " Option |" moves to the next row, and " Menu |"
  // after it.
  HWND tab = Make(WC_TABCONTROL, u"", WS_TABSTOP, 1052, 0, 0, 12, 4);
  for (const char16_t* page : {u"Default", u"Option", u"Menu"}) {
    SendMessage(tab, TCM_INSERTITEM, static_cast<WPARAM>(SendMessage(tab, TCM_GETITEMCOUNT)),
                reinterpret_cast<LPARAM>(page));
  }
  Click(2, 1);
  EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL), 1);
  Click(2, 2);
  EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL), 2);
  // Row 3 is below all three tab rows, so the selection stays.
  Click(2, 3);  // under the tabs: the page's place
  EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL), 2);
  EXPECT_EQ(ScreenText(0, 0, 12), u" Default |  ");
  EXPECT_EQ(ScreenText(1, 0, 12), u" Option |   ");
  EXPECT_EQ(ScreenText(2, 0, 12), u" Menu |     ");
}

TEST_F(BasicControlsTest, ProgressBarPositions) {
  HWND bar = Make(WC_PROGRESS, u"", 0, 1077, 0, 0, 20, 1);
  // The return is the range in force before the call, here already 0 to 100.
  EXPECT_EQ(SendMessage(bar, PBM_SETRANGE, 0, static_cast<LPARAM>(MAKEWPARAM(0, 100))),
            static_cast<LRESULT>(MAKEWPARAM(0, 100)));
  SendMessage(bar, PBM_SETSTEP, 1);
  SendMessage(bar, PBM_SETPOS, 0);
  // PBM_STEPIT returns the position before the step, so 0, 1, 2, leaving 3.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(SendMessage(bar, PBM_STEPIT), i);
  EXPECT_EQ(SendMessage(bar, PBM_GETPOS), 3);
  // PBM_SETPOS returns the old 3 and clamps 150 to the top of the range, 100.
  EXPECT_EQ(SendMessage(bar, PBM_SETPOS, 150), 3);
  EXPECT_EQ(SendMessage(bar, PBM_GETPOS), 100);
  SendMessage(bar, PBM_SETPOS, 50);
  // 50 in a range of 0 to 100 is drawn as 50%, centered in 20 columns.
  EXPECT_EQ(ScreenText(0, 0, 20), u"        50%         ");
}

}  // namespace
}  // namespace zelb::test

namespace zelb::test {
namespace {

TEST_F(BasicControlsTest, StaticsAlignWrapAndShowMnemonicsPlain) {
  struct Case {
    std::u16string text;
    uint32_t style;
    int columns, rows;
    std::vector<std::u16string> lines;
  };
  // The & is dropped, and (&1) shows as (1). The wide 市 takes two columns: 3 spaces + 2 + 3 = 8.
  // Text wraps at words and at newlines. A tab moves to the next multiple of 8: both "Data" (4
  // columns) and "HitPG" (5 columns) continue at column 8.
  const Case cases[] = {
      {u"&Code", SS_LEFT, 8, 1, {u"Code    "}},
      {u"市(&1)", SS_RIGHT, 8, 1, {u"   市(1)"}},
      {u"Call", SS_CENTER, 8, 1, {u"  Call  "}},
      {u"Index build 45%", SS_LEFT, 8, 2, {u"Index   ", u"build   "}},
      {u"one\ntwo", SS_LEFT, 5, 2, {u"one  ", u"two  "}},
      {u"", SS_BLACKRECT, 4, 1, {u"    "}},
      {u"Data\tPage", SS_LEFT, 12, 1, {u"Data    Page"}},
      {u"HitPG\tBuff", SS_LEFT, 12, 1, {u"HitPG   Buff"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.text));
    HWND label = Make(WC_STATIC, c.text, c.style, 1078, 1, 1, c.columns, c.rows);
    for (int r = 0; r < c.rows; ++r) EXPECT_EQ(ScreenText(1 + r, 1, c.columns), c.lines[static_cast<size_t>(r)]);
    DestroyWindow(label);
  }
  // A group box is framed like a dialog: box drawing, or ASCII where that is drawn wide.
  const struct {
    bool ambiguousWide;
    std::u16string lines[3];
  } frames[] = {
      {false, {u"┌─ Option ─┐", u"│          │", u"└──────────┘"}},
      {true, {u"+- Option -+", u"|          |", u"+----------+"}},
  };
  for (const auto& frame : frames) {
    // Where box-drawing characters are drawn wide, the frame switches to ASCII.
    SetAmbiguousWide(frame.ambiguousWide);
    HWND group = Make(WC_BUTTON, u"Option", BS_GROUPBOX, 1, 0, 5, 12, 3);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(ScreenText(5 + r, 0, 12), frame.lines[r]);
    DestroyWindow(group);
  }
  // The setting is reset so later tests draw with the default.
  SetAmbiguousWide(false);
}

}  // namespace
}  // namespace zelb::test
