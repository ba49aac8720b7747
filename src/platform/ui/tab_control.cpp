// SysTabControl32: rows of tab captions over the pages the program places inside it (a tab that
// does not fit the row goes to the next one, so a narrow control takes several rows). The user
// changes the tab with a click, Left/Right while it has the focus, or Ctrl+Tab and
// Ctrl+Shift+Tab; the parent hears TCN_SELCHANGING (a nonzero answer keeps the tab) and then
// TCN_SELCHANGE.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/controls_internal.h"

namespace zelb {
namespace {

// Per-control record: the captions in display order, and the index of the selected tab, which is
// -1 while there are none.
struct TabState {
  std::vector<std::u16string> items;
  int selected = -1;
};

// One table serves every tab control and is built on first use. The procedure, UserSelect and the
// painter all look a window's record up here.
StateTable<TabState>& States() {
  static StateTable<TabState> table;
  return table;
}

int Count(const TabState& s) { return static_cast<int>(s.items.size()); }

// Tab i takes " caption " and a '|' after it, on the row where it fits whole.
struct TabSpan {
  // Row of the tab, counted from 0 at the top of the control.
  int row = 0;
  // First column of the tab within its row.
  int start = 0;
  // Width in cells: the caption plus one space on each side. The '|' after it is not counted.
  int cells = 0;
};
// Lays the tabs out left to right and wraps to a new row when the next tab would pass `columns`.
// Clicks and painting both use it, so they agree on where each tab lies. For example, with 10
// columns and two 4-cell captions, the first tab takes columns 0 to 5. The second would start at 7
// and end at 13, past 10, so it moves to row 1, column 0.
std::vector<TabSpan> TabSpans(const TabState& s, int columns) {
  std::vector<TabSpan> spans;
  int row = 0;
  int column = 0;
  for (const std::u16string& item : s.items) {
    const int cells = TextCells(ParseLabel(item).text) + 2;
    // The column > 0 test gives a tab wider than the whole row a row of its own, instead of
    // pushing it down again and again.
    if (column > 0 && column + cells > columns) {
      ++row;
      column = 0;
    }
    spans.push_back({row, column, cells});
    // The extra column holds the '|' separator.
    column += cells + 1;
  }
  return spans;
}

// Columns from the client width at 8 pixels each: 100 pixels give 12 columns.
int ColumnsOf(HWND window) { return GetClientRect(window).Width() / kPixelsPerColumn; }

// Changes the selection as user input does. An index out of range, or the one already selected,
// does nothing. The parent can keep the tab with a nonzero answer to TCN_SELCHANGING.
// TCN_SELCHANGE follows only after the change is made.
void UserSelect(HWND window, TabState& s, int index) {
  if (index < 0 || index >= Count(s) || index == s.selected) return;
  NotifyHeader changing;
  if (NotifyParent(window, &changing, TCN_SELCHANGING) != 0) return;
  // The parent's handler may have destroyed the control. The selection is written only while the
  // table still maps the window to this same record.
  if (States().Find(window) != &s) return;
  s.selected = index;
  InvalidateWindow(window);
  NotifyHeader changed;
  NotifyParent(window, &changed, TCN_SELCHANGE);
}

LRESULT TabProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  LRESULT answer = 0;
  // When Track gives no record, the message ends with whatever Track put into `answer`.
  TabState* state = States().Track(window, message, wParam, lParam, &answer);
  if (state == nullptr) return answer;
  TabState& s = *state;
  // wParam is read as a signed index, so a negative index arrives negative and fails the range
  // checks below.
  const auto index = static_cast<int>(static_cast<intptr_t>(wParam));
  switch (message) {
    case WM_GETDLGCODE:
      // Asks the dialog to pass the arrow keys on to the control.
      return DLGC_WANTARROWS;
    case TCM_INSERTITEM: {
      const auto* text = reinterpret_cast<const char16_t*>(lParam);
      if (index < 0) return -1;
      // An index past the end appends. With 3 items, index 9 inserts at 3, and 3 is returned.
      const int at = std::min(index, Count(s));
      s.items.insert(s.items.begin() + at, text != nullptr ? text : u"");
      // The first caption inserted becomes selected. An insert at or before the selection shifts
      // it, so the same tab stays selected: with selection 2, an insert at 1 makes it 3.
      if (s.selected < 0) s.selected = 0;
      else if (s.selected >= at) ++s.selected;
      InvalidateWindow(window);
      return at;
    }
    case TCM_GETITEMCOUNT:
      return Count(s);
    case TCM_GETCURSEL:
      return s.selected;
    case TCM_SETCURSEL: {
      // Unlike user input, this sends no notification. It returns the previous selection, or -1
      // for an index out of range.
      if (index < 0 || index >= Count(s)) return -1;
      const int previous = s.selected;
      s.selected = index;
      InvalidateWindow(window);
      return previous;
    }
    case WM_KEYDOWN: {
      const int count = Count(s);
      if (count == 0) return 0;
      if (wParam == VK_TAB && IsKeyHeld(VK_CONTROL)) {
        // Stepping by count - 1 moves back one tab, modulo count. With 3 tabs and tab 0 selected,
        // Ctrl+Shift+Tab gives (0 + 2) % 3 = 2. A selection of -1 counts from 0.
        const int step = IsKeyHeld(VK_SHIFT) ? count - 1 : 1;
        UserSelect(window, s, (std::max(s.selected, 0) + step) % count);
        return 0;
      }
      // Left and Right stop at the ends, because UserSelect ignores -1 and count.
      if (wParam == VK_LEFT) UserSelect(window, s, s.selected - 1);
      else if (wParam == VK_RIGHT) UserSelect(window, s, s.selected + 1);
      else return DefWindowProc(window, message, wParam, lParam);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      // A disabled control ignores clicks.
      if (!IsWindowEnabled(window)) return 0;
      const Point point = PointFromLParam(lParam);
      // Turns the client point into a row and cell, then tests it against the same layout the
      // painter uses, at the client width.
      const int row = point.y / kPixelsPerRow;
      const int cell = point.x / kPixelsPerColumn;
      const std::vector<TabSpan> spans = TabSpans(s, ColumnsOf(window));
      for (int i = 0; i < Count(s); ++i) {
        const TabSpan span = spans[static_cast<size_t>(i)];
        if (row == span.row && cell >= span.start && cell < span.start + span.cells) {
          // The focus comes first, so the new selection is painted as focused.
          if (GetFocus() != window) SetFocus(window);
          UserSelect(window, s, i);
          break;
        }
      }
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Repaints so the selected tab gains or loses its bold look.
      InvalidateWindow(window);
      return DefWindowProc(window, message, wParam, lParam);
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

// Clears every row of the area, underlining the rows that hold tabs so the strip reads as one
// line. Then it draws each tab clipped to the area.
void PaintTab(HWND window, Canvas& canvas, const CellRect& area) {
  const TabState* state = States().Find(window);
  if (state == nullptr || area.rows <= 0) return;
  const TabState& s = *state;
  const uint32_t base = DisabledAttribute(window);
  const std::vector<TabSpan> spans = TabSpans(s, area.columns);
  // With no tabs, one underlined row is still drawn.
  const int tabRows = spans.empty() ? 1 : spans.back().row + 1;
  for (int r = 0; r < area.rows; ++r) {
    canvas.Fill(area.row + r, area.column, area.columns, u' ', r < tabRows ? base | CELL_UNDERLINE : base);
  }
  const bool focused = GetFocus() == window;
  for (int i = 0; i < Count(s); ++i) {
    const TabSpan span = spans[static_cast<size_t>(i)];
    // Stops at the first tab outside the area. Spans come in row order, so later ones lie outside
    // as well.
    if (span.start >= area.columns || span.row >= area.rows) break;
    const int row = area.row + span.row;
    // The selected tab is reversed, and bold while the control has the focus. The other tabs are
    // underlined like the strip.
    const uint32_t look = i == s.selected ? base | CELL_REVERSE | (focused ? CELL_BOLD : 0u) : base | CELL_UNDERLINE;
    // `room` clips a tab at the right edge. The caption gets one cell less, for its leading space.
    const int room = area.columns - span.start;
    canvas.Fill(row, area.column + span.start, std::min(span.cells, room), u' ', look);
    DrawLabel(canvas, row, area.column + span.start + 1, ParseLabel(s.items[static_cast<size_t>(i)]), look,
              std::min(span.cells - 2, room - 1));
    // The separator is drawn only when it falls inside the area.
    if (span.start + span.cells < area.columns) {
      canvas.Text(row, area.column + span.start + span.cells, u"|", base | CELL_UNDERLINE, 1);
    }
  }
}

}  // namespace

// Pairs the procedure with the painter under WC_TABCONTROL. RegisterWindowClass refuses a name
// already taken, so the first registration of the class stays.
void RegisterTabClass() {
  RegisterWindowClass({WC_TABCONTROL, TabProc, 0});
  SetClassPainter(WC_TABCONTROL, PaintTab);
}

}  // namespace zelb
