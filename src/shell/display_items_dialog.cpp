/*
 * Lets the user choose which list columns are shown and in what order, using two list boxes,
 * hidden and shown. Each entry's item data holds its column number, an index into kColumns.
 * Opening the dialog reads Settings: a position of 0 means hidden, and ColumnOrder holds column+1
 * values ended by a 0. OK rewrites those fields from the shown list, then rebuilds every column
 * and shows the add list. Cancel discards the changes.
 */
#include "shell/display_items_dialog.h"

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "resources/resources.h"
#include "shell/log_list.h"
#include "shell/settings.h"

namespace zelb {
namespace {


LRESULT ListSend(HWND dialog, int id, uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendDlgItemMessage(dialog, id, message, wParam, lParam);
}

// Entries are identified by the column number in their item data, not by caption or position.
int AddColumnEntry(HWND dialog, int id, int column) {
  const auto index = static_cast<int>(
      ListSend(dialog, id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kColumns[column].caption)));
  ListSend(dialog, id, LB_SETITEMDATA, static_cast<WPARAM>(index), column);
  return index;
}

int InsertColumnEntry(HWND dialog, int id, int at, int column) {
  const auto index = static_cast<int>(
      ListSend(dialog, id, LB_INSERTSTRING, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(kColumns[column].caption)));
  ListSend(dialog, id, LB_SETITEMDATA, static_cast<WPARAM>(index), column);
  return index;
}

// LB_ERR when nothing is selected.
int Selected(HWND dialog, int id) { return static_cast<int>(ListSend(dialog, id, LB_GETCURSEL)); }
int ColumnAt(HWND dialog, int id, int index) {
  return static_cast<int>(ListSend(dialog, id, LB_GETITEMDATA, static_cast<WPARAM>(index)));
}

// Moves the selected entry of `from` to the end of `to`; returns its new index or -1.
int MoveEntry(HWND dialog, int from, int to) {
  // With no selection nothing moves and -1 is returned; the source list is left with no selection.
  const int index = Selected(dialog, from);
  if (index == LB_ERR) return -1;
  const int column = ColumnAt(dialog, from, index);
  ListSend(dialog, from, LB_DELETESTRING, static_cast<WPARAM>(index));
  return AddColumnEntry(dialog, to, column);
}

void Shift(HWND dialog, int by) {
  const int index = Selected(dialog, IDC_ITEMS_SHOWN);
  const auto count = static_cast<int>(ListSend(dialog, IDC_ITEMS_SHOWN, LB_GETCOUNT));
  // Moves past either end are ignored. Example: index 0 with -1, or the last index with +1.
  if (index == LB_ERR || index + by < 0 || index + by >= count) return;
  const int column = ColumnAt(dialog, IDC_ITEMS_SHOWN, index);
  ListSend(dialog, IDC_ITEMS_SHOWN, LB_DELETESTRING, static_cast<WPARAM>(index));
  // Example: index 2 with -1 deletes entry 2 and reinserts it at 1, swapping it with the entry
  // above; with +1 it goes in at 3, after the entry that slid up into 2.
  const int moved = InsertColumnEntry(dialog, IDC_ITEMS_SHOWN, index + by, column);
  ListSend(dialog, IDC_ITEMS_SHOWN, LB_SETCURSEL, static_cast<WPARAM>(moved));
}

void Register(HWND dialog) {
  Settings& s = GetSettings();
  // Every column is first made hidden and the order cleared, so only the shown list is written
  // back. Positions are 1-based, leaving 0 for hidden, and ColumnOrder gets column+1 so a 0 ends
  // it. Example: shown [3,0] gives Columns[3].position=1, Columns[0].position=2, ColumnOrder
  // {4,1,0,...} and a count of 2.
  for (ColumnLayout& layout : s.Columns) layout.position = 0;
  s.ColumnOrder.fill(0);
  s.ShownColumnCount = 0;
  const auto count = static_cast<int>(ListSend(dialog, IDC_ITEMS_SHOWN, LB_GETCOUNT));
  for (int k = 0; k < count && k < COLUMN_COUNT; ++k) {
    const int column = ColumnAt(dialog, IDC_ITEMS_SHOWN, k);
    s.Columns[column].position = static_cast<int8_t>(k + 1);
    s.ColumnOrder[k] = static_cast<uint8_t>(column + 1);
    ++s.ShownColumnCount;
    // A shown column with no width gets 100.
    if (s.Columns[column].width == 0) s.Columns[column].width = 100;
  }
  RebuildAllColumns();
  ShowLogListById(LIST_ADD);
}

intptr_t DisplayItemsProc(HWND dialog, uint32_t message, WPARAM wParam, LPARAM) {
  const Settings& s = GetSettings();
  switch (message) {
    case WM_INITDIALOG:
      for (int column = 0; column < COLUMN_COUNT; ++column) {
        if (s.Columns[column].position == 0) AddColumnEntry(dialog, IDC_ITEMS_HIDDEN, column);
      }
      // Reading stops at the first 0 in ColumnOrder.
      for (int i = 0; i < COLUMN_COUNT && s.ColumnOrder[i] != 0; ++i) {
        AddColumnEntry(dialog, IDC_ITEMS_SHOWN, s.ColumnOrder[i] - 1);
      }
      // The focus starts on a list that has entries, with its first one selected, so the user
      // sees where the keys go (by default every column is shown and the hidden list is empty).
      for (int id : {IDC_ITEMS_HIDDEN, IDC_ITEMS_SHOWN}) {
        if (ListSend(dialog, id, LB_GETCOUNT) > 0) {
          ListSend(dialog, id, LB_SETCURSEL, 0);
          SetFocus(GetDlgItem(dialog, id));
          // Returning 0 keeps the focus set here; returning 1 leaves the focus to the system.
          return 0;
        }
      }
      return 1;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_ITEMS_SHOW: {
          const int moved = MoveEntry(dialog, IDC_ITEMS_HIDDEN, IDC_ITEMS_SHOWN);
          if (moved >= 0) ListSend(dialog, IDC_ITEMS_SHOWN, LB_SETCURSEL, static_cast<WPARAM>(moved));
          return 1;
        }
        case IDC_ITEMS_HIDE: MoveEntry(dialog, IDC_ITEMS_SHOWN, IDC_ITEMS_HIDDEN); return 1;
        case IDC_ITEMS_UP: Shift(dialog, -1); return 1;
        case IDC_ITEMS_DOWN: Shift(dialog, +1); return 1;
        // Moves every column to the hidden list; nothing is saved until OK.
        case IDC_ITEMS_CLEAR:
          ListSend(dialog, IDC_ITEMS_HIDDEN, LB_RESETCONTENT);
          ListSend(dialog, IDC_ITEMS_SHOWN, LB_RESETCONTENT);
          for (int column = 0; column < COLUMN_COUNT; ++column) AddColumnEntry(dialog, IDC_ITEMS_HIDDEN, column);
          return 1;
        case IDC_OK:
          Register(dialog);
          EndDialog(dialog, IDC_OK);
          return 1;
        case IDC_CANCEL:
          // Settings are written only on OK.
          EndDialog(dialog, IDC_CANCEL);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}

}  // namespace

void ShowDisplayItemsDialog(HWND owner) {
  // The portrait layout is chosen from the settings.
  const bool portrait = (GetSettings().WinFlag & WF_PORTRAIT) != 0;
  DialogBox(portrait ? DIALOG_DISPLAY_ITEMS_PORTRAIT : DIALOG_DISPLAY_ITEMS, owner, DisplayItemsProc);
}

}  // namespace zelb
