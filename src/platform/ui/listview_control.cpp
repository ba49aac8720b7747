// SysListView32 in report mode: a header row of column captions and one row per item.
// An owner-data list keeps only its item count and asks its parent for exactly the cells it
// shows, so a list over a huge log paints its first screen without reading the rest.
//
// Keys: Up/Down/PgUp/PgDn/Home/End move the selection; Left/Right move the current column
// (bold caption while focused) and scroll by whole columns; Ctrl+Left/Right narrow or widen
// the current column by one cell; a printable character searches. The mouse resizes a column
// by dragging the '|' at the right end of its caption.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/controls_internal.h"
#include "platform/ui/list_paging.h"

namespace zelb {
namespace {

// Notifications from the list itself use the list's control id. HDN_ENDTRACK is sent with this id
// so the parent sees it as coming from the header.
inline constexpr int kHeaderId = 0;  // HDN_ENDTRACK comes from the header, not from the list
// This is both the size of the buffer offered to the parent and the most characters read back from
// it.
inline constexpr int kTextMax = 260;
// Column widths are in pixels and never go below this.
inline constexpr int kMinimumWidth = 0;

struct ListRow {
  std::vector<std::u16string> texts;  // by subitem
  LPARAM param = 0;
};

// The drag fields hold the state of one mouse resize. dragStartX is the client x of the press and
// dragStartWidth the column's width then, so each move sets the width to dragStartWidth + (x -
// dragStartX).
struct ListViewState {
  std::vector<ListViewColumn> columns;
  std::vector<ListRow> rows;  // ordinary lists only
  ListPaging paging;          // its count is the owner data's, or that of `rows`
  int currentColumn = 0;
  int leftColumn = 0;  // first column shown
  uint32_t extendedStyle = 0;
  int dragColumn = -1;  // column being resized with the mouse
  int dragStartX = 0;
  int dragStartWidth = 0;
};

StateTable<ListViewState>& States() {
  static StateTable<ListViewState> table;
  return table;
}

// Owner data is decided by the window style at each call, not stored in the state.
bool IsOwnerData(HWND window) { return (GetWindowStyle(window) & LVS_OWNERDATA) != 0; }
int Count(const ListViewState& s) { return s.paging.count; }
int ColumnCount(const ListViewState& s) { return static_cast<int>(s.columns.size()); }
// Rows for items: the client rows under the header.
int PageRows(HWND window) { return std::max(1, ClientRows(window) - 1); }
bool HasScrollBar(HWND window, const ListViewState& s) {
  // The page rows already exclude the header, so a scroll bar is needed once the items outnumber
  // the rows that show them.
  return (GetWindowStyle(window) & WS_VSCROLL) != 0 && Count(s) > s.paging.rowsPerPage;
}
int ItemColumns(HWND window, const ListViewState& s) {
  // These are the cells left for item text, one fewer when the scroll bar takes the last column.
  return std::max(0, ClientColumns(window) - (HasScrollBar(window, s) ? 1 : 0));
}

// A move of the selection (a key, a click, a typed search); an empty list has nothing to redraw.
void MoveSelection(HWND window, ListViewState& s, void (*move)(ListPaging&)) {
  // `move` is one of the paging key operations, which select and scroll in one step.
  if (Count(s) == 0) return;
  move(s.paging);
  InvalidateWindow(window);
}

void SelectItem(HWND window, ListViewState& s, int index) {
  if (Count(s) == 0) return;
  PagingSelect(s.paging, index);
  InvalidateWindow(window);
}

// Where columns start and end in cells from the left edge of the items, scrolled so that
// `leftColumn` starts at 0; columns left of it get negative positions.
struct ColumnSpan {
  int start = 0;
  int end = 0;
};
// Widths are pixels and spans are cells. Columns left of `leftColumn` add up to an offset so that
// `leftColumn` starts at cell 0.
std::vector<ColumnSpan> ColumnSpans(const ListViewState& s) {
  std::vector<ColumnSpan> spans(s.columns.size());
  int left = 0;
  for (int c = 0; c < s.leftColumn && c < ColumnCount(s); ++c) left += std::max(0, s.columns[static_cast<size_t>(c)].width);
  int x = -left;
  for (size_t c = 0; c < s.columns.size(); ++c) {
    const int next = x + std::max(0, s.columns[c].width);
    // Boundaries are rounded down to cells, so every column ends where the next begins.
    spans[c] = {x >= 0 ? x / kPixelsPerColumn : -((-x + kPixelsPerColumn - 1) / kPixelsPerColumn),
                next >= 0 ? next / kPixelsPerColumn : -((-next + kPixelsPerColumn - 1) / kPixelsPerColumn)};
    x = next;
  }
  return spans;
}

// Scrolls horizontally so the current column is in view, by whole columns.
void KeepCurrentColumnVisible(HWND window, ListViewState& s) {
  // With no columns there is nothing to keep in view, and both indices are reset to 0.
  if (ColumnCount(s) == 0) {
    s.currentColumn = s.leftColumn = 0;
    return;
  }
  s.currentColumn = std::clamp(s.currentColumn, 0, ColumnCount(s) - 1);
  s.leftColumn = std::clamp(s.leftColumn, 0, ColumnCount(s) - 1);
  if (s.currentColumn < s.leftColumn) s.leftColumn = s.currentColumn;
  const int width = ItemColumns(window, s);
  // leftColumn advances until the current column's right end fits in the item width, but never
  // past the current column. A column wider than the view is therefore shown from its start. The
  // spans are recomputed at each step because they depend on leftColumn.
  while (s.leftColumn < s.currentColumn && ColumnSpans(s)[static_cast<size_t>(s.currentColumn)].end > width) {
    ++s.leftColumn;
  }
}

// The text of one cell: from the items, or for owner data from the parent.
std::u16string CellText(HWND window, const ListViewState& s, int item, int subItem) {
  if (item < 0 || item >= Count(s) || subItem < 0) return {};
  // In an ordinary list, a subitem never set reads as empty.
  if (!IsOwnerData(window)) {
    const ListRow& row = s.rows[static_cast<size_t>(item)];
    return static_cast<size_t>(subItem) < row.texts.size() ? row.texts[static_cast<size_t>(subItem)] : std::u16string();
  }
  // The buffer is zeroed, so a parent that writes nothing yields an empty text.
  char16_t buffer[kTextMax] = {};
  ListViewDisplayInfo info;
  info.mask = LVIF_TEXT;
  info.item = item;
  info.subItem = subItem;
  info.text = buffer;
  info.textMax = kTextMax;
  // The parent may answer by filling `buffer` or by pointing `info.text` elsewhere. A null pointer
  // means no text.
  NotifyParent(window, &info.header, LVN_GETDISPINFO);
  if (info.text == nullptr) return {};
  // The parent may point at its own buffer; read at most textMax characters either way.
  std::u16string text;
  for (int i = 0; i < kTextMax && info.text[i] != 0; ++i) text.push_back(info.text[i]);
  return text;
}

LPARAM ItemParam(HWND window, const ListViewState& s, int item) {
  // This assumes a valid item; its only caller checks the range first.
  if (!IsOwnerData(window)) return s.rows[static_cast<size_t>(item)].param;
  ListViewDisplayInfo info;
  info.mask = LVIF_PARAM;
  info.item = item;
  NotifyParent(window, &info.header, LVN_GETDISPINFO);
  return info.param;
}

void SetColumnWidth(HWND window, ListViewState& s, int column, int width) {
  // Any width is clamped to kMinimumWidth. Keeping the current column in view must follow, because
  // a width change moves every span to its right.
  s.columns[static_cast<size_t>(column)].width = std::max(kMinimumWidth, width);
  KeepCurrentColumnVisible(window, s);
  InvalidateWindow(window);
}

// The user finished resizing a column: the width is applied first, so the parent reading the
// widths in its handler sees the new one.
void EndColumnDrag(HWND window, ListViewState& s, int column, int width) {
  // Both the mouse drag and Ctrl+Left/Right end here, so the parent gets HDN_ENDTRACK either way,
  // with the width after clamping.
  if (column < 0 || column >= ColumnCount(s)) return;
  SetColumnWidth(window, s, column, width);
  HeaderNotify notify;
  notify.item = column;
  notify.width = s.columns[static_cast<size_t>(column)].width;
  NotifyParent(window, &notify.header, HDN_ENDTRACK, kHeaderId);
}

void NotifySimple(HWND window, uint32_t code) {
  NotifyHeader header;
  NotifyParent(window, &header, code);
}

bool MatchesInitial(const std::u16string& text, char16_t ch) {
  return !text.empty() && UpperAscii(text[0]) == UpperAscii(ch);
}

void OnCharacter(HWND window, ListViewState& s, char16_t ch) {
  const int count = Count(s);
  if (ch < 0x20 || ch == 0x7F || count == 0) return;
  if (IsOwnerData(window)) {
    // The parent finds the item; its answer (-1 for none) is taken as it is.
    ListViewFindItem find;
    // The search starts at the focused item, or at item 0 when nothing is focused.
    find.start = std::max(s.paging.focused, 0);
    find.text = std::u16string(1, ch);
    const LRESULT found = NotifyParent(window, &find.header, LVN_ODFINDITEM);
    // The parent may have destroyed the list while answering. An answer outside the list, such as
    // -1, selects nothing.
    if (IsWindow(window) && found >= 0 && found < count) SelectItem(window, s, static_cast<int>(found));
    return;
  }
  // The search starts after the focused item and wraps, matching only the first letter of the
  // first column. Repeating a letter cycles through the items that start with it.
  for (int step = 1; step <= count; ++step) {
    const int index = (std::max(s.paging.focused, -1) + step) % count;
    if (MatchesInitial(CellText(window, s, index, 0), ch)) {
      SelectItem(window, s, index);
      return;
    }
  }
}

LRESULT OnKeyDown(HWND window, ListViewState& s, WPARAM key) {
  ListViewKeyDown keyDown;
  keyDown.virtualKey = static_cast<uint16_t>(key);
  // The parent sees every key first, including the ones the list then handles itself.
  NotifyParent(window, &keyDown.header, LVN_KEYDOWN);
  // The window may have gone, or its state may have been replaced, while the parent ran. Nothing
  // here may touch `s` unless both are still the same.
  if (!IsWindow(window) || States().Find(window) != &s) return 0;  // the parent destroyed the list
  const bool control = IsKeyHeld(VK_CONTROL);
  switch (key) {
    case VK_UP: MoveSelection(window, s, PagingUp); break;
    case VK_DOWN: MoveSelection(window, s, PagingDown); break;
    case VK_HOME: MoveSelection(window, s, PagingHome); break;
    case VK_END: MoveSelection(window, s, PagingEnd); break;
    case VK_PRIOR: MoveSelection(window, s, PagingPageUp); break;
    case VK_NEXT: MoveSelection(window, s, PagingPageDown); break;
    case VK_LEFT:
    case VK_RIGHT: {
      if (ColumnCount(s) == 0) break;
      const int step = key == VK_LEFT ? -1 : 1;
      // Ctrl+Left/Right changes the current column by one cell's worth of pixels instead of
      // moving. The clamp protects against a currentColumn outside the columns.
      if (control) {
        const int column = std::clamp(s.currentColumn, 0, ColumnCount(s) - 1);
        EndColumnDrag(window, s, column, s.columns[static_cast<size_t>(column)].width + step * kPixelsPerColumn);
      } else {
        // The current column stops at the first and last columns rather than wrapping.
        s.currentColumn = std::clamp(s.currentColumn + step, 0, ColumnCount(s) - 1);
        KeepCurrentColumnVisible(window, s);
        InvalidateWindow(window);
      }
      break;
    }
    case VK_RETURN:
      NotifySimple(window, NM_RETURN);
      break;
    default:
      break;
  }
  return 0;
}

void InsertItemText(ListRow& row, int subItem, const std::u16string& text) {
  // The texts grow to reach the subitem, and any gaps in between read as empty.
  if (row.texts.size() <= static_cast<size_t>(subItem)) row.texts.resize(static_cast<size_t>(subItem) + 1);
  row.texts[static_cast<size_t>(subItem)] = text;
}

LRESULT InsertItem(HWND window, ListViewState& s, const ListViewItem* item) {
  // An owner-data list has no rows of its own, so inserting fails with -1.
  if (IsOwnerData(window) || item == nullptr) return -1;
  // The index is clamped into 0..count, so any larger index appends and a negative one inserts at
  // the front.
  const int index = std::clamp(item->item, 0, Count(s));
  ListRow row;
  // Only the first column's text is taken from the item. The other columns are set with
  // LVM_SETITEMTEXT or LVM_SETITEM.
  if ((item->mask & LVIF_TEXT) != 0) InsertItemText(row, 0, item->text);
  if ((item->mask & LVIF_PARAM) != 0) row.param = item->param;
  s.rows.insert(s.rows.begin() + index, std::move(row));
  PagingInsert(s.paging, index);
  if ((item->mask & LVIF_STATE) != 0 && (item->stateMask & item->state & LVIS_SELECTED) != 0) {
    // An item inserted as selected becomes the selection without moving the focus or scrolling.
    PagingSetMarks(s.paging, index, s.paging.focused);
  }
  InvalidateWindow(window);
  return index;
}

bool DeleteItem(HWND window, ListViewState& s, int index) {
  if (IsOwnerData(window) || index < 0 || index >= Count(s)) return false;
  s.rows.erase(s.rows.begin() + index);
  PagingDelete(s.paging, index);
  InvalidateWindow(window);
  return true;
}

void SetState(HWND window, ListViewState& s, int index, const ListViewItem& item) {
  const uint32_t mask = item.stateMask;
  // Both marks are computed first and applied in one PagingSetMarks, so they are clamped together.
  // A bit outside stateMask leaves its mark alone.
  int selected = s.paging.selected;
  int focused = s.paging.focused;
  if ((mask & LVIS_SELECTED) != 0) {
    if ((item.state & LVIS_SELECTED) != 0) selected = index;
    else if (index < 0 || selected == index) selected = -1;
  }
  if ((mask & LVIS_FOCUSED) != 0) {
    if ((item.state & LVIS_FOCUSED) != 0) focused = index;
    else if (index < 0 || focused == index) focused = -1;
  }
  PagingSetMarks(s.paging, selected, focused);
  InvalidateWindow(window);
}

LRESULT GetItem(HWND window, const ListViewState& s, ListViewItem* item) {
  if (item == nullptr || item->item < 0 || item->item >= Count(s)) return 0;
  if ((item->mask & LVIF_TEXT) != 0) item->text = CellText(window, s, item->item, item->subItem);
  if ((item->mask & LVIF_PARAM) != 0) item->param = ItemParam(window, s, item->item);
  if ((item->mask & LVIF_STATE) != 0) {
    const ListPaging& p = s.paging;
    // Only the bits asked for in stateMask are reported.
    item->state = ((item->item == p.selected ? LVIS_SELECTED : 0u) | (item->item == p.focused ? LVIS_FOCUSED : 0u)) &
                  item->stateMask;
  }
  return 1;
}

// The column whose right edge (the '|' of its caption, or the cell after it) is at `cell`.
int BorderAt(const ListViewState& s, int cell) {
  // The scan runs from the rightmost column, so where two edges share a cell the right column is
  // grabbed. Columns with no cells, and edges scrolled off the left, are skipped.
  const std::vector<ColumnSpan> spans = ColumnSpans(s);
  for (int c = ColumnCount(s) - 1; c >= 0; --c) {
    const int edge = spans[static_cast<size_t>(c)].end - 1;
    if (spans[static_cast<size_t>(c)].end > spans[static_cast<size_t>(c)].start && edge >= 0 &&
        (cell == edge || cell == edge + 1)) {
      return c;
    }
  }
  return -1;
}

LRESULT OnMouse(HWND window, ListViewState& s, uint32_t message, LPARAM lParam) {
  const Point point = PointFromLParam(lParam);
  const int cell = point.x / kPixelsPerColumn;
  const int row = point.y / kPixelsPerRow;
  // Moves and the release are handled before the enabled check, so a drag already started finishes
  // even if the list was disabled meanwhile.
  if (message == WM_MOUSEMOVE) {
    if (s.dragColumn >= 0) {
      SetColumnWidth(window, s, s.dragColumn, s.dragStartWidth + point.x - s.dragStartX);
    }
    return 0;
  }
  if (message == WM_LBUTTONUP) {
    if (s.dragColumn >= 0) {
      const int column = s.dragColumn;
      s.dragColumn = -1;
      EndColumnDrag(window, s, column, s.dragStartWidth + point.x - s.dragStartX);
    }
    return 0;
  }
  if (!IsWindowEnabled(window)) return 0;
  if (GetFocus() != window) SetFocus(window);
  // Row 0 is the header. Only a single press on a border starts a drag, and other clicks on it do
  // nothing.
  if (row == 0) {
    const int border = BorderAt(s, cell);
    if (border >= 0 && message == WM_LBUTTONDOWN) {
      s.dragColumn = border;
      s.dragStartX = point.x;
      s.dragStartWidth = s.columns[static_cast<size_t>(border)].width;
    }
    return 0;
  }
  // Item rows start below the header, so row 1 shows item `top`. For example, with top 40, a click
  // on row 3 selects item 42.
  const int item = s.paging.top + row - 1;
  if (item >= Count(s)) return 0;
  SelectItem(window, s, item);
  // Clicks and double clicks both select first, then tell the parent which of the two it was.
  NotifySimple(window, message == WM_LBUTTONDBLCLK ? NM_DBLCLK : NM_CLICK);
  return 0;
}

LRESULT ListViewProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  LRESULT answer = 0;
  ListViewState* state = States().Track(window, message, wParam, lParam, &answer);
  if (state == nullptr) return answer;
  ListViewState& s = *state;
  const auto index = static_cast<int>(static_cast<intptr_t>(wParam));
  // wParam is read as a signed index by the LVM_ messages that take one.
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
      return OnKeyDown(window, s, wParam);
    case WM_CHAR:
      OnCharacter(window, s, static_cast<char16_t>(wParam));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
      return OnMouse(window, s, message, lParam);
    case WM_MOUSEWHEEL:
      // Each 120-unit notch scrolls 3 rows, towards the top for a positive delta. For example, a
      // delta of 240 scrolls by -6. The selection does not move.
      PagingScroll(s.paging, -(static_cast<int16_t>(HIWORD(wParam)) / 120 * 3));
      InvalidateWindow(window);
      return 0;
    case WM_SIZE:
      // The page excludes the header row. The selection is scrolled back into view, and the
      // current column is too, since the width may have changed.
      PagingSetRowsPerPage(s.paging, PageRows(window));
      KeepCurrentColumnVisible(window, s);
      InvalidateWindow(window);
      return DefWindowProc(window, message, wParam, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Any drag in progress is dropped, so the column stops following the mouse once the focus
      // leaves. The repaint updates the bold caption and the selection look.
      s.dragColumn = -1;
      InvalidateWindow(window);
      return DefWindowProc(window, message, wParam, lParam);
    case WM_COMMAND:
      return 0;

    case LVM_GETITEMCOUNT:
      return Count(s);
    case LVM_SETITEMCOUNT: {
      // Only an owner-data list takes a count, and marks past the new end move to the last item.
      if (!IsOwnerData(window)) return 0;
      PagingSetCount(s.paging, index);
      InvalidateWindow(window);  // every shown row is asked for again at the next paint
      return 1;
    }
    case LVM_GETITEM:
      return GetItem(window, s, reinterpret_cast<ListViewItem*>(lParam));
    case LVM_SETITEM: {
      const auto* item = reinterpret_cast<const ListViewItem*>(lParam);
      // The text and param go to the stored rows only. In an owner-data list only the state bits
      // have an effect.
      if (item == nullptr || item->item < 0 || item->item >= Count(s)) return 0;
      if (!IsOwnerData(window)) {
        ListRow& row = s.rows[static_cast<size_t>(item->item)];
        if ((item->mask & LVIF_TEXT) != 0) InsertItemText(row, item->subItem, item->text);
        if ((item->mask & LVIF_PARAM) != 0) row.param = item->param;
      }
      if ((item->mask & LVIF_STATE) != 0) SetState(window, s, item->item, *item);
      InvalidateWindow(window);
      return 1;
    }
    case LVM_INSERTITEM:
      return InsertItem(window, s, reinterpret_cast<const ListViewItem*>(lParam));
    case LVM_DELETEITEM:
      return DeleteItem(window, s, index) ? 1 : 0;
    case LVM_DELETEALLITEMS:
      s.rows.clear();
      PagingSetCount(s.paging, 0);
      InvalidateWindow(window);
      return 1;
    case LVM_GETNEXTITEM: {
      const int count = Count(s);
      // With LVNI_SELECTED, the single selection is returned if it lies after `index`, so -1 finds
      // it anywhere. Without the flag, the item after `index` is returned, or -1 past the end.
      if ((static_cast<uint32_t>(lParam) & LVNI_SELECTED) != 0) {
        return s.paging.selected > index && s.paging.selected < count ? s.paging.selected : -1;
      }
      return index + 1 < count ? index + 1 : -1;
    }
    case LVM_SETITEMSTATE: {
      const auto* item = reinterpret_cast<const ListViewItem*>(lParam);
      // A negative index is let through: SetState treats -1 as "whichever item holds the mark".
      if (item == nullptr || index >= Count(s)) return 0;
      SetState(window, s, index, *item);
      return 1;
    }
    case LVM_SETITEMTEXT: {
      const auto* item = reinterpret_cast<const ListViewItem*>(lParam);
      if (IsOwnerData(window) || item == nullptr || index < 0 || index >= Count(s) || item->subItem < 0) return 0;
      InsertItemText(s.rows[static_cast<size_t>(index)], item->subItem, item->text);
      InvalidateWindow(window);
      return 1;
    }
    case LVM_ENSUREVISIBLE:
      if (index < 0 || index >= Count(s)) return 0;
      PagingEnsureVisible(s.paging, index);
      InvalidateWindow(window);
      return 1;
    case LVM_GETTOPINDEX:
      return s.paging.top;
    case LVM_GETCOUNTPERPAGE:
      return s.paging.rowsPerPage;
    case LVM_SETEXTENDEDSTYLE: {
      const uint32_t previous = s.extendedStyle;
      // A zero mask changes every bit. For example, mask LVS_EX_FULLROWSELECT with lParam 0 clears
      // just that bit. The previous style is returned.
      const uint32_t mask = wParam == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(wParam);
      s.extendedStyle = (s.extendedStyle & ~mask) | (static_cast<uint32_t>(lParam) & mask);
      InvalidateWindow(window);
      return previous;
    }
    case LVM_INSERTCOLUMN: {
      const auto* column = reinterpret_cast<const ListViewColumn*>(lParam);
      if (column == nullptr || index < 0) return -1;
      // An index past the end appends the column. The insertion point is returned.
      const int at = std::min(index, ColumnCount(s));
      s.columns.insert(s.columns.begin() + at, *column);
      for (ListRow& row : s.rows) {
        // Every row holding texts at or past the new column gets an empty text there, so its texts
        // stay under their captions. Shorter rows need nothing.
        if (row.texts.size() > static_cast<size_t>(at)) row.texts.insert(row.texts.begin() + at, std::u16string());
      }
      KeepCurrentColumnVisible(window, s);
      InvalidateWindow(window);
      return at;
    }
    case LVM_DELETECOLUMN:
      if (index < 0 || index >= ColumnCount(s)) return 0;
      // The column's text is removed from each row, shifting the texts to its right. An ongoing
      // drag is dropped because the column indices have shifted.
      s.columns.erase(s.columns.begin() + index);
      for (ListRow& row : s.rows) {
        if (row.texts.size() > static_cast<size_t>(index)) row.texts.erase(row.texts.begin() + index);
      }
      s.dragColumn = -1;
      KeepCurrentColumnVisible(window, s);
      InvalidateWindow(window);
      return 1;
    case LVM_GETCOLUMNCOUNT:
      return ColumnCount(s);
    case LVM_GETCOLUMNWIDTH:
      return index >= 0 && index < ColumnCount(s) ? s.columns[static_cast<size_t>(index)].width : 0;
    case LVM_SETCOLUMNWIDTH:
      if (index < 0 || index >= ColumnCount(s)) return 0;
      SetColumnWidth(window, s, index, static_cast<int>(lParam));
      return 1;
    case LVM_GETCELLTEXT: {
      auto* item = reinterpret_cast<ListViewItem*>(lParam);
      if (item == nullptr || index < 0 || index >= Count(s)) return -1;
      item->item = index;
      // The text is copied into the caller's item, and its length is returned, or -1 for an index
      // outside the list.
      item->text = CellText(window, s, index, item->subItem);
      return static_cast<LRESULT>(item->text.size());
    }
    case LVM_DRAGCOLUMN:
      if (index < 0 || index >= ColumnCount(s)) return 0;
      // This applies a width in pixels as if the user had finished dragging, and sends
      // HDN_ENDTRACK.
      EndColumnDrag(window, s, index, static_cast<int>(lParam));
      return 1;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

void PaintListView(HWND window, Canvas& canvas, const CellRect& area) {
  ListViewState* state = States().Find(window);
  if (state == nullptr || area.rows <= 0 || area.columns <= 0) return;
  ListViewState& s = *state;
  const uint32_t base = DisabledAttribute(window);
  const bool focused = GetFocus() == window;
  const int count = Count(s);
  // The scroll bar condition matches HasScrollBar, since rowsPerPage is the area's rows minus the
  // header.
  const bool scrollBar = (GetWindowStyle(window) & WS_VSCROLL) != 0 && count > area.rows - 1;
  const int width = std::max(0, area.columns - (scrollBar ? 1 : 0));
  const std::vector<ColumnSpan> spans = ColumnSpans(s);
  // Columns that have at least one cell on screen.
  std::vector<int> shown;
  for (int c = 0; c < ColumnCount(s); ++c) {
    const ColumnSpan span = spans[static_cast<size_t>(c)];
    // A column counts as shown when it has at least one cell and overlaps 0..width.
    if (span.end > span.start && span.end > 0 && span.start < width) shown.push_back(c);
  }
  // Header: captions with a '|' at the right end of each column.
  canvas.Fill(area.row, area.column, area.columns, u' ', base | CELL_UNDERLINE);
  for (int c : shown) {
    const ColumnSpan span = spans[static_cast<size_t>(c)];
    const int start = std::max(0, span.start);
    // The last cell of each column holds its '|', so the caption gets one cell fewer than the
    // span.
    const int cells = std::min(span.end, width) - start - 1;
    const uint32_t caption = base | CELL_UNDERLINE | (focused && c == s.currentColumn ? CELL_BOLD : 0u);
    if (cells > 0 && span.start >= 0) DrawPadded(canvas, area.row, area.column + start, s.columns[static_cast<size_t>(c)].text, caption, cells);
    if (span.end - 1 < width) canvas.Text(area.row, area.column + span.end - 1, u"|", base | CELL_UNDERLINE, 1);
  }
  const int rows = area.rows - 1;
  // For example, with top 100, 21 area rows and 500 items, rows is 20 and last is 119.
  const int last = std::min(count, s.paging.top + rows) - 1;
  if (IsOwnerData(window) && last >= s.paging.top) {
    ListViewCacheHint hint;
    hint.from = s.paging.top;
    hint.to = last;
    // The parent hears exactly the range about to be asked for before any cell is requested. If it
    // destroyed the list meanwhile, painting stops.
    NotifyParent(window, &hint.header, LVN_ODCACHEHINT);
    if (States().Find(window) != &s) return;
  }
  const bool fullRow = (s.extendedStyle & LVS_EX_FULLROWSELECT) != 0;
  // An unfocused list shows its selection only with LVS_SHOWSELALWAYS, and then dimmed.
  const bool showSelection = focused || (GetWindowStyle(window) & LVS_SHOWSELALWAYS) != 0;
  const uint32_t selectedLook = CELL_REVERSE | (focused ? 0u : CELL_DIM);
  // A full-row highlight runs from the left edge to the end of the last shown column, not across
  // the empty space after it.
  const int rowRight = shown.empty() ? 0 : std::min(width, spans[static_cast<size_t>(shown.back())].end);
  for (int r = 0; r < rows; ++r) {
    const int screenRow = area.row + 1 + r;
    const int item = s.paging.top + r;
    canvas.Fill(screenRow, area.column, width, u' ', base);
    if (item >= count) continue;
    const bool selected = showSelection && item == s.paging.selected;
    if (selected && fullRow && rowRight > 0) canvas.Fill(screenRow, area.column, rowRight, u' ', base | selectedLook);
    for (int c : shown) {
      const ColumnSpan span = spans[static_cast<size_t>(c)];
      if (span.start < 0) continue;  // partly scrolled off on the left: never the case with whole-column scrolling
      const int cells = std::min(span.end, width) - span.start - 1;
      if (cells <= 0) continue;
      // Without LVS_EX_FULLROWSELECT, only the first column of the selected row is highlighted.
      const uint32_t look = base | (selected && (fullRow || c == 0) ? selectedLook : 0u);
      const std::u16string text = CellText(window, s, item, c);
      // Each owner-data cell text comes from the parent, which may destroy the list between cells,
      // so the state is checked again before drawing.
      if (States().Find(window) != &s) return;
      canvas.Text(screenRow, area.column + span.start, CutToCells(text, cells), look, cells);
    }
  }
  if (scrollBar) DrawVerticalScrollBar(canvas, area.row + 1, area.column + width, rows, s.paging.top, rows, count);
}

}  // namespace

void RegisterListViewClass() {
  // The class gets both its window procedure and its painter, since drawing goes through
  // PaintListView rather than a paint message.
  RegisterWindowClass({WC_LISTVIEW, ListViewProc, 0});
  SetClassPainter(WC_LISTVIEW, PaintListView);
}

}  // namespace zelb
