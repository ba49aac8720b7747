// The value popup over an entry dialog of the small layout: what it offers and in which order,
// what Enter and Esc do to the field, when it does not open, and where it goes.
#include "shell/value_popup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "entry/default_values.h"
#include "entry/entry_fields.h"
#include "frontend/headless/headless.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "resources/resources.h"
#include "shell/settings.h"
#include "support/test_support.h"

namespace zelb {
namespace {

intptr_t PlainDialogProc(HWND, uint32_t message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? 1 : 0; }

// A list holding exactly `values`, the first at the head.
void SetList(int list, const std::vector<std::u16string>& values) {
  for (auto it = values.rbegin(); it != values.rend(); ++it) ASSERT_EQ(PromoteDefaultValue(list, *it), 0);
}

std::vector<std::u16string> Items(HWND list) {
  std::vector<std::u16string> items;
  const auto count = static_cast<int>(SendMessage(list, LB_GETCOUNT));
  for (int i = 0; i < count; ++i) {
    std::u16string text(static_cast<size_t>(SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i))), u'\0');
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    items.push_back(text);
  }
  return items;
}

class ValuePopupTest : public testing::Test {
 protected:
  void SetUp() override {
    AttachHeadless(24, 80);
    RegisterControlClasses();
    RegisterProgramDialogs();
    Settings& s = GetSettings();
    s.CommandBarHeight = 14;
    s.ClientWidth = 637;
    s.ClientHeight = 323;
    dialog_ = CreateDialogFrom(DIALOG_ENTRY_SMALL, nullptr, PlainDialogProc);
    ASSERT_NE(dialog_, nullptr);
    ShowWindow(dialog_, true);
    SetForegroundWindow(dialog_);
  }

  HWND Field(int control) { return GetDlgItem(dialog_, control); }

  // Opens the popup on `control` with the field showing `text`; `whileUp` runs on the popup's
  // list while it is up and presses the keys that close it.
  void Popup(int control, const std::u16string& text, const std::function<void(HWND list)>& whileUp) {
    HWND field = Field(control);
    SetWindowText(field, text);
    SetFocus(field);
    AddIdleStep([whileUp] {
      HWND popup = GetActiveWindow();
      ASSERT_NE(GetDlgItem(popup, IDC_VALUE_LIST), nullptr) << "no popup";
      whileUp(GetDlgItem(popup, IDC_VALUE_LIST));
    });
    ShowValuePopup(field);
    EXPECT_EQ(PendingIdleSteps(), 0u);
  }

  HWND dialog_ = nullptr;
};

TEST_F(ValuePopupTest, OffersTheFieldsListAndForRemarksTheExtraRemarks) {
  SetList(DEFAULT_REM1, {u"QRP 5W", u"Mobile"});
  SetList(DEFAULT_REM2, {u"via bureau"});
  SetList(DEFAULT_REMK, {u"CQ", u"ﾃｽﾄ 59"});
  SetList(DEFAULT_RSTH, {u"599", u"579", u"59"});
  SetList(DEFAULT_FREQ, {u"7", u"144"});
  SetList(DEFAULT_QSL, {u"J"});
  struct Case {
    int control;
    std::vector<std::u16string> items;
  };
  const Case cases[] = {
      {IDC_ENTRY_REMARKS1, {u"QRP 5W", u"Mobile", u"CQ", u"ﾃｽﾄ 59"}},
      {IDC_ENTRY_REMARKS2, {u"via bureau", u"CQ", u"ﾃｽﾄ 59"}},
      {IDC_ENTRY_HIS, {u"599", u"579", u"59"}},
      {IDC_ENTRY_FREQ, {u"7", u"144"}},
      {IDC_ENTRY_QSL, {u"J"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    Popup(c.control, u"", [&c](HWND list) {
      EXPECT_EQ(Items(list), c.items);
      EXPECT_EQ(SendMessage(list, LB_GETCURSEL), 0) << "the head is selected, so Enter takes it";
      EXPECT_EQ(GetFocus(), list);
      PressKey("Esc");
    });
  }
}

TEST_F(ValuePopupTest, EnterSetsTheSelectedValueAndEscLeavesTheField) {
  SetList(DEFAULT_RSTH, {u"599", u"579", u"59"});
  struct Case {
    const char* name;
    std::vector<const char*> keys;  // the last one closes the popup
    bool unselect;                  // nothing selected before the keys
    const char16_t* field;
  };
  const Case cases[] = {
      {"Enter takes the head", {"Enter"}, false, u"599"},
      {"Down then Enter", {"Down", "Enter"}, false, u"579"},
      {"Down past the end stays on the last", {"Down", "Down", "Down", "Down", "Enter"}, false, u"59"},
      {"Esc", {"Down", "Esc"}, false, u"5"},
      {"Enter without a selection", {"Enter"}, true, u"5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Popup(IDC_ENTRY_HIS, u"5", [&c](HWND list) {
      if (c.unselect) SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1));
      for (const char* key : c.keys) PressKey(key);
    });
    HWND field = Field(IDC_ENTRY_HIS);
    EXPECT_EQ(GetWindowText(field), c.field);
    EXPECT_EQ(GetFocus(), field);
    if (std::u16string(c.field) != u"5") {
      // All of the new value is selected, so typing replaces it.
      const auto selection = static_cast<uintptr_t>(SendMessage(field, EM_GETSEL));
      EXPECT_EQ(LOWORD(selection), 0);
      EXPECT_EQ(HIWORD(selection), std::u16string(c.field).size());
    }
  }
}

TEST_F(ValuePopupTest, NoPopupWithoutValues) {
  SetList(DEFAULT_REMK, {u"CQ"});  // the extra remarks alone open nothing
  SetList(DEFAULT_MODE, {u"CW"});
  for (const int control : {IDC_ENTRY_HIS, IDC_ENTRY_REMARKS1, IDC_ENTRY_REMARKS2, IDC_ENTRY_CALL, IDC_ENTRY_NAME}) {
    SCOPED_TRACE(control);
    HWND field = Field(control);
    SetWindowText(field, u"x");
    AddIdleStep([] { PressKey("Enter"); });
    ShowValuePopup(field);
    EXPECT_EQ(PendingIdleSteps(), 1u) << "a popup waited for the user";
    EXPECT_EQ(GetWindowText(field), u"x");
    RunUntilIdle();
  }
}

std::string Describe(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.Width()) + "x" +
         std::to_string(r.Height());
}

TEST_F(ValuePopupTest, PlacedByTheDialogAndTheMainWindow) {
  struct Case {
    const char* name;
    int control;
    int items;
    Point dialogAt;    // the entry dialog, 133 pixels high
    int dialogWidth;   // 546 as the template makes it
    int clientHeight;  // the main window's client height
    Rect popup;        // the popup window; its list is 6 pixels narrower and lower
  };
  const Case cases[] = {
      // The handheld's figures across are scaled by 4/3 (its 1.5 pixels a dialog unit, our 2):
      // 20 * 1.5 * 4/3 wide, 3 rows; right edge from the anchor 105, under the command bar.
      {"reports", IDC_ENTRY_HIS, 3, {16, 28}, 546, 323, {173, 51, 219, 99}},
      // The left edge counts as at least 10 (13 here).
      {"modes at the screen's edge", IDC_ENTRY_MODE, 2, {0, 0}, 546, 323, {310, 23, 356, 57}},
      // More rows than the dialog is high: its height less a row, 20 (26) wider for the scroll
      // bar, and raised to end above the main window's bottom.
      {"many frequencies", IDC_ENTRY_FREQ, 12, {16, 28}, 546, 150, {207, 15, 299, 140}},
      // Remarks: 190 * 1.5 * 4/3 wide, centred on the main window's client area.
      {"remarks", IDC_ENTRY_REMARKS1, 3, {16, 28}, 546, 323, {128, 140, 514, 188}},
      // Wider than the dialog: the dialog's width less 8 (10).
      {"remarks over a narrow dialog", IDC_ENTRY_REMARKS2, 2, {16, 28}, 240, 323, {203, 147, 439, 181}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetDefaultValuesForTests();
    std::vector<std::u16string> values;
    for (int i = 0; i < c.items; ++i) values.push_back(u"V" + std::u16string(1, static_cast<char16_t>(u'a' + i)));
    SetList(EntryFieldByControl(c.control)->defaultList, values);
    MoveWindow(dialog_, c.dialogAt.x, c.dialogAt.y, c.dialogWidth, 133);
    GetSettings().ClientHeight = c.clientHeight;
    Popup(c.control, u"", [&c](HWND list) {
      EXPECT_EQ(Describe(GetWindowRect(GetParent(list))), Describe(c.popup));
      const Rect inside{c.popup.left, c.popup.top, c.popup.right - 6, c.popup.bottom - 6};
      EXPECT_EQ(Describe(GetWindowRect(list)), Describe(inside));
      PressKey("Esc");
    });
  }
}

}  // namespace
}  // namespace zelb
