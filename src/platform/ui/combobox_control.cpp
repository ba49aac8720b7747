// COMBOBOX (drop-down): an EDIT child for typing, "[v]" at the right, and a LISTBOX that drops
// down under the field (F4, Alt+Down or a click on "[v]"; Enter, Esc or a pick closes it).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/controls_internal.h"

namespace zelb {
namespace {

// The list is created as the combo's sibling, under the combo's parent, and the edit as the
// combo's child.
inline constexpr int kEditId = 1001;
inline constexpr int kListId = 1000;
// The columns kept at the right for "[v]".
inline constexpr int kButtonCells = 3;

// The combo owns the item strings; the dropped list gets copies and is rebuilt on every open.
struct ComboState {
  std::vector<std::u16string> items;
  int selected = -1;
  int droppedRows = 1;  // list rows when dropped, from the height the combo was created with
  HWND edit = nullptr;
  WindowProc editProcedure = nullptr;
  HWND list = nullptr;  // the dropped list, null while closed
  // True while the combo writes the edit text itself, so EN_CHANGE does not clear the selection or
  // send CBN_EDITCHANGE.
  bool settingText = false;
};

StateTable<ComboState>& States() {
  static StateTable<ComboState> table;
  return table;
}

int Count(const ComboState& s) { return static_cast<int>(s.items.size()); }

// Text set by the program or by picking: no CBN_EDITCHANGE for it.
void SetEditText(ComboState& s, const std::u16string& text) {
  // The flag is set only around this send: an EN_CHANGE that comes back during it sees settingText
  // true.
  s.settingText = true;
  SendMessage(s.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  s.settingText = false;
}

// s.list is cleared before the list is destroyed, so anything reached during destruction sees the
// list as closed.
void CloseList(ComboState& s) {
  HWND list = s.list;
  s.list = nullptr;
  if (list != nullptr && IsWindow(list)) DestroyWindow(list);
}

// The dropped list is a sibling placed under the field, on top of the other controls: a
// top-level window would take the activation and the focus away from the edit part.
void OpenList(HWND combo, ComboState& s) {
  // Already open: nothing happens and no second CBN_DROPDOWN is sent.
  if (s.list != nullptr) return;
  // Sent before the list is built, so items the handler adds with CB_ADDSTRING appear in it.
  NotifyCommand(combo, CBN_DROPDOWN);
  HWND parent = GetParent(combo);
  if (parent == nullptr) return;
  const Point origin = ClientToScreen(parent, {0, 0});
  const Rect field = GetWindowRect(combo);
  // The field's bottom edge in the parent's client coordinates.
  const int top = field.bottom - origin.y;
  // Whole rows left below the field in the parent's client area, at least 1.
  const int room = std::max(1, (GetClientRect(parent).Height() - top) / kPixelsPerRow);
  // Example: 10 items, droppedRows 5 and room 3 give 3 rows and a scroll bar. No items still give
  // one row.
  const int rows = std::clamp(Count(s), 1, std::min(std::max(1, s.droppedRows), room));
  CreateParams params;
  params.className = WC_LISTBOX;
  params.style = WS_CHILD | WS_VISIBLE | (Count(s) > rows ? WS_VSCROLL : 0u);
  params.x = field.left - origin.x;
  params.y = top;
  params.width = field.Width();
  params.height = rows * kPixelsPerRow;
  params.parent = parent;
  params.id = kListId;
  s.list = CreateWindowFrom(params);
  if (s.list == nullptr) return;
  MakeDropDownList(s.list, combo);
  for (const std::u16string& item : s.items) {
    SendMessage(s.list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
  SendMessage(s.list, LB_SETCURSEL, static_cast<WPARAM>(s.selected), 0);
}

// Makes `index` the selection and its text the edit text, as the user's choice.
void Pick(HWND combo, ComboState& s, int index) {
  if (index < 0 || index >= Count(s)) return;
  s.selected = index;
  SetEditText(s, s.items[static_cast<size_t>(index)]);
  // The whole picked text ends up selected in the edit part.
  SendMessage(s.edit, EM_SETSEL, 0, -1);
  if (s.list != nullptr) SendMessage(s.list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // Sent after the edit part holds the item's text.
  NotifyCommand(combo, CBN_SELCHANGE);
}

// The edit part is subclassed for the keys that belong to the combo.
LRESULT ComboEditProc(HWND edit, uint32_t message, WPARAM wParam, LPARAM lParam) {
  HWND combo = GetParent(edit);
  ComboState* state = States().Find(combo);
  // Before the subclass is in place, or after the combo's state is gone, messages go to the
  // default procedure, not the edit's.
  if (state == nullptr || state->editProcedure == nullptr) return DefWindowProc(edit, message, wParam, lParam);
  ComboState& s = *state;
  const bool dropped = s.list != nullptr;
  switch (message) {
    case WM_GETDLGCODE: {
      const LRESULT code = CallWindowProc(s.editProcedure, edit, message, wParam, lParam);
      // While dropped, all keys stay with the edit, so the dialog does not act on Enter or Esc.
      return dropped ? code | DLGC_WANTALLKEYS : code;
    }
    case WM_SYSKEYDOWN:
      // Alt+Down opens the list and either Alt arrow closes it; Alt+Up on a closed list is
      // swallowed.
      if (wParam == VK_DOWN || wParam == VK_UP) {
        if (dropped) CloseList(s);
        else if (wParam == VK_DOWN) OpenList(combo, s);
        return 0;
      }
      break;
    case WM_KEYDOWN:
      switch (wParam) {
        // F-key codes run in order, so VK_F1 + 3 is F4.
        case VK_F1 + 3:  // F4
          if (dropped) CloseList(s);
          else OpenList(combo, s);
          return 0;
        case VK_UP:
        case VK_DOWN: {
          if (Count(s) == 0) return 0;
          const int step = wParam == VK_UP ? -1 : 1;
          // Works whether or not the list is dropped. With no selection either key picks item 0;
          // at an end the value is unchanged and nothing is sent.
          const int next = s.selected < 0 ? 0 : std::clamp(s.selected + step, 0, Count(s) - 1);
          if (next != s.selected) Pick(combo, s, next);
          return 0;
        }
        case VK_RETURN:
        case VK_ESCAPE:
          // When closed, Enter and Esc go on to the edit procedure.
          if (dropped) {
            CloseList(s);
            return 0;
          }
          break;
        default:
          break;
      }
      break;
    case WM_CHAR:
      if (dropped && (wParam == u'\r' || wParam == 0x1B)) return 0;  // the key-down closed the list
      break;
    case WM_KILLFOCUS:
      // Losing the focus closes the list; the edit still gets the message.
      CloseList(s);
      break;
    default:
      break;
  }
  return CallWindowProc(s.editProcedure, edit, message, wParam, lParam);
}

// The height the combo is created with sets the dropped rows, one row going to the field. Example:
// a 6-row client area gives droppedRows 5, and the combo shrinks to one row.
LRESULT OnCreate(HWND combo, const CreateParams* params) {
  ComboState& s = *States().Create(combo);
  const Rect client = GetClientRect(combo);
  s.droppedRows = std::max(1, client.Height() / kPixelsPerRow - 1);
  if (params != nullptr && client.Height() > kPixelsPerRow) {
    MoveWindow(combo, params->x, params->y, client.Width(), kPixelsPerRow);  // the field only
  }
  CreateParams edit;
  edit.className = WC_EDIT;
  edit.text = GetWindowText(combo);
  // The edit starts disabled when the combo does; WM_ENABLE keeps them in step after that.
  edit.style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | (GetWindowStyle(combo) & WS_DISABLED);
  // Leaves three columns for the button but keeps at least one. Example: 160 pixels give 136 for
  // the edit.
  edit.width = std::max(kPixelsPerColumn, client.Width() - kButtonCells * kPixelsPerColumn);
  edit.height = kPixelsPerRow;
  edit.parent = combo;
  edit.id = kEditId;
  s.edit = CreateWindowFrom(edit);
  if (s.edit == nullptr) return -1;
  // The edit's own procedure is kept so ComboEditProc can forward to it.
  s.editProcedure = SetWindowProc(s.edit, ComboEditProc);
  return 0;
}

LRESULT ComboProc(HWND combo, uint32_t message, WPARAM wParam, LPARAM lParam) {
  // Handled before the lookup, because the state is made in OnCreate.
  if (message == WM_CREATE) return OnCreate(combo, reinterpret_cast<const CreateParams*>(lParam));
  ComboState* state = States().Find(combo);
  if (state == nullptr) return DefWindowProc(combo, message, wParam, lParam);
  ComboState& s = *state;
  // Going through intptr_t turns a WPARAM holding -1 back into -1, so index messages see it as out
  // of range.
  const auto index = static_cast<int>(static_cast<intptr_t>(wParam));
  const bool valid = index >= 0 && index < Count(s);
  switch (message) {
    case WM_DESTROY:
      CloseList(s);
      return DefWindowProc(combo, message, wParam, lParam);
    case WM_NCDESTROY:
      States().Erase(combo);
      return DefWindowProc(combo, message, wParam, lParam);
    case WM_SETFOCUS:
      // The combo passes the focus on; typing always happens in the edit part.
      SetFocus(s.edit);
      return 0;
    case WM_GETDLGCODE:
      return SendMessage(s.edit, WM_GETDLGCODE, wParam, lParam);
    case EM_SETSEL:
      // The dialog selects the text of a control it tabs into; here that text is the edit part's.
      return SendMessage(s.edit, EM_SETSEL, wParam, lParam);
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<const char16_t*>(lParam);
      // The selection is left as it was. The combo's own text is updated when the edit reports
      // EN_CHANGE.
      SetEditText(s, text != nullptr ? std::u16string(text) : std::u16string());
      return 1;
    }
    case WM_ENABLE:
      EnableWindow(s.edit, wParam != 0);
      InvalidateWindow(combo);
      return DefWindowProc(combo, message, wParam, lParam);
    case WM_COMMAND: {
      const auto from = reinterpret_cast<HWND>(lParam);
      const uint16_t code = HIWORD(wParam);
      if (from == s.edit && code == EN_CHANGE) {
        // The combo's own text follows the edit part, so reading either gives the same.
        const std::u16string text = GetWindowText(s.edit);
        DefWindowProc(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        // Typing by the user drops the selection, since the text may no longer match an item.
        if (!s.settingText) {
          s.selected = -1;
          NotifyCommand(combo, CBN_EDITCHANGE);
        }
      } else if (s.list != nullptr && from == s.list && code == LBN_SELCHANGE) {
        const auto picked = static_cast<int>(SendMessage(s.list, LB_GETCURSEL));
        Pick(combo, s, picked);
        CloseList(s);
      }
      return 0;
    }
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
      const auto* text = reinterpret_cast<const char16_t*>(lParam);
      // CB_ADDSTRING always appends, unsorted, as does CB_INSERTSTRING with -1. Example: 3 items,
      // inserting at 1 while item 2 is selected makes the selection 3.
      int at = message == CB_ADDSTRING || index < 0 ? Count(s) : index;
      if (at > Count(s)) return LB_ERR;
      s.items.insert(s.items.begin() + at, text != nullptr ? text : u"");
      if (s.selected >= at) ++s.selected;
      if (s.list != nullptr) SendMessage(s.list, LB_INSERTSTRING, static_cast<WPARAM>(at), lParam);
      return at;
    }
    case CB_DELETESTRING:
      if (!valid) return LB_ERR;
      s.items.erase(s.items.begin() + index);
      // Deleting the selected item clears the selection but leaves the edit text.
      if (s.selected == index) s.selected = -1;
      else if (s.selected > index) --s.selected;
      if (s.list != nullptr) SendMessage(s.list, LB_DELETESTRING, wParam, 0);
      return Count(s);
    case CB_RESETCONTENT:
      // The list is closed first, so it never shows items that are gone.
      CloseList(s);
      s.items.clear();
      s.selected = -1;
      SetEditText(s, u"");
      return 0;
    case CB_GETCOUNT:
      return Count(s);
    case CB_GETCURSEL:
      return s.selected;
    case CB_SETCURSEL:
      // -1 or any out-of-range index clears the selection and the text and returns LB_ERR. No
      // CBN_SELCHANGE is sent.
      if (!valid) {
        s.selected = -1;
        SetEditText(s, u"");
        return LB_ERR;
      }
      s.selected = index;
      SetEditText(s, s.items[static_cast<size_t>(index)]);
      return index;
    case CB_GETLBTEXT: {
      if (!valid) return LB_ERR;
      const std::u16string& text = s.items[static_cast<size_t>(index)];
      // The caller's buffer must hold length + 1 units; with lParam 0 only the length, which
      // excludes the terminator, is returned.
      if (lParam != 0) std::memcpy(reinterpret_cast<char16_t*>(lParam), text.c_str(), (text.size() + 1) * sizeof(char16_t));
      return static_cast<LRESULT>(text.size());
    }
    case CB_SHOWDROPDOWN:
      if (wParam != 0) OpenList(combo, s);
      else CloseList(s);
      return 1;
    case CB_LIMITTEXT:
      return SendMessage(s.edit, EM_LIMITTEXT, wParam, 0);
    case WM_LBUTTONDOWN: {
      if (!IsWindowEnabled(combo)) return 0;
      SetFocus(s.edit);
      // A press in the last three columns toggles the list; elsewhere it only focuses the edit.
      const int column = PointFromLParam(lParam).x / kPixelsPerColumn;
      if (column >= ClientColumns(combo) - kButtonCells) {
        if (s.list != nullptr) CloseList(s);
        else OpenList(combo, s);
      }
      return 0;
    }
    default:
      return DefWindowProc(combo, message, wParam, lParam);
  }
}

// Only "[v]" is drawn here. With fewer than three columns its tail shows: 2 columns give "v]".
void PaintCombo(HWND combo, Canvas& canvas, const CellRect& area) {
  if (area.rows <= 0 || area.columns <= 0) return;
  const uint32_t attributes = DisabledAttribute(combo);
  const int button = std::min(kButtonCells, area.columns);
  canvas.Text(area.row, area.column + area.columns - button, std::u16string_view(u"[v]").substr(kButtonCells - button),
              attributes, button);
}

}  // namespace

void RegisterComboBoxClass() {
  RegisterWindowClass({WC_COMBOBOX, ComboProc, 0});
  SetClassPainter(WC_COMBOBOX, PaintCombo);
}

}  // namespace zelb
