// The four entry-dialog layouts against the field table: every field is an edit of the right
// kind with its focus bar right under it, every layout has its buttons, and nothing overlaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "entry/entry_fields.h"
#include "resources/resources.h"
#include "shell/settings.h"
#include "support/test_support.h"

namespace zelb {
namespace {

// Searches the template's controls in order and returns the first one whose id matches, or nullptr
// when none does. Callers ASSERT on the result, so a missing control ends the checks for that
// layout.
const ControlTemplate* FindControl(const DialogTemplate& dialog, int id) {
  for (const ControlTemplate& control : dialog.controls) {
    if (control.id == id) return &control;
  }
  return nullptr;
}

// A strict overlap test on both axes, so controls that only touch at an edge do not count.
// Example: an edit at y=10, height 12, and its bar at y=22 give 10<25 but 22<22 is false, so a
// focus bar placed right under its edit passes.
bool Overlap(const ControlTemplate& a, const ControlTemplate& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The size each template must have in dialog units, and the exact set of button ids it must hold.
struct Layout {
  int id;
  int width, height;
  std::vector<int> buttons;
};

// One entry per template. Only the PSPC layout carries the NEXT and BACK buttons.
const Layout kLayouts[] = {
    {DIALOG_ENTRY_SMALL, 265, 60, {IDC_ENTRY_SAVE, IDC_ENTRY_STOCK, IDC_ENTRY_QTH_BUTTON, IDC_ENTRY_CLEAR}},
    {DIALOG_ENTRY_MEDIUM, 267, 60, {IDC_ENTRY_SAVE, IDC_ENTRY_STOCK, IDC_ENTRY_QTH_BUTTON, IDC_ENTRY_CLEAR}},
    {DIALOG_ENTRY_PSPC, 152, 126,
     {IDC_ENTRY_SAVE, IDC_ENTRY_STOCK, IDC_ENTRY_NEXT, IDC_ENTRY_BACK, IDC_ENTRY_QTH_BUTTON, IDC_ENTRY_CLEAR}},
    {DIALOG_ENTRY_POCKETPOSTPET, 182, 89, {IDC_ENTRY_SAVE, IDC_ENTRY_STOCK, IDC_ENTRY_QTH_BUTTON, IDC_ENTRY_CLEAR}},
};

TEST(EntryLayoutsTest, EveryLayoutHasEveryFieldWithItsBar) {
  RegisterProgramDialogs();
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.id);
    const DialogTemplate* dialog = FindDialogTemplate(layout.id);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->caption, u"Log");
    EXPECT_EQ(dialog->width, layout.width);
    EXPECT_EQ(dialog->height, layout.height);
    // Every field in kEntryFields must appear in every layout as an auto-scrolling edit with a tab
    // stop, and its upper-case style must match the table's upperCase flag.
    for (const EntryField& field : kEntryFields) {
      SCOPED_TRACE(test::Utf8(field.caption));
      const ControlTemplate* edit = FindControl(*dialog, field.control);
      ASSERT_NE(edit, nullptr);
      EXPECT_EQ(edit->className, WC_EDIT);
      EXPECT_NE(edit->style & ES_AUTOHSCROLL, 0u);
      EXPECT_EQ((edit->style & ES_UPPERCASE) != 0, field.upperCase);
      EXPECT_NE(edit->style & WS_TABSTOP, 0u);

      // The bar is a disabled black static three units tall. It starts exactly at the edit's
      // bottom and spans the edit horizontally, with one unit of slack on the right.
      const ControlTemplate* bar = FindControl(*dialog, field.focusBar);
      ASSERT_NE(bar, nullptr);
      EXPECT_EQ(bar->className, WC_STATIC);
      EXPECT_EQ(bar->style, SS_BLACKRECT | WS_DISABLED);
      EXPECT_EQ(bar->height, 3);
      EXPECT_EQ(bar->y, edit->y + edit->height);
      EXPECT_LE(bar->x, edit->x);
      EXPECT_GE(bar->x + bar->width, edit->x + edit->width - 1);  // 153's QTH bar stops a unit short
    }
    // The buttons are compared as sorted lists, so their order in the template does not matter,
    // but any extra or missing button fails.
    std::vector<int> buttons;
    for (const ControlTemplate& control : dialog->controls) {
      if (control.className == WC_BUTTON) buttons.push_back(control.id);
    }
    std::sort(buttons.begin(), buttons.end());
    std::vector<int> expected = layout.buttons;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(buttons, expected);
  }
}

TEST(EntryLayoutsTest, ControlsLieInsideTheDialogAndApart) {
  RegisterProgramDialogs();
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.id);
    const DialogTemplate& dialog = *FindDialogTemplate(layout.id);
    // Each control must lie within 0..width and 0..height of its dialog. Starting j after i checks
    // every pair once, so n controls give n(n-1)/2 overlap checks.
    for (size_t i = 0; i < dialog.controls.size(); ++i) {
      const ControlTemplate& a = dialog.controls[i];
      EXPECT_GE(a.x, 0);
      EXPECT_GE(a.y, 0);
      EXPECT_LE(a.x + a.width, dialog.width) << a.id << " " << test::Utf8(a.text);
      EXPECT_LE(a.y + a.height, dialog.height) << a.id << " " << test::Utf8(a.text);
      for (size_t j = i + 1; j < dialog.controls.size(); ++j) {
        EXPECT_FALSE(Overlap(a, dialog.controls[j]))
            << a.id << " " << test::Utf8(a.text) << " and " << dialog.controls[j].id << " "
            << test::Utf8(dialog.controls[j].text);
      }
    }
  }
}

TEST(EntryLayoutsTest, TheSlotsLayoutBitsChooseTheTemplate) {
  struct Case {
    uint32_t logFlag;
    int dialog;
  };
  const uint32_t kBoth = LF_OPEN_AT_START | LF_KEEP_POSITION;
  // The layout bits alone pick the template: the position and start flags do not change it, and
  // values with no recognised layout fall back to the small dialog.
  const Case cases[] = {
      {LAYOUT_SMALL, DIALOG_ENTRY_SMALL},
      {LAYOUT_SMALL | kBoth, DIALOG_ENTRY_SMALL},
      {LAYOUT_MEDIUM | kBoth, DIALOG_ENTRY_MEDIUM},
      {LAYOUT_POCKETPOSTPET, DIALOG_ENTRY_POCKETPOSTPET},
      {LAYOUT_PSPC | LF_KEEP_POSITION, DIALOG_ENTRY_PSPC},
      {0x50000000, DIALOG_ENTRY_SMALL},  // no layout: the small one
      {0x0F000000, DIALOG_ENTRY_SMALL},
  };
  for (const Case& c : cases) EXPECT_EQ(EntryLayoutTemplate(c.logFlag), c.dialog) << std::hex << c.logFlag;
}

}  // namespace
}  // namespace zelb
