#include "shell/index_dialogs.h"

#include <chrono>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "resources/resources.h"
#include "storage/index_file.h"
#include "storage/progress.h"
#include "text/convert.h"

namespace zelb {
namespace {

HWND g_progressOwner = nullptr;
HWND g_progressWindow = nullptr;
bool g_progressCancelled = false;  // the user cancelled; the next update tells the pass
std::chrono::steady_clock::time_point g_lastRepaint;

// A pass reports every record; drawing the whole screen each time would make the pass itself
// many times slower, so the screen follows each new percent and otherwise a few times a second.
bool RepaintDue(bool step) {
  const auto now = std::chrono::steady_clock::now();
  if (!step && now - g_lastRepaint < std::chrono::milliseconds(100)) return false;
  g_lastRepaint = now;
  return true;
}

intptr_t ProgressProc(HWND dialog, uint32_t message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && LOWORD(wParam) == IDC_CANCEL) {
    // The pass stops at its next update and closes the window itself.
    g_progressCancelled = true;
    return 1;
  }
  if (message == WM_DESTROY && g_progressWindow == dialog) g_progressWindow = nullptr;
  return message == WM_INITDIALOG ? 1 : 0;
}

// No message loop runs during a pass: what the user typed meanwhile is looked at here. Esc
// stops the pass; the window's own button works; everything else is dropped, as a busy
// program would, rather than replayed on the list afterwards.
void TakeKeysDuringPass() {
  Message message;
  while (TakeInputNow(&message)) {
    if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
      g_progressCancelled = true;
    } else if (g_progressWindow != nullptr &&
               (message.window == g_progressWindow || GetParent(message.window) == g_progressWindow)) {
      DispatchMessage(message);
    }
  }
}

int OnProgress(const ProgressInfo& info) {
  switch (info.event) {
    case ProgressEvent::Open:
      g_progressCancelled = false;
      g_progressWindow = CreateDialogFrom(info.dialogId, g_progressOwner, ProgressProc);
      if (g_progressWindow == nullptr) return -1;
      SetWindowText(g_progressWindow, info.caption);
      SetDlgItemText(g_progressWindow, IDC_PROGRESS_TEXT, info.text);
      SendDlgItemMessage(g_progressWindow, IDC_PROGRESS_BAR, PBM_SETRANGE, 0, MAKEWPARAM(0, 100));
      SendDlgItemMessage(g_progressWindow, IDC_PROGRESS_BAR, PBM_SETSTEP, 1);
      SendDlgItemMessage(g_progressWindow, IDC_PROGRESS_BAR, PBM_SETPOS, 0);
      break;
    case ProgressEvent::Update:
      if (g_progressCancelled) return 1;
      if (g_progressWindow == nullptr) return 0;
      SetDlgItemText(g_progressWindow, IDC_PROGRESS_TEXT, info.text);
      if (info.step) SendDlgItemMessage(g_progressWindow, IDC_PROGRESS_BAR, PBM_STEPIT);
      if (!RepaintDue(info.step)) return 0;
      TakeKeysDuringPass();
      // A cancel posted to the window arrives here.
      PumpPendingMessages();
      return g_progressCancelled ? 1 : 0;
    case ProgressEvent::Close:
      if (g_progressWindow != nullptr) DestroyWindow(g_progressWindow);
      g_progressWindow = nullptr;
      g_progressCancelled = false;
      break;
  }
  // No message loop runs during the pass: let the screen show the change now.
  PumpPendingMessages();
  return 0;
}

void ShowCounters(HWND dialog, LogFile* log) {
  IndexCounters counters{};
  GetIndexCounters(log, &counters);
  SetDlgItemText(dialog, IDC_INDEX_DATA_PAGES, DecimalText(counters.dataPages & 0x00FFFFFF));
  SetDlgItemText(dialog, IDC_INDEX_CACHE_PAGES, DecimalText(counters.cachePages));
  SetDlgItemText(dialog, IDC_INDEX_USED, DecimalText(counters.usedBuffers));
  SetDlgItemText(dialog, IDC_INDEX_FREE, DecimalText(counters.freeBuffers));
  SetDlgItemText(dialog, IDC_INDEX_HITS, DecimalText(counters.hits));
  SetDlgItemText(dialog, IDC_INDEX_REQUESTS, DecimalText(counters.requests));
}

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

void InstallProgressWindow(HWND mainWindow) {
  g_progressOwner = mainWindow;
  if (mainWindow == nullptr) SetProgressCallback({});
  else SetProgressCallback(OnProgress);
}

void ShowIndexInfoDialog(HWND owner, LogFile* log) {
  if (log == nullptr || !HasIndex(log)) return;
  g_infoLog = log;
  DialogBox(DIALOG_INDEX_INFO, owner, IndexInfoProc);
  g_infoLog = nullptr;
}

}  // namespace zelb
