// Shared pieces of the control classes: per-window state, notifications, mnemonics, drawing.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/window.h"

namespace zelb {

// Each control class keeps its state in a table keyed by the window; WM_CREATE makes the entry
// and WM_NCDESTROY drops it. A window reusing a freed address gets a fresh entry at WM_CREATE.
template <typename State>
class StateTable {
 public:
  State* Create(HWND window) {
    auto& slot = states_[window];
    slot = std::make_unique<State>();
    return slot.get();
  }
  State* Find(HWND window) const {
    auto it = states_.find(window);
    return it == states_.end() ? nullptr : it->second.get();
  }
  void Erase(HWND window) { states_.erase(window); }
  // The common start of a control's procedure: makes the state at WM_CREATE and drops it at
  // WM_NCDESTROY. Null when the message is settled already, with the answer in *answer.
  State* Track(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, LRESULT* answer) {
    *answer = 0;
    if (message == WM_CREATE) {
      Create(window);
      return nullptr;
    }
    if (message == WM_NCDESTROY) Erase(window);
    State* state = message == WM_NCDESTROY ? nullptr : Find(window);
    if (state == nullptr) *answer = DefWindowProc(window, message, wParam, lParam);
    return state;
  }

 private:
  std::unordered_map<HWND, std::unique_ptr<State>> states_;
};

inline bool IsKeyHeld(uint32_t virtualKey) { return GetKeyState(virtualKey) < 0; }

inline Point PointFromLParam(LPARAM lParam) {
  const auto bits = static_cast<uintptr_t>(lParam);
  return {static_cast<int16_t>(LOWORD(bits)), static_cast<int16_t>(HIWORD(bits))};
}

inline int ClientRows(HWND window) { return GetClientRect(window).Height() / kPixelsPerRow; }
inline int ClientColumns(HWND window) { return GetClientRect(window).Width() / kPixelsPerColumn; }

// WM_COMMAND(id, code) from `control` to its parent; returns the parent's answer.
LRESULT NotifyCommand(HWND control, uint16_t code);
// WM_NOTIFY from `control` to its parent: fills in the header and sends it.
LRESULT NotifyParent(HWND control, NotifyHeader* header, uint32_t code, int idFrom);
inline LRESULT NotifyParent(HWND control, NotifyHeader* header, uint32_t code) {
  return NotifyParent(control, header, code, GetDlgCtrlID(control));
}

// "&File" shows as "File" with F underlined; "&&" is a literal '&'.
struct Label {
  std::u16string text;
  int mnemonicIndex = -1;  // index into text, -1 when there is none
};
Label ParseLabel(std::u16string_view caption);
// The mnemonic as an upper-case letter or digit, 0 when the caption has none.
char16_t MnemonicOf(std::u16string_view caption);
char16_t UpperAscii(char16_t ch);
// Draws a parsed caption from (row, column), at most maxCells; returns the cells used.
int DrawLabel(Canvas& canvas, int row, int column, const Label& label, uint32_t attributes, int maxCells);
// Writes `text` and blanks the rest of `cells` with the same attributes.
void DrawPadded(Canvas& canvas, int row, int column, std::u16string_view text, uint32_t attributes, int cells);
// Index of the character at `cells` from the start (the end of the text when it is shorter).
size_t IndexAtCells(std::u16string_view text, int cells);

// The one-letter glyphs the controls draw are ASCII, so a terminal with ambiguous-width
// characters set wide keeps the layout.
uint32_t DisabledAttribute(HWND window);
// A one-cell-wide scroll bar: '|' track with a reverse-video thumb for the shown part.
void DrawVerticalScrollBar(Canvas& canvas, int row, int column, int rows, int64_t top, int64_t page, int64_t count);

// Makes a list box the dropped list of a combo box: it never takes the focus and sends every
// click to the combo as LBN_SELCHANGE.
void MakeDropDownList(HWND list, HWND combo);

// Registration of each class, called by RegisterControlClasses.
void RegisterStaticClass();
void RegisterButtonClass();
void RegisterEditClass();
void RegisterListBoxClass();
void RegisterComboBoxClass();
void RegisterListViewClass();
void RegisterTabClass();
void RegisterProgressClass();
void RegisterCommandBarClasses();

inline constexpr const char16_t* WC_MENUPOPUP = u"ZelbMenuPopup";

}  // namespace zelb
