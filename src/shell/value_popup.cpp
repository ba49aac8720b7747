#include "shell/value_popup.h"

#include <algorithm>
#include <string>
#include <vector>

#include "diag/messages.h"
#include "entry/default_values.h"
#include "entry/entry_fields.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "resources/resources.h"
#include "shell/settings.h"

namespace zelb {
namespace {

// Where a list's popup goes, in the handheld's pixel figures: the base width grows by half; a
// popup under the fields ends near its field's place in the small layout (the anchor, in dialog
// units, which were 1.5 pixels there); the remarks' wide popup is centred on the main window.
// A dialog unit is 2 pixels across here, so the figures across are scaled by 4/3: the popup
// keeps its place beside its field and is wide enough for a value of the field's length.
struct PopupKind {
  int list;
  int baseWidth;
  int anchor;  // 0: centred
};
constexpr PopupKind kPopupKinds[] = {
    {DEFAULT_FREQ, 30, 145}, {DEFAULT_MODE, 20, 175}, {DEFAULT_RSTH, 20, 105}, {DEFAULT_RSTM, 20, 125},
    {DEFAULT_QSL, 17, 245},  {DEFAULT_REM1, 190, 0},  {DEFAULT_REM2, 190, 0},
};

constexpr int kItemHeight = 14;       // pixels per item: one row of the terminal
constexpr int kPopupFrame = 6;        // the popup window is this much larger than its list
constexpr int kScrollBarWidth = 20;   // added when not every item fits

const PopupKind* KindOf(int list) {
  for (const PopupKind& kind : kPopupKinds) {
    if (kind.list == list) return &kind;
  }
  return nullptr;
}

// The values offered: the list's own, then for the remarks the extra remarks. Copies, so a
// list changed while the popup is up cannot leave it pointing at freed values.
std::vector<std::u16string> PopupItems(int list) {
  const DefaultValueList& own = GetDefaultValueList(list);
  if (own.empty()) return {};
  std::vector<std::u16string> items(own.begin(), own.end());
  if (list == DEFAULT_REM1 || list == DEFAULT_REM2) {
    const DefaultValueList& extra = GetDefaultValueList(DEFAULT_REMK);
    items.insert(items.end(), extra.begin(), extra.end());
  }
  return items;
}

// The list box's place on the screen and its size.
Rect PopupListRect(const PopupKind& kind, int itemCount, const Rect& dialog, const Settings& s) {
  auto across = [](int handheldPixels) { return handheldPixels * 4 / 3; };
  int width = across(kind.baseWidth + kind.baseWidth / 2);
  int height = itemCount * kItemHeight;
  if (dialog.Height() < height) {
    height = dialog.Height() - kItemHeight;
    width += across(kScrollBarWidth);
  }
  if (dialog.Width() < width) width = dialog.Width() - across(8);
  int x = 0;
  int y = 0;
  if (kind.anchor == 0) {
    x = (s.ClientWidth - width) / 2;
    y = (s.ClientHeight - height) / 2;
  } else {
    y = s.CommandBarHeight + 9;
    if (s.ClientHeight < y + height + dialog.top + 6) y = s.ClientHeight - dialog.top - height - 16;
    y += dialog.top;
    x = DialogUnitsToPixelsX(kind.anchor) + std::max(dialog.left, across(10)) - width - across(10);
  }
  return {x, y, x + width, y + height};
}

struct PopupRun {
  const std::vector<std::u16string>* items;
  Rect list;
  int picked = -1;  // index into items
};

void Pick(HWND popup, PopupRun* run) {
  const LRESULT selected = SendDlgItemMessage(popup, IDC_VALUE_LIST, LB_GETCURSEL);
  if (selected != LB_ERR) {
    run->picked = static_cast<int>(SendDlgItemMessage(popup, IDC_VALUE_LIST, LB_GETITEMDATA, static_cast<WPARAM>(selected)));
  }
  EndDialog(popup, IDC_OK);
}

intptr_t ValuePopupProc(HWND popup, uint32_t message, WPARAM wParam, LPARAM lParam) {
  auto* run = reinterpret_cast<PopupRun*>(GetWindowData(popup, 0));
  switch (message) {
    case WM_INITDIALOG: {
      run = reinterpret_cast<PopupRun*>(lParam);
      SetWindowData(popup, 0, lParam);
      HWND list = GetDlgItem(popup, IDC_VALUE_LIST);
      for (size_t i = 0; i < run->items->size(); ++i) {
        const auto index = static_cast<WPARAM>(
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>((*run->items)[i].c_str())));
        SendMessage(list, LB_SETITEMDATA, index, static_cast<LPARAM>(i));
      }
      // The handheld's frame was 3 pixels; here a frame takes a whole cell on each side and would
      // hide items, so the popup is a bare list, as a dropped combo list is.
      SetWindowStyle(popup, GetWindowStyle(popup) & ~WS_BORDER);
      MoveWindow(popup, run->list.left, run->list.top, run->list.Width() + kPopupFrame, run->list.Height() + kPopupFrame);
      MoveWindow(list, 0, 0, run->list.Width(), run->list.Height());
      SendMessage(list, LB_SETCURSEL, 0);
      SetFocus(list);
      return 0;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_OK:
          Pick(popup, run);
          return 1;
        case IDC_CANCEL:
          EndDialog(popup, IDC_CANCEL);
          return 1;
        case IDC_VALUE_LIST:
          // A double click picks, for the mouse, as there is no OK button.
          if (HIWORD(wParam) == LBN_DBLCLK) Pick(popup, run);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}

}  // namespace

void ShowValuePopup(HWND field) {
  const EntryField* entryField = EntryFieldByControl(GetDlgCtrlID(field));
  if (entryField == nullptr) return;
  const PopupKind* kind = KindOf(entryField->defaultList);
  if (kind == nullptr) return;
  const std::vector<std::u16string> items = PopupItems(kind->list);
  if (items.empty()) return;
  HWND dialog = GetParent(field);
  PopupRun run{&items, PopupListRect(*kind, static_cast<int>(items.size()), GetWindowRect(dialog), GetSettings())};
  if (DialogBox(DIALOG_VALUE_POPUP, dialog, ValuePopupProc, reinterpret_cast<LPARAM>(&run)) == -1) {
    ReportMessage(MSG_DIALOG_FAILED, SEVERITY_ERROR);
    return;
  }
  // The entry dialog may have gone while the popup was up.
  if (run.picked < 0 || !IsWindow(field)) return;
  SetWindowText(field, items[static_cast<size_t>(run.picked)]);
  SendMessage(field, EM_SETSEL, 0, -1);
}

}  // namespace zelb
