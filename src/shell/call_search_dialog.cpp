/*
 * Shows the modeless call-sign search dialog. ShowCallSearchDialog creates it once and keeps its
 * handle in the settings' SearchDialog, which the WM_DESTROY handler clears. Each search button
 * reads the typed call, narrows it and runs SearchCallHistory without an entry window. The dialog
 * then closes, or, with the continue box checked, stays open with the call selected for the next
 * search.
 */
#include "shell/call_search_dialog.h"

#include "diag/messages.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "resources/resources.h"
#include "shell/call_history.h"
#include "shell/log_list.h"
#include "shell/settings.h"
#include "text/convert.h"

namespace zelb {
namespace {

constexpr int kCallChars = 8;

void CloseSearchDialog(HWND dialog) {
  DestroyWindow(dialog);  // the destroy handler forgets the window
}

void RunSearch(HWND dialog, uint32_t mode) {
  Settings& s = GetSettings();
  // The buffer holds kCallChars (8) characters plus a terminator, so longer input is cut to 8
  // characters.
  char16_t typed[kCallChars + 1] = {};
  GetDlgItemTextLimited(dialog, IDC_SEARCH_CALL, typed, kCallChars + 1);
  if (s.WinFlag & WF_TO_HALFWIDTH) ToHalfWidth(typed);
  char key[kCallChars + 1] = {};
  (void)NarrowCallSign(typed, key, sizeof key);  // a refused character leaves the accepted part
  const bool keep = (s.TmpFlag & TF_SEARCH_CONTINUE) != 0;
  // A null window means no entry title is set. A result of 0 means at least one QSO was found.
  const int found = SearchCallHistory(nullptr, mode, key);
  if (found != 0) {
    if (!keep) CloseSearchDialog(dialog);
    ReportMessage(MSG_NO_DATA, SEVERITY_INFO);
  } else if (!keep) {
    CloseSearchDialog(dialog);
    FocusShownList();
  }
  // Focus and a full selection of the call box let the next call be typed over the last one.
  if (keep && IsWindow(dialog)) {
    SetFocus(GetDlgItem(dialog, IDC_SEARCH_CALL));
    SendDlgItemMessage(dialog, IDC_SEARCH_CALL, EM_SETSEL, 0, static_cast<LPARAM>(-1));
  }
}

intptr_t CallSearchProc(HWND dialog, uint32_t message, WPARAM wParam, LPARAM) {
  Settings& s = GetSettings();
  switch (message) {
    case WM_ACTIVATE:
      if (s.WinFlag & WF_AUTO_IME) SetInputMethodOpen(dialog, false);
      return 0;
    case WM_INITDIALOG:
      CheckDlgButton(dialog, IDC_SEARCH_CONTINUE, (s.TmpFlag & TF_SEARCH_CONTINUE) != 0);
      return 1;
    case WM_DESTROY:
      // However the dialog goes (Cancel, a search, its owner's end), the handle goes with it.
      if (s.SearchDialog == dialog) s.SearchDialog = nullptr;
      return 0;
    case WM_COMMAND: {
      // The check box is copied into TF_SEARCH_CONTINUE before any command is handled, so this
      // search and the next opening of the dialog both see the current choice.
      if (IsDlgButtonChecked(dialog, IDC_SEARCH_CONTINUE)) s.TmpFlag |= TF_SEARCH_CONTINUE;
      else s.TmpFlag &= ~TF_SEARCH_CONTINUE;
      switch (LOWORD(wParam)) {
        case IDC_OK:
        // OK, which Enter gives, searches for the exact call.
        case IDC_SEARCH_EXACT: RunSearch(dialog, HISTORY_EXACT); return 1;
        case IDC_SEARCH_CONTAINS: RunSearch(dialog, HISTORY_CONTAINS); return 1;
        case IDC_SEARCH_PREFIX: RunSearch(dialog, HISTORY_PREFIX); return 1;
        case IDC_CANCEL:
          CloseSearchDialog(dialog);
          FocusShownList();
          return 1;
        default: return 0;
      }
    }
    default:
      return 0;
  }
}

}  // namespace

void ShowCallSearchDialog(HWND owner) {
  Settings& s = GetSettings();
  // A stored handle that no longer names a window is treated as none. If creation fails, the
  // handle stays null and nothing is brought forward.
  if (s.SearchDialog == nullptr || !IsWindow(s.SearchDialog)) {
    const int templateId = (s.WinFlag & WF_COMPACT_SEARCH) ? DIALOG_CALL_SEARCH_COMPACT : DIALOG_CALL_SEARCH;
    s.SearchDialog = CreateDialogFrom(templateId, owner, CallSearchProc);
    if (s.SearchDialog == nullptr) return;
  }
  SetForegroundWindow(s.SearchDialog);
}

}  // namespace zelb
