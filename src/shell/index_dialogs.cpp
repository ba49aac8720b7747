/*
 * Shows a modal dialog of one log's index pool counters, with a button that clears them and shows
 * the new values. ShowIndexInfoDialog puts the log in g_infoLog while DialogBox runs, because the
 * procedure is given no log, and clears it afterwards.
 */
#include "shell/index_dialogs.h"

#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "resources/resources.h"
#include "storage/index_file.h"
#include "text/convert.h"

namespace zelb {
namespace {

void ShowCounters(HWND dialog, LogFile* log) {
  IndexCounters counters{};
  GetIndexCounters(log, &counters);
  // Only the low 24 bits of dataPages are shown.
  SetDlgItemText(dialog, IDC_INDEX_DATA_PAGES, DecimalText(counters.dataPages & 0x00FFFFFF));
  SetDlgItemText(dialog, IDC_INDEX_CACHE_PAGES, DecimalText(counters.cachePages));
  SetDlgItemText(dialog, IDC_INDEX_USED, DecimalText(counters.usedBuffers));
  SetDlgItemText(dialog, IDC_INDEX_FREE, DecimalText(counters.freeBuffers));
  SetDlgItemText(dialog, IDC_INDEX_HITS, DecimalText(counters.hits));
  SetDlgItemText(dialog, IDC_INDEX_REQUESTS, DecimalText(counters.requests));
}

// Non-null only while ShowIndexInfoDialog's DialogBox runs.
LogFile* g_infoLog = nullptr;

intptr_t IndexInfoProc(HWND dialog, uint32_t message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      ShowCounters(dialog, g_infoLog);
      return 1;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_INDEX_CLEAR:
          ClearIndexCounters(g_infoLog);
          ShowCounters(dialog, g_infoLog);
          return 1;
        case IDC_OK:
        case IDC_CANCEL:
          EndDialog(dialog, LOWORD(wParam));
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}

}  // namespace

void ShowIndexInfoDialog(HWND owner, LogFile* log) {
  // A null log, or one without an index, shows nothing.
  if (log == nullptr || !HasIndex(log)) return;
  g_infoLog = log;
  DialogBox(DIALOG_INDEX_INFO, owner, IndexInfoProc);
  g_infoLog = nullptr;
}

}  // namespace zelb
