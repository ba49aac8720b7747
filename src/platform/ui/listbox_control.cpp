// LISTBOX: a single-selection list of texts with item data, one row per item.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/controls_internal.h"
#include "platform/ui/list_paging.h"

namespace zelb {
namespace {

struct ListBoxItem {
  std::u16string text;
  LPARAM data = 0;
};

// `selected` is -1 for none, and `top` is the first item shown. One of these is kept per window in
// the state table.
struct ListBoxState {
  std::vector<ListBoxItem> items;
  int selected = -1;
  int top = 0;
  HWND dropDownOwner = nullptr;  // a combo box's dropped list: never focused, tells the combo
};

// One table serves all list boxes, looked up by window.
StateTable<ListBoxState>& States() {
  static StateTable<ListBoxState> table;
  return table;
}

int Count(const ListBoxState& s) { return static_cast<int>(s.items.size()); }
// A page is at least one row, so page moves and top clamping never work with a zero-row page.
int PageRows(HWND window) { return std::max(1, ClientRows(window)); }

void ClampTop(HWND window, ListBoxState& s) {
  // With 10 items and 4 rows, top stays in 0..6, so the last page is full.
  s.top = std::clamp(s.top, 0, std::max(0, Count(s) - PageRows(window)));
}

// This sets the selection without notifying anyone. -1 clears it without scrolling.
void Select(HWND window, ListBoxState& s, int index) {
  s.selected = index;
  if (index >= 0) s.top = static_cast<int>(ScrollToShow(s.top, PageRows(window), index));
  ClampTop(window, s);
  InvalidateWindow(window);
}

// A change made by the user: tells the parent when the list box asks for notifications. A
// dropped list tells its combo box of every click, as a click picks even the selected item.
void UserSelect(HWND window, ListBoxState& s, int index, bool click = false) {
  // An empty list ignores the move. Targets are pulled into range, so Up on item 0 stays on 0.
  if (Count(s) == 0) return;
  index = std::clamp(index, 0, Count(s) - 1);
  const bool changed = index != s.selected;
  Select(window, s, index);
  // A dropped list sends LBN_SELCHANGE straight to its combo with its own id and handle, and only
  // for clicks. Key moves in a dropped list notify nobody.
  if (s.dropDownOwner != nullptr) {
    if (click) {
      const auto id = static_cast<uint16_t>(GetDlgCtrlID(window));
      SendMessage(s.dropDownOwner, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(window));
    }
    return;
  }
  // An ordinary list notifies only on an actual change and only when styled LBS_NOTIFY.
  if (changed && (GetWindowStyle(window) & LBS_NOTIFY) != 0) NotifyCommand(window, LBN_SELCHANGE);
}

// The search starts after the selection and wraps around, so pressing the same letter again cycles
// through the matches. With "Apple", "Bee", "Ant" and item 0 selected, 'a' checks item 1, then
// picks item 2. With nothing selected, it starts at item 0.
int FindByInitial(const ListBoxState& s, char16_t ch) {
  const int count = Count(s);
  const char16_t wanted = UpperAscii(ch);
  for (int step = 1; step <= count; ++step) {
    const int index = (std::max(s.selected, -1) + step) % count;
    const std::u16string& text = s.items[static_cast<size_t>(index)].text;
    if (!text.empty() && UpperAscii(text[0]) == wanted) return index;
  }
  return -1;
}

// Page keys step page - 1 rows, so one row of the old page stays in view. With 5 rows and item 2
// selected, PgDn selects 6. Keys not listed go to DefWindowProc.
LRESULT OnKeyDown(HWND window, ListBoxState& s, WPARAM key, LPARAM lParam) {
  const int page = PageRows(window);
  const int current = s.selected;
  switch (key) {
    case VK_UP: UserSelect(window, s, current < 0 ? 0 : current - 1); return 0;
    case VK_DOWN: UserSelect(window, s, current < 0 ? 0 : current + 1); return 0;
    case VK_PRIOR: UserSelect(window, s, current < 0 ? 0 : current - (page - 1)); return 0;
    case VK_NEXT: UserSelect(window, s, current < 0 ? 0 : current + (page - 1)); return 0;
    case VK_HOME: UserSelect(window, s, 0); return 0;
    case VK_END: UserSelect(window, s, Count(s) - 1); return 0;
    default: return DefWindowProc(window, WM_KEYDOWN, key, lParam);
  }
}

// An index of -1 appends the item, an index past the end gives LB_ERR, and a null text inserts an
// empty string. On success the new item's index is returned.
LRESULT Insert(HWND window, ListBoxState& s, int index, const char16_t* text) {
  if (index < 0) index = Count(s);
  if (index > Count(s)) return LB_ERR;
  s.items.insert(s.items.begin() + index, ListBoxItem{text != nullptr ? text : u"", 0});
  // The selection is shifted so it stays on the same item.
  if (s.selected >= index) ++s.selected;
  InvalidateWindow(window);
  return index;
}

LRESULT ListBoxProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  LRESULT answer = 0;
  ListBoxState* state = States().Track(window, message, wParam, lParam, &answer);
  // When Track gives no state, the result is whatever it put in `answer`.
  if (state == nullptr) return answer;
  ListBoxState& s = *state;
  // wParam is read as a signed item index. A negative or too-large value makes `valid` false for
  // every message that checks it.
  const auto index = static_cast<int>(static_cast<intptr_t>(wParam));
  const bool valid = index >= 0 && index < Count(s);
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING:
      return Insert(window, s, -1, reinterpret_cast<const char16_t*>(lParam));
    case LB_INSERTSTRING:
      return Insert(window, s, index, reinterpret_cast<const char16_t*>(lParam));
    case LB_DELETESTRING:
      if (!valid) return LB_ERR;
      s.items.erase(s.items.begin() + index);
      // Deleting the selected item leaves nothing selected. The remaining count is returned.
      if (s.selected == index) s.selected = -1;
      else if (s.selected > index) --s.selected;
      ClampTop(window, s);
      InvalidateWindow(window);
      return Count(s);
    case LB_RESETCONTENT:
      s.items.clear();
      s.selected = -1;
      s.top = 0;
      InvalidateWindow(window);
      return 0;
    case LB_SETCURSEL:
      // An out-of-range index, including -1, clears the selection and reports LB_ERR.
      if (!valid) {
        Select(window, s, -1);
        return LB_ERR;
      }
      Select(window, s, index);
      return index;
    case LB_GETCURSEL:
      return s.selected < 0 ? LB_ERR : s.selected;
    case LB_GETCOUNT:
      return Count(s);
    case LB_GETTEXT: {
      if (!valid) return LB_ERR;
      const std::u16string& text = s.items[static_cast<size_t>(index)].text;
      if (lParam != 0) {
        auto* buffer = reinterpret_cast<char16_t*>(lParam);
        std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(char16_t));
      }
      return static_cast<LRESULT>(text.size());
    }
    case LB_GETTEXTLEN:
      return valid ? static_cast<LRESULT>(s.items[static_cast<size_t>(index)].text.size()) : LB_ERR;
    case LB_GETITEMDATA:
      return valid ? s.items[static_cast<size_t>(index)].data : LB_ERR;
    case LB_SETITEMDATA:
      if (!valid) return LB_ERR;
      s.items[static_cast<size_t>(index)].data = lParam;
      return 0;
    case WM_KEYDOWN:
      return OnKeyDown(window, s, wParam, lParam);
    case WM_CHAR: {
      const auto ch = static_cast<char16_t>(wParam);
      // Control characters are ignored, and an empty list has nothing to search.
      if (ch < 0x20 || Count(s) == 0) return 0;
      const int found = FindByInitial(s, ch);
      if (found >= 0) UserSelect(window, s, found);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!IsWindowEnabled(window)) return 0;
      // A dropped list never takes the focus, so the combo keeps it while the user clicks.
      if (s.dropDownOwner == nullptr && GetFocus() != window) SetFocus(window);
      // The row comes from the client y position. Clicks below the last item do nothing.
      const int row = PointFromLParam(lParam).y / kPixelsPerRow;
      const int item = s.top + row;
      if (row < 0 || item >= Count(s)) return 0;
      UserSelect(window, s, item, true);
      // The notification may have led the parent to destroy the list, so nothing more is done
      // unless the window still exists.
      if (!IsWindow(window)) return 0;
      if (message == WM_LBUTTONDBLCLK && (GetWindowStyle(window) & LBS_NOTIFY) != 0) {
        NotifyCommand(window, LBN_DBLCLK);
      }
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // Each 120-unit notch scrolls 3 rows. A positive delta, away from the user, scrolls towards
      // the top. The selection does not move.
      const int notches = static_cast<int16_t>(HIWORD(wParam)) / 120;
      s.top -= notches * 3;
      ClampTop(window, s);
      InvalidateWindow(window);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SIZE:
      // A size change alters the row count and so the range of top, and a focus change alters how
      // the selection is drawn.
      ClampTop(window, s);
      InvalidateWindow(window);
      return DefWindowProc(window, message, wParam, lParam);
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

void PaintListBox(HWND window, Canvas& canvas, const CellRect& area) {
  const ListBoxState* state = States().Find(window);
  if (state == nullptr) return;
  const ListBoxState& s = *state;
  const uint32_t base = DisabledAttribute(window);
  // A scroll bar appears only with WS_VSCROLL and more items than rows, and it takes the last
  // column from the text.
  const bool scrollBar = (GetWindowStyle(window) & WS_VSCROLL) != 0 && Count(s) > area.rows;
  const int width = area.columns - (scrollBar ? 1 : 0);
  const bool showFocus = GetFocus() == window || s.dropDownOwner != nullptr;
  for (int r = 0; r < area.rows; ++r) {
    const int item = s.top + r;
    if (item >= Count(s)) {
      canvas.Fill(area.row + r, area.column, width, u' ', base);
      continue;
    }
    uint32_t attributes = base;
    // The selected row is reversed, and also dimmed while the list lacks the focus. A dropped list
    // always draws as focused.
    if (item == s.selected) attributes |= CELL_REVERSE | (showFocus ? 0u : CELL_DIM);
    DrawPadded(canvas, area.row + r, area.column, s.items[static_cast<size_t>(item)].text, attributes, width);
  }
  if (scrollBar) DrawVerticalScrollBar(canvas, area.row, area.column + width, area.rows, s.top, area.rows, Count(s));
  // The cursor marks the focus, also in a list that is empty or has nothing selected.
  if (GetFocus() == window && area.rows > 0) {
    // The cursor sits on the selected row when it is in view, otherwise on the top row.
    const int row = s.selected >= s.top && s.selected < s.top + area.rows ? s.selected - s.top : 0;
    canvas.SetCursor(area.row + row, area.column, true);
  }
}

}  // namespace

void MakeDropDownList(HWND list, HWND combo) {
  // A window without list box state is left as it is.
  if (ListBoxState* state = States().Find(list)) state->dropDownOwner = combo;
}

void RegisterListBoxClass() {
  RegisterWindowClass({WC_LISTBOX, ListBoxProc, 0});
  SetClassPainter(WC_LISTBOX, PaintListBox);
}

}  // namespace zelb
