// Building blocks of the dialog templates: one control each, on whole cells (a cell is 4 dialog
// units across and 8 down; a one-line control is 8 units high).
#pragma once
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

namespace zelb::tpl {

inline constexpr uint32_t kTab = WS_TABSTOP;

inline ControlTemplate Static(const char16_t* text, int id, int x, int y, int width, uint32_t style = SS_LEFT) {
  return {WC_STATIC, text, id, x, y, width, 8, style, 0};
}
// A label over several rows: the static control wraps its text at the width and at line feeds.
inline ControlTemplate Help(const char16_t* text, int x, int y, int width, int height) {
  return {WC_STATIC, text, -1, x, y, width, height, SS_LEFT, 0};
}
inline ControlTemplate Button(const char16_t* text, int id, int x, int y, int width, uint32_t style = BS_PUSHBUTTON) {
  return {WC_BUTTON, text, id, x, y, width, 8, style | kTab, 0};
}
inline ControlTemplate CheckBox(const char16_t* text, int id, int x, int y, int width) {
  return {WC_BUTTON, text, id, x, y, width, 8, BS_AUTOCHECKBOX | kTab, 0};
}
// `style` adds WS_GROUP | WS_TABSTOP on the first button of a group.
inline ControlTemplate Radio(const char16_t* text, int id, int x, int y, int width, uint32_t style = 0) {
  return {WC_BUTTON, text, id, x, y, width, 8, BS_AUTORADIOBUTTON | style, 0};
}
inline ControlTemplate Edit(int id, int x, int y, int width, uint32_t style) {
  return {WC_EDIT, u"", id, x, y, width, 8, style | kTab | WS_BORDER, 0};
}
// A drop-down: one row of field, `rows` rows of list when it drops.
inline ControlTemplate DropDown(int id, int x, int y, int width, int rows) {
  return {WC_COMBOBOX, u"", id, x, y, width, 8 * (rows + 1), CBS_DROPDOWN | kTab | WS_VSCROLL, 0};
}
inline ControlTemplate ListBox(int id, int x, int y, int width, int height) {
  return {WC_LISTBOX, u"", id, x, y, width, height, LBS_NOTIFY | kTab | WS_VSCROLL | WS_BORDER, 0};
}
inline ControlTemplate Group(const char16_t* text, int x, int y, int width, int height) {
  return {WC_BUTTON, text, -1, x, y, width, height, BS_GROUPBOX, 0};
}
inline ControlTemplate Progress(int id, int x, int y, int width) { return {WC_PROGRESS, u"", id, x, y, width, 8, 0, 0}; }

}  // namespace zelb::tpl
