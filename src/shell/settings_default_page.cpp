// The Default page: the entry fields' default values. The drop-downs offer a list's values newest
// first and show the newest; OK makes each field's text the newest value of its list (an empty
// text an empty value, which the file leaves out) and writes the default-values file.
#include <string>

#include "entry/default_values.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "resources/resources.h"
#include "shell/settings_pages.h"

namespace zelb {
namespace {

struct DefaultField {
  int control;
  int list;
  bool offersRemarks;  // the REMK values are offered too
};
// In the order OK applies them.
constexpr DefaultField kDefaultFields[] = {
    {IDC_DEFAULT_FREQ, DEFAULT_FREQ, false},     {IDC_DEFAULT_MODE, DEFAULT_MODE, false},
    {IDC_DEFAULT_REMARKS1, DEFAULT_REM1, true},  {IDC_DEFAULT_REMARKS2, DEFAULT_REM2, true},
    {IDC_DEFAULT_HIS, DEFAULT_RSTH, false},      {IDC_DEFAULT_MY, DEFAULT_RSTM, false},
    {IDC_DEFAULT_QSL, DEFAULT_QSL, false},
};
constexpr int kReadChars = 79;

bool IsDropDown(int control) { return control >= IDC_DEFAULT_REMARKS1 && control <= IDC_DEFAULT_MODE; }

// Inserting each value at the top, oldest first, leaves them newest first.
void InsertOldestFirst(HWND page, int control, int list) {
  const DefaultValueList& values = GetDefaultValueList(list);
  for (auto value = values.rbegin(); value != values.rend(); ++value) {
    SendDlgItemMessage(page, control, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(value->c_str()));
  }
}

void Fill(HWND page) {
  for (const DefaultField& field : kDefaultFields) {
    const std::u16string* newest = FirstDefaultValue(field.list);
    if (IsDropDown(field.control)) {
      SendDlgItemMessage(page, field.control, CB_RESETCONTENT);
      if (field.offersRemarks) InsertOldestFirst(page, field.control, DEFAULT_REMK);
      InsertOldestFirst(page, field.control, field.list);
    }
    SetDlgItemText(page, field.control, newest != nullptr ? *newest : std::u16string());
  }
}

void Apply(HWND page) {
  for (const DefaultField& field : kDefaultFields) {
    char16_t text[kReadChars + 1] = {};
    GetDlgItemTextLimited(page, field.control, text, kReadChars + 1);
    // A value that finds no memory has said so; the others still count.
    (void)PromoteDefaultValue(field.list, text);
  }
  (void)SaveDefaultsFile();
}

}  // namespace

intptr_t DefaultPageProc(HWND page, uint32_t message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      Fill(page);
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_REFILL_DEFAULTS: Fill(page); return 1;
        case IDC_OK: Apply(page); return 1;
        default: return 0;
      }
    default:
      return 0;
  }
}

}  // namespace zelb
