// BUTTON: push buttons (the default one drawn "< OK >", others "[ OK ]"), auto check boxes
// "[x]", auto radio buttons "(*)" and group boxes (a frame with the caption on top).
#include <algorithm>
#include <vector>

#include "platform/ui/controls_internal.h"

namespace zelb {
namespace {

// Kept in the StateTable under the button's handle from WM_CREATE to WM_NCDESTROY, so a lookup
// outside that span returns null and every handler checks for it.
struct ButtonState {
  bool checked = false;
  // Only a release that follows a press on this same button clicks it.
  bool pressed = false;  // the mouse went down on the button
};

StateTable<ButtonState>& States() {
  static StateTable<ButtonState> table;
  return table;
}

// The BS_TYPEMASK bits choose both behaviour and look; BM_SETSTYLE replaces just these bits.
uint32_t ButtonType(HWND window) { return GetWindowStyle(window) & BS_TYPEMASK; }
bool IsPushButton(uint32_t type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON; }

// The run of siblings that share a radio group: from the nearest WS_GROUP control at or before
// the button up to the next WS_GROUP control.
void UncheckGroupSiblings(HWND button) {
  HWND parent = GetParent(button);
  if (parent == nullptr) return;
  const std::vector<HWND> siblings = GetChildren(parent);
  const auto self = std::find(siblings.begin(), siblings.end(), button);
  if (self == siblings.end()) return;
  // Walks back to the nearest sibling with WS_GROUP at or before the button, or to the first
  // sibling. Example: for A(WS_GROUP) B C D(WS_GROUP) E and button C, the run is A, B, C.
  auto first = self;
  while (first != siblings.begin() && (GetWindowStyle(*first) & WS_GROUP) == 0) --first;
  // last is exclusive: it stops on the next WS_GROUP sibling, D in the example, or at the end.
  auto last = self + 1;
  while (last != siblings.end() && (GetWindowStyle(*last) & WS_GROUP) == 0) ++last;
  for (auto it = first; it != last; ++it) {
    // Other control kinds inside the run are left alone.
    if (*it == button || GetClassName(*it) != WC_BUTTON || ButtonType(*it) != BS_AUTORADIOBUTTON) continue;
    if (ButtonState* other = States().Find(*it); other != nullptr && other->checked) {
      other->checked = false;
      InvalidateWindow(*it);
    }
  }
}

// Shared by mouse release, Space/Enter and BM_CLICK. A radio button is set rather than toggled, so
// clicking a checked one keeps it checked. Push buttons change no state and only notify.
void Click(HWND window) {
  ButtonState* state = States().Find(window);
  if (state == nullptr || !IsWindowEnabled(window)) return;
  const uint32_t type = ButtonType(window);
  if (type == BS_GROUPBOX) return;
  if (type == BS_AUTOCHECKBOX) state->checked = !state->checked;
  if (type == BS_AUTORADIOBUTTON) {
    state->checked = true;
    UncheckGroupSiblings(window);
  }
  InvalidateWindow(window);
  NotifyCommand(window, BN_CLICKED);  // may destroy the button: nothing after this
}

LRESULT ButtonProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  // Null before WM_CREATE and after WM_NCDESTROY, so each case below tests it.
  ButtonState* state = States().Find(window);
  switch (message) {
    case WM_CREATE:
      States().Create(window);
      return 0;
    case WM_NCDESTROY:
      States().Erase(window);
      return DefWindowProc(window, message, wParam, lParam);
    case WM_GETDLGCODE: {
      const uint32_t type = ButtonType(window);
      // Lets dialog navigation tell the default push button from the others; a group box reports
      // itself as static.
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (type == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (type == BS_GROUPBOX) return DLGC_STATIC;
      return DLGC_BUTTON;
    }
    case BM_GETCHECK:
      return state != nullptr && state->checked ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
      // Any value other than BST_CHECKED unchecks. Neither radio siblings nor BN_CLICKED are
      // touched.
      if (state != nullptr) state->checked = wParam == BST_CHECKED;
      InvalidateWindow(window);
      return 0;
    case BM_SETSTYLE:
      // Keeps every bit outside the type mask, WS_ styles included.
      SetWindowStyle(window, (GetWindowStyle(window) & ~BS_TYPEMASK) | (static_cast<uint32_t>(wParam) & BS_TYPEMASK));
      InvalidateWindow(window);
      return 0;
    case BM_CLICK:
      Click(window);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A double click counts as a press, so fast repeated clicks each click once; group boxes
      // never take a press or the focus.
      if (state == nullptr || !IsWindowEnabled(window) || ButtonType(window) == BS_GROUPBOX) return 0;
      state->pressed = true;
      if (GetFocus() != window) SetFocus(window);
      return 0;
    case WM_LBUTTONUP:
      if (state == nullptr || !state->pressed) return 0;
      state->pressed = false;
      Click(window);
      return 0;
    case WM_KEYDOWN:
      // Space clicks any button type, while Enter clicks only push buttons; other keys go to the
      // default procedure.
      if (wParam == VK_SPACE || (wParam == VK_RETURN && IsPushButton(ButtonType(window)))) {
        Click(window);
        return 0;
      }
      return DefWindowProc(window, message, wParam, lParam);
    // The painted look depends on the focus (reverse video) and on the enabled state, so each
    // change repaints.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
      InvalidateWindow(window);
      return DefWindowProc(window, message, wParam, lParam);
    case WM_SETTEXT: {
      // Stored first, so the repaint shows the new caption.
      const LRESULT result = DefWindowProc(window, message, wParam, lParam);
      InvalidateWindow(window);
      return result;
    }
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

// Needs at least two columns. Example: 14 columns give inner 12, and the caption starts at
// column+3 with at most 8 cells, a blank on each side.
void PaintGroupBox(HWND window, Canvas& canvas, const CellRect& area, uint32_t attributes) {
  // Only the frame: the controls inside may have been drawn already.
  if (area.columns < 2) return;
  const FrameGlyphs& glyphs = Frame();
  const int inner = area.columns - 2;
  const int right = area.column + area.columns - 1;
  canvas.Fill(area.row, area.column, 1, glyphs.topLeft, attributes);
  canvas.Fill(area.row, area.column + 1, inner, glyphs.horizontal, attributes);
  canvas.Fill(area.row, right, 1, glyphs.topRight, attributes);
  const Label label = ParseLabel(GetWindowText(window));
  // inner > 4 leaves room for a corner, a dash and a blank on each side of the caption.
  if (!label.text.empty() && inner > 4) {  // "┌─ caption ──┐"
    canvas.Text(area.row, area.column + 2, u" ", attributes, 1);
    const int used = DrawLabel(canvas, area.row, area.column + 3, label, attributes, inner - 4);
    canvas.Text(area.row, area.column + 3 + used, u" ", attributes, 1);
  }
  // With one row there are no sides and no bottom, only the top line.
  for (int r = 1; r + 1 < area.rows; ++r) {
    canvas.Fill(area.row + r, area.column, 1, glyphs.vertical, attributes);
    canvas.Fill(area.row + r, right, 1, glyphs.vertical, attributes);
  }
  if (area.rows >= 2) {
    const int bottom = area.row + area.rows - 1;
    canvas.Fill(bottom, area.column, 1, glyphs.bottomLeft, attributes);
    canvas.Fill(bottom, area.column + 1, inner, glyphs.horizontal, attributes);
    canvas.Fill(bottom, right, 1, glyphs.bottomRight, attributes);
  }
}

void PaintButton(HWND window, Canvas& canvas, const CellRect& area) {
  const uint32_t type = ButtonType(window);
  const uint32_t attributes = DisabledAttribute(window);
  if (type == BS_GROUPBOX) {
    PaintGroupBox(window, canvas, area, attributes);
    return;
  }
  // The whole rectangle is blanked first, so text from a longer earlier caption never remains.
  for (int r = 0; r < area.rows; ++r) canvas.Fill(area.row + r, area.column, area.columns, u' ', attributes);
  const bool focused = GetFocus() == window;
  // The middle row, rounded up: 3 or 4 rows put it at row+1.
  const int row = area.row + std::max(0, (area.rows - 1) / 2);
  const Label label = ParseLabel(GetWindowText(window));
  if (IsPushButton(type)) {
    const bool isDefault = type == BS_DEFPUSHBUTTON;
    const std::u16string_view open = isDefault ? u"<" : u"[";
    const std::u16string_view close = isDefault ? u">" : u"]";
    const uint32_t face = attributes | (isDefault ? CELL_BOLD : 0u) | (focused ? CELL_REVERSE : 0u);
    // Example: 10 columns and "OK" give room 8, padding 1, width 6 and column+2, so "  [ OK ]  ".
    // With 4 columns, padding 0 gives "[OK]"; a longer label is cut to room.
    const int room = std::max(0, area.columns - 2);
    const int textCells = std::min(TextCells(label.text), room);
    const int padding = room - textCells >= 2 ? 1 : 0;
    const int width = textCells + 2 + 2 * padding;
    const int column = area.column + std::max(0, (area.columns - width) / 2);
    canvas.Text(row, column, open, face, 1);
    canvas.Fill(row, column + 1, width - 2, u' ', face);
    DrawLabel(canvas, row, column + 1 + padding, label, face, textCells);
    canvas.Text(row, column + width - 1, close, face, 1);
    return;
  }
  const auto* state = States().Find(window);
  const bool checked = state != nullptr && state->checked;
  // Each box is four cells with its trailing space, which is why the label starts at column+4.
  const std::u16string_view box = type == BS_AUTORADIOBUTTON ? (checked ? u"(*) " : u"( ) ")
                                                             : (checked ? u"[x] " : u"[ ] ");
  // A box without a caption shows the focus on the box itself.
  canvas.Text(row, area.column, box, attributes | (focused && label.text.empty() ? CELL_REVERSE : 0u), area.columns);
  DrawLabel(canvas, row, area.column + 4, label, attributes | (focused ? CELL_REVERSE : 0u), area.columns - 4);
}

}  // namespace

// Windows of class WC_BUTTON then run ButtonProc and are drawn by PaintButton.
void RegisterButtonClass() {
  RegisterWindowClass({WC_BUTTON, ButtonProc, 0});
  SetClassPainter(WC_BUTTON, PaintButton);
}

}  // namespace zelb
