// EDIT: a single-line field with a caret, a selection, a typing limit and horizontal scrolling.
// Its text is kept as the window text too, so GetWindowText and WM_GETTEXT read it directly.
#include <algorithm>
#include <string>

#include "platform/ui/controls_internal.h"
#include "platform/unicode.h"

namespace zelb {
namespace {

// Single-line edit behaviour, with one EditState per window kept in a StateTable from WM_CREATE to
// WM_NCDESTROY. EditProc sends characters, keys, clicks and EM_ messages to helpers that change
// the text, the selection and the scroll. Every text change goes through TextChanged, which
// updates the scroll, copies the text into the window text and notifies the parent. PaintEdit
// draws the slice starting at scroll. Indices count UTF-16 units, and caret steps pass over
// surrogate pairs. kDefaultLimit is the starting typing limit, and kNoLimit replaces a zero passed
// to EM_LIMITTEXT.
inline constexpr size_t kDefaultLimit = 32767;
inline constexpr size_t kNoLimit = 0x7FFFFFFE;

// Positions are UTF-16 indices into text. anchor equal to caret means there is no selection.
struct EditState {
  std::u16string text;
  size_t anchor = 0;  // the fixed end of the selection
  size_t caret = 0;   // the moving end, where the caret is
  size_t scroll = 0;  // first character shown
  // Limits only typed and replaced input. WM_SETTEXT is not limited.
  size_t limit = kDefaultLimit;
};

StateTable<EditState>& States() {
  static StateTable<EditState> table;
  return table;
}

size_t SelectionStart(const EditState& s) { return std::min(s.anchor, s.caret); }
size_t SelectionEnd(const EditState& s) { return std::max(s.anchor, s.caret); }

size_t PreviousIndex(const std::u16string& text, size_t index) {
  // Steps back one unit, plus one more when that unit is the low half of a surrogate pair. Index 0
  // stays at 0.
  if (index == 0) return 0;
  --index;
  if (index > 0 && IsLowSurrogate(text[index])) --index;
  return index;
}
size_t NextIndex(const std::u16string& text, size_t index) {
  // Stays at the end of the text. Otherwise steps over a whole surrogate pair.
  if (index >= text.size()) return text.size();
  ++index;
  if (index < text.size() && IsLowSurrogate(text[index])) ++index;
  return index;
}

char16_t TypedCase(HWND window, char16_t ch) {
  // Only with ES_UPPERCASE, and only ASCII and full-width Latin lower-case letters change.
  if ((GetWindowStyle(window) & ES_UPPERCASE) == 0) return ch;
  if (ch >= u'a' && ch <= u'z') return static_cast<char16_t>(ch - u'a' + u'A');
  if (ch >= 0xFF41 && ch <= 0xFF5A) return static_cast<char16_t>(ch - 0xFF41 + 0xFF21);  // full-width
  return ch;
}

void KeepCaretVisible(HWND window, EditState& s) {
  const int width = std::max(1, ClientColumns(window));
  // When the whole text fits, the scroll is reset to 0.
  if (TextCells(s.text) < width) {
    s.scroll = 0;
    return;
  }
  // The scroll never passes the caret. It then advances until the text from scroll to caret fits
  // in width - 1 cells, leaving one cell for the cursor. With ASCII text, width 10, caret 15 and
  // scroll 0, it stops at 6.
  s.scroll = std::min(s.scroll, s.caret);
  while (s.scroll < s.caret &&
         TextCells(std::u16string_view(s.text).substr(s.scroll, s.caret - s.scroll)) > width - 1) {
    s.scroll = NextIndex(s.text, s.scroll);
  }
}

// Mirrors the text into the window text and tells the parent.
void TextChanged(HWND window, EditState& s) {
  KeepCaretVisible(window, s);
  // Uses DefWindowProc so that the window text is stored without going back through EditProc's
  // WM_SETTEXT, which would reset the caret.
  DefWindowProc(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.text.c_str()));
  InvalidateWindow(window);
  NotifyCommand(window, EN_UPDATE);
  NotifyCommand(window, EN_CHANGE);
}

// Replaces the selection by typed input; the limit cuts what does not fit (EN_MAXTEXT then).
// Returns whether the text changed.
bool ReplaceSelection(HWND window, EditState& s, std::u16string input) {
  for (char16_t& ch : input) ch = TypedCase(window, ch);
  const size_t start = SelectionStart(s);
  const size_t end = SelectionEnd(s);
  const size_t kept = s.text.size() - (end - start);
  // With limit 10, 8 characters and 2 of them selected, kept is 6 and room is 4, so typing 6
  // characters keeps only 4.
  const size_t room = s.limit > kept ? s.limit - kept : 0;
  bool refused = false;
  if (input.size() > room) {
    input.resize(room);
    // A cut that would leave a lone high surrogate drops it.
    if (!input.empty() && IsHighSurrogate(input.back())) input.pop_back();
    refused = true;
  }
  // A selection is still deleted even when nothing of the input fits.
  const bool changed = !input.empty() || start != end;
  if (changed) {
    s.text.replace(start, end - start, input);
    s.caret = s.anchor = start + input.size();
  }
  if (refused) NotifyCommand(window, EN_MAXTEXT);
  return changed;
}

void DeleteRange(EditState& s, size_t start, size_t end) {
  s.text.erase(start, end - start);
  s.caret = s.anchor = start;
}

void MoveCaret(HWND window, EditState& s, size_t to, bool extend) {
  s.caret = std::min(to, s.text.size());
  if (!extend) s.anchor = s.caret;
  KeepCaretVisible(window, s);
  InvalidateWindow(window);
}

LRESULT OnChar(HWND window, EditState& s, char16_t ch) {
  if ((GetWindowStyle(window) & ES_READONLY) != 0) return 0;
  if (ch == u'\b') {
    if (s.anchor != s.caret) {
      DeleteRange(s, SelectionStart(s), SelectionEnd(s));
    } else if (s.caret > 0) {
      DeleteRange(s, PreviousIndex(s.text, s.caret), s.caret);
    } else {
      return 0;
    }
    TextChanged(window, s);
    return 0;
  }
  // Enter, Tab and other control characters are ignored rather than inserted.
  if (ch < 0x20 || ch == 0x7F) return 0;  // other control characters are not text
  if (ReplaceSelection(window, s, std::u16string(1, ch))) TextChanged(window, s);
  return 0;
}

LRESULT OnKeyDown(HWND window, EditState& s, WPARAM key, LPARAM lParam) {
  const bool shift = IsKeyHeld(VK_SHIFT);
  const bool hasSelection = s.anchor != s.caret;
  switch (key) {
    case VK_LEFT:
      // With a selection, an unshifted arrow collapses it to the selection's edge instead of
      // moving the caret.
      if (hasSelection && !shift) MoveCaret(window, s, SelectionStart(s), false);
      else MoveCaret(window, s, PreviousIndex(s.text, s.caret), shift);
      return 0;
    case VK_RIGHT:
      if (hasSelection && !shift) MoveCaret(window, s, SelectionEnd(s), false);
      else MoveCaret(window, s, NextIndex(s.text, s.caret), shift);
      return 0;
    case VK_HOME:
      MoveCaret(window, s, 0, shift);
      return 0;
    case VK_END:
      MoveCaret(window, s, s.text.size(), shift);
      return 0;
    case VK_DELETE:
      if ((GetWindowStyle(window) & ES_READONLY) != 0) return 0;
      if (hasSelection) {
        DeleteRange(s, SelectionStart(s), SelectionEnd(s));
      } else if (s.caret < s.text.size()) {
        DeleteRange(s, s.caret, NextIndex(s.text, s.caret));
      } else {
        return 0;
      }
      TextChanged(window, s);
      return 0;
    default:
      // Any other key goes to the default handling.
      return DefWindowProc(window, WM_KEYDOWN, key, lParam);
  }
}

size_t IndexAtColumn(const EditState& s, int column) {
  const std::u16string_view shown = std::u16string_view(s.text).substr(s.scroll);
  // Maps a clicked cell column, counted from the scrolled start, to a text index.
  return s.scroll + IndexAtCells(shown, std::max(0, column));
}

LRESULT EditProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    EditState* created = States().Create(window);
    // The edit starts with the text given at creation, whatever its length.
    created->text = GetWindowText(window);
    return 0;
  }
  EditState* state = States().Find(window);
  if (state == nullptr) return DefWindowProc(window, message, wParam, lParam);
  EditState& s = *state;
  switch (message) {
    case WM_NCDESTROY:
      States().Erase(window);
      return DefWindowProc(window, message, wParam, lParam);
    case WM_GETDLGCODE:
      // The edit wants neither Tab nor all keys, so the dialog keeps Tab, Enter and Esc.
      // DLGC_HASSETSEL makes FocusControl select the whole text.
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETTEXT: {
      // Set by the program: neither the limit nor the upper-case style applies.
      const auto* text = reinterpret_cast<const char16_t*>(lParam);
      s.text = text != nullptr ? std::u16string(text) : std::u16string();
      s.anchor = s.caret = s.scroll = 0;
      TextChanged(window, s);
      return 1;
    }
    case WM_CHAR:
      return OnChar(window, s, static_cast<char16_t>(wParam));
    case WM_KEYDOWN:
      return OnKeyDown(window, s, wParam, lParam);
    case EM_GETSEL: {
      const auto start = static_cast<uint32_t>(SelectionStart(s));
      const auto end = static_cast<uint32_t>(SelectionEnd(s));
      if (wParam != 0) *reinterpret_cast<uint32_t*>(wParam) = start;
      if (lParam != 0) *reinterpret_cast<uint32_t*>(lParam) = end;
      // Each packed half is capped at 0xFFFF. The exact values are returned through the pointers.
      return static_cast<LRESULT>(MAKEWPARAM(static_cast<uint16_t>(std::min<uint32_t>(start, 0xFFFF)),
                                             static_cast<uint16_t>(std::min<uint32_t>(end, 0xFFFF))));
    }
    case EM_SETSEL: {
      const auto start = static_cast<intptr_t>(wParam);
      const intptr_t end = lParam;
      const size_t length = s.text.size();
      // A negative start keeps the caret and drops the selection. A negative end means the end of
      // the text, so (0, -1) selects everything.
      if (start < 0) {
        s.anchor = s.caret;  // -1 drops the selection
      } else {
        s.anchor = std::min(static_cast<size_t>(start), length);
        s.caret = end < 0 ? length : std::min(static_cast<size_t>(end), length);
      }
      KeepCaretVisible(window, s);
      InvalidateWindow(window);
      return 0;
    }
    case EM_REPLACESEL: {
      const auto* text = reinterpret_cast<const char16_t*>(lParam);
      if (text != nullptr && ReplaceSelection(window, s, text)) TextChanged(window, s);
      return 0;
    }
    case EM_LIMITTEXT:
      // Does not shorten text that is already longer than the new limit.
      s.limit = wParam == 0 ? kNoLimit : static_cast<size_t>(wParam);
      return 0;
    case WM_SETFOCUS:
      InvalidateWindow(window);
      NotifyCommand(window, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      InvalidateWindow(window);
      NotifyCommand(window, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN: {
      if (!IsWindowEnabled(window)) return 0;
      if (GetFocus() != window) SetFocus(window);
      const Point point = PointFromLParam(lParam);
      // The pixel x is divided by kPixelsPerColumn to get a cell column. Shift extends the
      // selection from the anchor.
      MoveCaret(window, s, IndexAtColumn(s, point.x / kPixelsPerColumn), IsKeyHeld(VK_SHIFT));
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      // A double click selects the whole text, with the caret at the end.
      s.anchor = 0;
      MoveCaret(window, s, s.text.size(), true);
      return 0;
    case WM_ENABLE:
      InvalidateWindow(window);
      return DefWindowProc(window, message, wParam, lParam);
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

void PaintEdit(HWND window, Canvas& canvas, const CellRect& area) {
  const EditState* state = States().Find(window);
  if (state == nullptr || area.rows <= 0 || area.columns <= 0) return;
  const EditState& s = *state;
  // The first row is the underlined field, and any further rows are blanked.
  const uint32_t base = DisabledAttribute(window) | CELL_UNDERLINE;
  const bool focused = GetFocus() == window;
  canvas.Fill(area.row, area.column, area.columns, u' ', base);
  for (int r = 1; r < area.rows; ++r) canvas.Fill(area.row + r, area.column, area.columns, u' ', CELL_PLAIN);
  const std::u16string_view text(s.text);
  const size_t scroll = std::min(s.scroll, s.text.size());
  const std::u16string_view shown = CutToCells(text.substr(scroll), area.columns);
  // The selection is clipped to the visible slice, so its parts are index ranges within shown.
  const size_t start = std::clamp(SelectionStart(s), scroll, scroll + shown.size());
  const size_t end = std::clamp(SelectionEnd(s), scroll, scroll + shown.size());
  const std::u16string_view before = shown.substr(0, start - scroll);
  const std::u16string_view selected = shown.substr(start - scroll, end - start);
  const std::u16string_view after = shown.substr(end - scroll);
  int column = area.column;
  canvas.Text(area.row, column, before, base, area.columns);
  column += TextCells(before);
  // The selection is drawn reversed only while the edit has the focus.
  canvas.Text(area.row, column, selected, base | (focused ? CELL_REVERSE : 0u), area.columns - (column - area.column));
  column += TextCells(selected);
  canvas.Text(area.row, column, after, base, area.columns - (column - area.column));
  // The cursor is placed only when the edit is focused and the caret falls inside the field's
  // width.
  if (focused && s.caret >= scroll) {
    const int caretColumn = TextCells(text.substr(scroll, s.caret - scroll));
    if (caretColumn < area.columns) canvas.SetCursor(area.row, area.column + caretColumn, true);
  }
}

}  // namespace

void RegisterEditClass() {
  RegisterWindowClass({WC_EDIT, EditProc, 0});
  SetClassPainter(WC_EDIT, PaintEdit);
}

}  // namespace zelb
