#include "shell/progress_window.h"

#include <chrono>
#include <string>

#include "diag/messages.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "resources/resources.h"
#include "shell/progress_pace.h"
#include "storage/progress.h"

namespace zelb {
namespace {

struct PassLook {
  ProgressTask task;
  int templateId;
  int textId;
  int barId;
  const char16_t* caption;
  const char16_t* firstText;
  const char16_t* newsFormat;  // done, total, percent
};

constexpr PassLook kPassLooks[] = {
    {ProgressTask::BuildCallSignIndex, DIALOG_PROGRESS, IDC_PROGRESS_TEXT, IDC_PROGRESS_BAR, u"Create Index",
     u"Execute ...", u"Execut ... %d/%d(%d%%)"},
    {ProgressTask::DeleteRecord, DIALOG_PROGRESS, IDC_PROGRESS_TEXT, IDC_PROGRESS_BAR, u"DATAの削除", u"Execute ...",
     u"Execut ... %d/%d(%d%%)"},
    {ProgressTask::LoadMasterFile, DIALOG_PROGRESS, IDC_PROGRESS_TEXT, IDC_PROGRESS_BAR, u"Master File Loading",
     u"Loading ... ", u"Loading ... %d/%d(%d%%)"},
    {ProgressTask::MarkWorkedConfirmed, DIALOG_PROGRESS, IDC_PROGRESS_TEXT, IDC_PROGRESS_BAR, u"Master File Mark",
     u"Marking W/C ... ", u"Marking W/C ... %d/%d(%d%%)"},
    {ProgressTask::ReorganiseLog, DIALOG_REORGANISE_PROGRESS, IDC_REORGANISE_PROGRESS_TEXT,
     IDC_REORGANISE_PROGRESS_BAR, u"Log整理処理", u"Adjustment. ", u"Execut ... %d/%d(%d%%)"},
    {ProgressTask::ExportAdif, DIALOG_PROGRESS, IDC_PROGRESS_TEXT, IDC_PROGRESS_BAR, u"ADIF出力", u"Writing ... ",
     u"Writing ... %d/%d(%d%%)"},
    {ProgressTask::ImportAdif, DIALOG_PROGRESS, IDC_PROGRESS_TEXT, IDC_PROGRESS_BAR, u"ADIF取込", u"Reading ... ",
     u"Reading ... %d/%d(%d%%)"},
};

const PassLook& LookOf(ProgressTask task) {
  for (const PassLook& look : kPassLooks) {
    if (look.task == task) return look;
  }
  return kPassLooks[0];
}

HWND g_progressOwner = nullptr;
const PassLook* g_look = &kPassLooks[0];
HWND g_progressWindow = nullptr;
HWND g_focusBeforePass = nullptr;  // where the keys were when the pass began
bool g_progressCancelled = false;  // the user cancelled; the next update tells the pass
ProgressPace g_pace;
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

ProgressAnswer OpenWindow(ProgressTask task) {
  const PassLook& look = LookOf(task);
  g_look = &look;
  g_progressCancelled = false;
  g_focusBeforePass = GetFocus();
  g_progressWindow = CreateDialogFrom(look.templateId, g_progressOwner, ProgressProc);
  if (g_progressWindow == nullptr) {
    ReportMessage(MSG_DIALOG_FAILED, SEVERITY_ERROR);
    return ProgressAnswer::Failed;
  }
  SetWindowText(g_progressWindow, look.caption);
  SetDlgItemText(g_progressWindow, look.textId, look.firstText);
  SendDlgItemMessage(g_progressWindow, look.barId, PBM_SETRANGE, 0, MAKEWPARAM(0, 100));
  SendDlgItemMessage(g_progressWindow, look.barId, PBM_SETSTEP, 1);
  SendDlgItemMessage(g_progressWindow, look.barId, PBM_SETPOS, 0);
  // No message loop runs during the pass: let the screen show the window now.
  PumpPendingMessages();
  StartPace(&g_pace, std::chrono::steady_clock::now());
  return ProgressAnswer::GoOn;
}

ProgressAnswer ShowNews(uint32_t done, uint32_t total) {
  const ProgressNews news = PaceRow(&g_pace, done, total, std::chrono::steady_clock::now());
  if (news == ProgressNews::None) return ProgressAnswer::GoOn;
  if (g_progressCancelled) return ProgressAnswer::Cancelled;
  if (g_progressWindow == nullptr) return ProgressAnswer::GoOn;
  const MessageArg args[] = {MessageArg{int64_t{done}}, MessageArg{int64_t{total}},
                             MessageArg{int64_t{g_pace.percent}}};
  SetDlgItemText(g_progressWindow, g_look->textId, FormatMessageText(g_look->newsFormat, args, 3));
  const bool step = news == ProgressNews::TextAndStep;
  if (step) SendDlgItemMessage(g_progressWindow, g_look->barId, PBM_STEPIT);
  if (!RepaintDue(step)) return ProgressAnswer::GoOn;
  TakeKeysDuringPass();
  // A cancel posted to the window arrives here.
  PumpPendingMessages();
  return g_progressCancelled ? ProgressAnswer::Cancelled : ProgressAnswer::GoOn;
}

void CloseWindow() {
  if (g_progressWindow != nullptr) DestroyWindow(g_progressWindow);
  g_progressWindow = nullptr;
  g_progressCancelled = false;
  // A pass that came from an entry dialog's save (a log opened anew) gives its keys back; going
  // it would hand them to the main window.
  ReturnFocus(g_focusBeforePass);
  g_focusBeforePass = nullptr;
  PumpPendingMessages();
}

ProgressAnswer OnProgress(const ProgressReport& report) {
  switch (report.stage) {
    case ProgressStage::Start: return OpenWindow(report.task);
    case ProgressStage::Advance: return ShowNews(report.done, report.total);
    case ProgressStage::Finish: CloseWindow(); break;
  }
  return ProgressAnswer::GoOn;
}

}  // namespace

void InstallProgressWindow(HWND mainWindow) {
  g_progressOwner = mainWindow;
  if (mainWindow == nullptr) SetProgressCallback({});
  else SetProgressCallback(OnProgress);
}

}  // namespace zelb
