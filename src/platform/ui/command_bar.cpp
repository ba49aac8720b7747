// The command bar: one row at the top of its parent with the menu bar's popup titles and a
// close button " × " at the right. An open menu is a stack of pop-up windows, one per level,
// that hold the keyboard focus while open; all menu state lives in the bar, the pop-ups only
// draw it and pass their input on.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/controls_internal.h"
#include "platform/ui/dialog.h"

namespace zelb {
namespace {

inline constexpr std::u16string_view kCloseGlyph = u"\u00D7";
// Shown beside the close button while the window with the focus has its input method open,
// as the handheld's status bar did; the terminal's own input method does the converting.
inline constexpr std::u16string_view kInputMethodMark = u"あ";

struct MenuLevel {
  const std::vector<MenuItem>* items = nullptr;
  int highlight = -1;
  HWND popup = nullptr;
};

struct CommandBarState {
  Menu menu;
  int openTitle = -1;
  std::vector<MenuLevel> levels;
  HWND focusBefore = nullptr;
  bool closing = false;
};

StateTable<CommandBarState>& Bars() {
  static StateTable<CommandBarState> table;
  return table;
}
// Which bar each open pop-up belongs to.
std::unordered_map<HWND, HWND>& PopupBars() {
  static std::unordered_map<HWND, HWND> popups;
  return popups;
}

bool IsSeparator(const MenuItem& item) { return item.text.empty() && item.id == 0 && item.popup.empty(); }

// Cells of the label part and of the key text after '\t'.
std::u16string_view LabelPart(const MenuItem& item) {
  // When there is no tab, `find` returns npos, and `substr(0, npos)` keeps the whole text as the
  // label.
  const size_t tab = item.text.find(u'\t');
  return std::u16string_view(item.text).substr(0, tab);
}
std::u16string_view KeyPart(const MenuItem& item) {
  const size_t tab = item.text.find(u'\t');
  // For example, "Open\tCtrl+O" gives the key "Ctrl+O", and text without a tab gives an empty key.
  return tab == std::u16string::npos ? std::u16string_view() : std::u16string_view(item.text).substr(tab + 1);
}

// ---- Geometry ------------------------------------------------------------------------------

struct TitleSpan {
  // `start` is the column where the title begins, and `cells` is its width including one padding
  // space on each side.
  int start = 0;
  int cells = 0;
};
// Titles are laid out left to right from column 0, and each takes its label's cells plus 2. For
// example, two 4-cell titles give spans {0,6} and {6,6}. BarProc uses the same spans for clicks
// and PaintBar uses them for drawing, so the two always agree.
std::vector<TitleSpan> TitleSpans(const CommandBarState& s) {
  std::vector<TitleSpan> spans;
  int column = 0;
  for (const MenuItem& title : s.menu) {
    // The width is measured on ParseLabel's text, the same text DrawLabel draws.
    const int cells = TextCells(ParseLabel(title.text).text) + 2;
    spans.push_back({column, cells});
    column += cells;
  }
  return spans;
}
int CloseButtonCells() { return TextCells(kCloseGlyph) + 2; }

struct PopupSize {
  int columns = 0;
  int labelCells = 0;
  int keyCells = 0;
};
// The widest label and the widest key over all items set the width. For example, labels up to 6
// cells, keys up to 6 cells and one submenu item give 2+2+6+(2+6)+2 = 20 columns.
PopupSize MeasurePopup(const std::vector<MenuItem>& items) {
  PopupSize size;
  bool nested = false;
  for (const MenuItem& item : items) {
    size.labelCells = std::max(size.labelCells, TextCells(ParseLabel(LabelPart(item)).text));
    size.keyCells = std::max(size.keyCells, TextCells(KeyPart(item)));
    nested = nested || !item.popup.empty();
  }
  // "| label  key > |": borders, a space each side, two spaces before the key, the arrow.
  size.columns = 2 + 2 + size.labelCells + (size.keyCells > 0 ? 2 + size.keyCells : 0) + (nested ? 2 : 0);
  return size;
}

// Climbs parents while the window has WS_CHILD, and stops at the first window without it, or at
// null.
HWND TopLevelOf(HWND window) {
  while (window != nullptr && (GetWindowStyle(window) & WS_CHILD) != 0) window = GetParent(window);
  return window;
}

// Searches the direct children of the top-level window, then those of each owner in turn. A key
// pressed in an owned window can therefore reach its owner's bar. The first bar found wins.
HWND BarOf(HWND window) {
  for (HWND top = TopLevelOf(window); top != nullptr; top = GetOwner(top)) {
    for (HWND child : GetChildren(top)) {
      if (GetClassName(child) == WC_COMMANDBAR) return child;
    }
  }
  return nullptr;
}

// Tries at most `count` positions, starting at `from` and moving by `step`, wrapping both ways.
// The double modulo keeps negative indexes in range: `from` -1 with 5 items gives index 4. It
// returns -1 when every item is a separator or the list is empty; in that case the loop body never
// runs, so there is no modulo by zero.
int FirstSelectable(const std::vector<MenuItem>& items, int from, int step) {
  const int count = static_cast<int>(items.size());
  for (int i = 0; i < count; ++i) {
    const int index = ((from + step * i) % count + count) % count;
    if (!IsSeparator(items[static_cast<size_t>(index)])) return index;
  }
  return -1;
}

// ---- Opening and closing ---------------------------------------------------------------------

void DestroyLevelsFrom(CommandBarState& s, size_t level) {
  // Pops from the top so submenus go before their parents. Each entry leaves the vector and the
  // map before DestroyWindow, so messages the dying pop-up still gets find no level and fall to
  // DefWindowProc.
  while (s.levels.size() > level) {
    HWND popup = s.levels.back().popup;
    s.levels.pop_back();
    PopupBars().erase(popup);
    if (popup != nullptr && IsWindow(popup)) DestroyWindow(popup);
  }
}

// The `closing` guard makes nested calls return at once, such as the WM_KILLFOCUS sent by a pop-up
// being destroyed here. With `restoreFocus` false, the focus stays wherever a click sent it.
void CloseMenu(HWND bar, CommandBarState& s, bool restoreFocus) {
  if (s.closing) return;
  s.closing = true;
  DestroyLevelsFrom(s, 0);
  s.openTitle = -1;
  // `focusBefore` is copied and cleared before SetFocus, so the next opening records a fresh
  // window.
  HWND before = s.focusBefore;
  s.focusBefore = nullptr;
  if (restoreFocus && before != nullptr && IsWindow(before)) SetFocus(before);
  s.closing = false;
  // Repaints the bar so the open title loses its highlight.
  InvalidateWindow(bar);
}

// The menu closes first, so the focus is back in the earlier window before the command arrives.
void Choose(HWND bar, CommandBarState& s, uint16_t id) {
  CloseMenu(bar, s, true);
  // Posted, so the command runs after the menu is gone and outside its procedures.
  PostMessage(GetParent(bar), WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

// Creates the pop-up window of the newest level at screen point (x, y).
bool ShowLevel(HWND bar, CommandBarState& s, int x, int y) {
  // Expects the caller to have just pushed this level with `items` set and `popup` still null.
  const std::vector<MenuItem>& items = *s.levels.back().items;
  const PopupSize size = MeasurePopup(items);
  const int width = size.columns * kPixelsPerColumn;
  // One row per item, plus the top and bottom borders.
  const int height = (static_cast<int>(items.size()) + 2) * kPixelsPerRow;
  const Rect screen = GetScreenRect();
  // Clamps the pop-up into the screen, with the left and top edges winning when it is larger than
  // the screen. For example, on a 640-pixel-wide screen a 160-pixel pop-up at x 560 moves to x
  // 480.
  x = std::max(screen.left, std::min(x, screen.right - width));
  y = std::max(screen.top, std::min(y, screen.bottom - height));
  CreateParams params;
  params.className = WC_MENUPOPUP;
  params.style = WS_POPUP | WS_VISIBLE;
  params.x = x;
  params.y = y;
  params.width = width;
  params.height = height;
  // The pop-up's parent is the bar's top-level window, not the bar itself.
  params.parent = TopLevelOf(bar);
  // The new pop-up takes the activation and the focus; the level under it must not take that
  // for a click elsewhere and close the menu.
  s.closing = true;
  HWND popup = CreateWindowFrom(params);
  // If creation fails, the level keeps a null popup and the caller removes it.
  if (popup != nullptr) {
    PopupBars()[popup] = bar;
    s.levels.back().popup = popup;
    // Sets the focus only when creation did not already give it.
    if (GetFocus() != popup) SetFocus(popup);
  }
  s.closing = false;
  return popup != nullptr;
}

// An out-of-range title wraps around: with 3 titles, -1 becomes 2 and 3 becomes 0. This is what
// lets Left and Right cycle through the titles. A title without a drop-down runs its command at
// once instead of opening.
void OpenTitle(HWND bar, CommandBarState& s, int title) {
  const int count = static_cast<int>(s.menu.size());
  if (count == 0) return;
  title = (title % count + count) % count;
  const MenuItem& item = s.menu[static_cast<size_t>(title)];
  if (item.popup.empty()) {
    if (item.id != 0) Choose(bar, s, item.id);
    return;
  }
  // Only the first opening records the focus. Moving between titles while the menu is open keeps
  // the window the menu first came from.
  if (s.openTitle < 0) s.focusBefore = GetFocus();
  // Set so that the old pop-ups losing the focus as they are destroyed do not close the whole menu
  // and lose `focusBefore`.
  s.closing = true;
  DestroyLevelsFrom(s, 0);
  s.closing = false;
  s.openTitle = title;
  // Points into `s.menu`, so the menu must not change while it is open. The first non-separator
  // item starts highlighted.
  s.levels.push_back({&item.popup, FirstSelectable(item.popup, 0, 1), nullptr});
  // The drop-down opens just below the bar, aligned with the title's first column.
  const Point origin = ClientToScreen(bar, {TitleSpans(s)[static_cast<size_t>(title)].start * kPixelsPerColumn,
                                            GetClientRect(bar).Height()});
  if (!ShowLevel(bar, s, origin.x, origin.y)) CloseMenu(bar, s, true);
  InvalidateWindow(bar);
}

// Expects `levels[level]` to be the newest level, with a highlighted item that has a submenu.
void OpenSubmenu(HWND bar, CommandBarState& s, size_t level) {
  const int highlight = s.levels[level].highlight;
  const MenuItem& item = (*s.levels[level].items)[static_cast<size_t>(highlight)];  // in the bar's menu
  // The box is read before `push_back`, which may move the elements of `levels`. Neither `box` nor
  // `item` refers into that vector.
  const Rect box = GetWindowRect(s.levels[level].popup);
  s.levels.push_back({&item.popup, FirstSelectable(item.popup, 0, 1), nullptr});
  const int width = MeasurePopup(item.popup).columns * kPixelsPerColumn;
  // The submenu opens right of its parent, or left of it when it would pass the screen's right
  // edge. Its first row lines up with the highlighted item; the +1 accounts for the parent's top
  // border.
  const int x = box.right + width > GetScreenRect().right ? box.left - width : box.right;
  // On failure only the new level is removed, and the parent stays open with the focus.
  if (!ShowLevel(bar, s, x, box.top + (highlight + 1) * kPixelsPerRow)) DestroyLevelsFrom(s, level + 1);
}

void Activate(HWND bar, CommandBarState& s, size_t level) {
  const MenuLevel& current = s.levels[level];
  // With no highlight, or with an item that has neither a submenu nor an id, nothing happens.
  if (current.highlight < 0) return;
  const MenuItem& item = (*current.items)[static_cast<size_t>(current.highlight)];
  if (!item.popup.empty()) OpenSubmenu(bar, s, level);
  else if (item.id != 0) Choose(bar, s, item.id);
}

// Closes the levels above `level` and gives that level the focus back.
void BackTo(CommandBarState& s, size_t level) {
  // Keeps the kill-focus messages from the destroyed pop-ups from closing the whole menu before
  // the focus moves to `level`.
  s.closing = true;
  DestroyLevelsFrom(s, level + 1);
  SetFocus(s.levels[level].popup);
  s.closing = false;
}

// ---- The pop-up windows ------------------------------------------------------------------------

LRESULT PopupKey(HWND bar, CommandBarState& s, size_t level, WPARAM key) {
  MenuLevel& current = s.levels[level];
  const std::vector<MenuItem>& items = *current.items;
  switch (key) {
    case VK_UP:
    case VK_DOWN: {
      const int step = key == VK_UP ? -1 : 1;
      // With no highlight, Down starts at the first item and Up at -1, which is the last item.
      // Otherwise the scan starts one step on and wraps: with 4 items, Down from 3 tries 4, which
      // wraps to 0.
      current.highlight = FirstSelectable(items, current.highlight < 0 ? (step > 0 ? 0 : -1) : current.highlight + step, step);
      InvalidateWindow(current.popup);
      return 0;
    }
    case VK_HOME:
      current.highlight = FirstSelectable(items, 0, 1);
      InvalidateWindow(current.popup);
      return 0;
    case VK_END:
      current.highlight = FirstSelectable(items, -1, -1);
      InvalidateWindow(current.popup);
      return 0;
    case VK_RIGHT:
      if (current.highlight >= 0 && !items[static_cast<size_t>(current.highlight)].popup.empty()) {
        OpenSubmenu(bar, s, level);
      } else {
        // With no submenu to open, Right moves to the next title. OpenTitle wraps past the last
        // title and rebuilds the whole stack.
        OpenTitle(bar, s, s.openTitle + 1);
      }
      return 0;
    case VK_LEFT:
      if (level > 0) BackTo(s, level - 1);
      else OpenTitle(bar, s, s.openTitle - 1);
      return 0;
    case VK_RETURN:
      Activate(bar, s, level);
      return 0;
    case VK_ESCAPE:
      if (level > 0) BackTo(s, level - 1);
      else CloseMenu(bar, s, true);
      return 0;
    case VK_F10:
    case VK_MENU:
      // F10 and Alt close the whole menu from any level and restore the earlier focus.
      CloseMenu(bar, s, true);
      return 0;
    default:
      // Other keys get no default processing. Typed letters come through WM_CHAR instead.
      return 0;
  }
}

// Finds the bar and this pop-up's level. A pop-up missing from PopupBars, or no longer among its
// bar's levels, is handled as a plain window.
LRESULT PopupProc(HWND popup, uint32_t message, WPARAM wParam, LPARAM lParam) {
  const auto owner = PopupBars().find(popup);
  HWND bar = owner == PopupBars().end() ? nullptr : owner->second;
  CommandBarState* state = bar != nullptr ? Bars().Find(bar) : nullptr;
  size_t level = 0;
  if (state != nullptr) {
    while (level < state->levels.size() && state->levels[level].popup != popup) ++level;
    if (level == state->levels.size()) state = nullptr;
  }
  if (state == nullptr) return DefWindowProc(popup, message, wParam, lParam);
  CommandBarState& s = *state;
  switch (message) {
    case WM_GETDLGCODE:
      // Asks for every key, so dialog navigation does not take Enter, Esc or the arrows away from
      // the menu.
      return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      return PopupKey(bar, s, level, wParam);
    case WM_CHAR: {
      const char16_t key = UpperAscii(static_cast<char16_t>(wParam));
      // Control characters are ignored; Enter and Esc are already handled as key-down messages.
      if (key < 0x20) return 0;
      const std::vector<MenuItem>& items = *s.levels[level].items;
      for (size_t i = 0; i < items.size(); ++i) {
        // Comparison is in upper-case ASCII and the first match wins. The match is highlighted and
        // activated at once, so a mnemonic on a submenu item opens that submenu.
        if (!IsSeparator(items[i]) && MnemonicOf(LabelPart(items[i])) == key) {
          s.levels[level].highlight = static_cast<int>(i);
          Activate(bar, s, level);
          return 0;
        }
      }
      return 0;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN: {
      // The first pixel row band is the top border, so the item index is the row band minus one. A
      // point just under the border gives item 0.
      const int row = PointFromLParam(lParam).y / kPixelsPerRow - 1;
      const std::vector<MenuItem>& items = *s.levels[level].items;
      // Clicks or moves over the borders, past the last item or on a separator change nothing.
      if (row < 0 || row >= static_cast<int>(items.size()) || IsSeparator(items[static_cast<size_t>(row)])) return 0;
      s.levels[level].highlight = row;
      InvalidateWindow(popup);
      if (message == WM_LBUTTONDOWN) {
        // Clicking in a lower level first closes the levels above it, so any submenu the click
        // opens becomes the newest level.
        if (level + 1 < s.levels.size()) BackTo(s, level);
        Activate(bar, s, level);
      }
      return 0;
    }
    case WM_KILLFOCUS: {
      // The focus went somewhere else than our own pop-ups (a click elsewhere): the menu closes
      // and leaves the focus where it went.
      const auto to = reinterpret_cast<HWND>(wParam);
      // Focus moving between the menu's own pop-ups is caught by the map lookup. Focus changes the
      // code makes itself are caught by `closing`.
      if (!s.closing && PopupBars().find(to) == PopupBars().end()) CloseMenu(bar, s, false);
      return 0;
    }
    default:
      return DefWindowProc(popup, message, wParam, lParam);
  }
}

// Draws from the bar's state, not from data held by the pop-up. A pop-up whose level is gone, or
// an area under 4 columns or 2 rows, draws nothing.
void PaintPopup(HWND popup, Canvas& canvas, const CellRect& area) {
  const auto owner = PopupBars().find(popup);
  const CommandBarState* s = owner == PopupBars().end() ? nullptr : Bars().Find(owner->second);
  if (s == nullptr) return;
  const MenuLevel* level = nullptr;
  for (const MenuLevel& candidate : s->levels) {
    if (candidate.popup == popup) level = &candidate;
  }
  if (level == nullptr || area.columns < 4 || area.rows < 2) return;
  const std::vector<MenuItem>& items = *level->items;
  const PopupSize size = MeasurePopup(items);
  const int inner = area.columns - 2;
  const FrameGlyphs& glyphs = Frame();
  // Draws one full frame line with the given end pieces; it is reused for the top border, the
  // separators and the bottom border.
  const auto border = [&](int row, char16_t left, char16_t right) {
    canvas.Fill(row, area.column, 1, left, CELL_PLAIN);
    canvas.Fill(row, area.column + 1, inner, glyphs.horizontal, CELL_PLAIN);
    canvas.Fill(row, area.column + area.columns - 1, 1, right, CELL_PLAIN);
  };
  border(area.row, glyphs.topLeft, glyphs.topRight);
  // Items stop one row short of the bottom, so the bottom border always has a row.
  for (int i = 0; i < static_cast<int>(items.size()) && i + 2 < area.rows; ++i) {
    const int row = area.row + 1 + i;
    const MenuItem& item = items[static_cast<size_t>(i)];
    // The sides are drawn first; a separator then overwrites them with tees.
    canvas.Fill(row, area.column, 1, glyphs.vertical, CELL_PLAIN);
    canvas.Fill(row, area.column + area.columns - 1, 1, glyphs.vertical, CELL_PLAIN);
    if (IsSeparator(item)) {
      border(row, glyphs.leftTee, glyphs.rightTee);
      continue;
    }
    const uint32_t look = i == level->highlight ? CELL_REVERSE : CELL_PLAIN;
    canvas.Fill(row, area.column + 1, inner, u' ', look);
    DrawLabel(canvas, row, area.column + 2, ParseLabel(LabelPart(item)), look, size.labelCells);
    const std::u16string_view key = KeyPart(item);
    if (!key.empty()) {
      // Keys end two cells before the right edge, or two cells further left when the arrow is
      // shown. For a 20-column area at column 0, keys end at 18, or at 16 with the arrow.
      const int keyEnd = area.column + area.columns - 2 - (item.popup.empty() ? 0 : 2);
      const int keyCells = TextCells(key);
      canvas.Text(row, keyEnd - keyCells, key, look, keyCells);  // right-aligned
    }
    if (!item.popup.empty()) canvas.Text(row, area.column + area.columns - 3, u">", look, 1);
  }
  // The bottom border goes just after the last item, or on the last row when the items were cut
  // off.
  border(area.row + std::min(area.rows - 1, static_cast<int>(items.size()) + 1), glyphs.bottomLeft, glyphs.bottomRight);
}

// ---- The bar ---------------------------------------------------------------------------------

LRESULT BarProc(HWND bar, uint32_t message, WPARAM wParam, LPARAM lParam) {
  // WM_CREATE is handled before the lookup because the state does not exist yet. `param` carries
  // the address of the Menu given to CreateCommandBar; a zero `param` leaves the menu empty.
  if (message == WM_CREATE) {
    CommandBarState& created = *Bars().Create(bar);
    const auto* params = reinterpret_cast<const CreateParams*>(lParam);
    if (params != nullptr && params->param != 0) created.menu = *reinterpret_cast<const Menu*>(params->param);
    return 0;
  }
  CommandBarState* state = Bars().Find(bar);
  if (state == nullptr) return DefWindowProc(bar, message, wParam, lParam);
  CommandBarState& s = *state;
  switch (message) {
    case WM_DESTROY:
      // The pop-ups are closed while the state still exists. The state itself goes only at
      // WM_NCDESTROY, the last message.
      CloseMenu(bar, s, false);
      return DefWindowProc(bar, message, wParam, lParam);
    case WM_NCDESTROY:
      Bars().Erase(bar);
      return DefWindowProc(bar, message, wParam, lParam);
    case WM_LBUTTONDOWN: {
      const int cell = PointFromLParam(lParam).x / kPixelsPerColumn;
      // The rightmost CloseButtonCells cells act as the close button. Any menu closes first, then
      // the parent is asked to close.
      if (cell >= ClientColumns(bar) - CloseButtonCells()) {
        CloseMenu(bar, s, true);
        PostMessage(GetParent(bar), WM_CLOSE);
        return 0;
      }
      const std::vector<TitleSpan> spans = TitleSpans(s);
      for (int i = 0; i < static_cast<int>(spans.size()); ++i) {
        const TitleSpan span = spans[static_cast<size_t>(i)];
        if (cell < span.start || cell >= span.start + span.cells) continue;
        // Clicking the open title closes it; clicking another title switches to it.
        if (s.openTitle == i) CloseMenu(bar, s, true);
        else OpenTitle(bar, s, i);
        return 0;
      }
      // A click on empty bar space only closes the menu.
      CloseMenu(bar, s, true);
      return 0;
    }
    default:
      return DefWindowProc(bar, message, wParam, lParam);
  }
}

void PaintBar(HWND bar, Canvas& canvas, const CellRect& area) {
  const CommandBarState* state = Bars().Find(bar);
  if (state == nullptr || area.rows <= 0) return;
  const CommandBarState& s = *state;
  // The bar spans its parent's width, also after the parent was resized.
  const Rect parent = GetClientRect(GetParent(bar));
  const Rect own = GetClientRect(bar);
  // The bar corrects its own width while painting and keeps its height.
  if (parent.Width() != own.Width()) MoveWindow(bar, 0, 0, parent.Width(), own.Height());
  // The whole row is reversed. The open title is drawn plain, so it stands out against the rest.
  canvas.Fill(area.row, area.column, area.columns, u' ', CELL_REVERSE);
  const std::vector<TitleSpan> spans = TitleSpans(s);
  // Titles are clipped to leave the close button's cells free. For example, with `titleRoom` 10,
  // the span {6,6} shows only 4 cells, and titles starting at 10 or later are skipped.
  const int titleRoom = area.columns - CloseButtonCells();
  for (int i = 0; i < static_cast<int>(spans.size()); ++i) {
    const TitleSpan span = spans[static_cast<size_t>(i)];
    if (span.start >= titleRoom) break;
    const uint32_t look = i == s.openTitle ? CELL_PLAIN : CELL_REVERSE;
    const int cells = std::min(span.cells, titleRoom - span.start);
    canvas.Fill(area.row, area.column + span.start, cells, u' ', look);
    // The label starts after the padding space and gets the remaining `cells - 1`.
    DrawLabel(canvas, area.row, area.column + span.start + 1, ParseLabel(s.menu[static_cast<size_t>(i)].text), look,
              cells - 1);
  }
  const HWND focus = GetFocus();
  // Checks both the focused window and its top-level window, so the mark also shows when the
  // method is open on either one.
  if (focus != nullptr && (IsInputMethodOpen(focus) || IsInputMethodOpen(GetTopLevelWindow(focus)))) {
    const int cells = TextCells(kInputMethodMark) + 2;
    const int column = area.column + area.columns - CloseButtonCells() - cells;
    // The mark sits just left of the close button and is skipped when it would reach the left
    // edge.
    if (column > area.column) {
      canvas.Fill(area.row, column, cells, u' ', CELL_PLAIN);
      canvas.Text(area.row, column + 1, kInputMethodMark, CELL_PLAIN, TextCells(kInputMethodMark));
    }
  }
  if (area.columns >= CloseButtonCells()) {
    const int column = area.column + area.columns - CloseButtonCells();
    canvas.Fill(area.row, column, CloseButtonCells(), u' ', CELL_BOLD);
    canvas.Text(area.row, column + 1, kCloseGlyph, CELL_BOLD, TextCells(kCloseGlyph));
  }
}

bool IsAltLetter(uint32_t message, WPARAM wParam) {
  // Every WM_SYSCHAR counts. WM_SYSKEYDOWN counts only for the virtual keys A–Z and 0–9.
  if (message == WM_SYSCHAR) return true;
  return message == WM_SYSKEYDOWN && ((wParam >= 'A' && wParam <= 'Z') || (wParam >= '0' && wParam <= '9'));
}

}  // namespace

void RegisterCommandBarClasses() {
  RegisterWindowClass({WC_COMMANDBAR, BarProc, 0});
  SetClassPainter(WC_COMMANDBAR, PaintBar);
  RegisterWindowClass({WC_MENUPOPUP, PopupProc, 0});
  SetClassPainter(WC_MENUPOPUP, PaintPopup);
}

// The bar is one row tall and as wide as the parent at creation; PaintBar keeps the width in step
// afterwards. The menu's address travels in `param` and is read by BarProc at WM_CREATE.
HWND CreateCommandBar(HWND parent, int id, const Menu& menu) {
  RegisterControlClasses();
  CreateParams params;
  params.className = WC_COMMANDBAR;
  params.style = WS_CHILD | WS_VISIBLE;
  params.width = GetClientRect(parent).Width();
  params.height = kPixelsPerRow;
  params.parent = parent;
  params.id = id;
  params.param = reinterpret_cast<LPARAM>(&menu);
  return CreateWindowFrom(params);
}

int CommandBarHeight(HWND commandBar) {
  // Returns 0 for a destroyed or null handle.
  return IsWindow(commandBar) ? GetWindowRect(commandBar).Height() : 0;
}

void OpenCommandBarMenu(HWND commandBar) {
  CommandBarState* state = IsWindow(commandBar) ? Bars().Find(commandBar) : nullptr;
  // Does nothing while a menu is already open.
  if (state != nullptr && state->openTitle < 0) OpenTitle(commandBar, *state, 0);
}

// Returns true when the message opened a menu and has been used up. Only F10 or Alt with a key
// counts, and only for a visible bar that has no menu open; otherwise the message goes on as
// usual.
bool TranslateCommandBarMessage(const Message& message) {
  const bool f10 = (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) && message.wParam == VK_F10;
  if (!f10 && !IsAltLetter(message.message, message.wParam)) return false;
  HWND bar = BarOf(message.window);
  CommandBarState* state = bar != nullptr ? Bars().Find(bar) : nullptr;
  if (state == nullptr || state->openTitle >= 0 || !IsWindowVisible(bar)) return false;
  if (f10) {
    OpenTitle(bar, *state, 0);
    return true;
  }
  const char16_t key = UpperAscii(static_cast<char16_t>(message.wParam));
  // The first title whose mnemonic matches opens. With no match the function returns false, so the
  // key goes on to normal handling.
  for (size_t i = 0; i < state->menu.size(); ++i) {
    if (MnemonicOf(state->menu[i].text) == key) {
      OpenTitle(bar, *state, static_cast<int>(i));
      return true;
    }
  }
  return false;
}

}  // namespace zelb
