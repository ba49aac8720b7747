/*
 * Runs the log reorganisation command. A modal dialog records which logs to compact in a Choice.
 * Each chosen log is confirmed when the settings ask, then compacted by ReorganiseLog, which
 * brings entry dialogs, history and log lists in line with the result. g_running, held by a
 * RunningFlag for the whole command, makes a nested start return at once.
 */
#include "shell/reorganise.h"

#include "diag/messages.h"
#include "platform/message_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "resources/resources.h"
#include "shell/entry_dialogs.h"
#include "shell/log_list.h"
#include "shell/main_window.h"
#include "shell/settings.h"
#include "storage/log_compaction.h"

namespace zelb {
namespace {

struct Choice {
  bool base = false;
  bool add = false;
  bool forced = false;
};

bool g_running = false;

intptr_t ReorganiseProc(HWND dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowData(dialog, 0, lParam);
      // The base log starts checked; the choice is copied from the boxes only on OK.
      CheckDlgButton(dialog, IDC_REORGANISE_BASE, true);
      return 1;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_OK) {
        auto* choice = reinterpret_cast<Choice*>(GetWindowData(dialog, 0));
        choice->base = IsDlgButtonChecked(dialog, IDC_REORGANISE_BASE);
        choice->add = IsDlgButtonChecked(dialog, IDC_REORGANISE_ADD);
        choice->forced = IsDlgButtonChecked(dialog, IDC_REORGANISE_FORCED);
        EndDialog(dialog, IDC_OK);
        return 1;
      }
      if (LOWORD(wParam) == IDC_CANCEL) {
        EndDialog(dialog, IDC_CANCEL);
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

enum class Answer { Go, Skip, Stop };

Answer Confirm(const char16_t* text) {
  // Without the confirmation setting, every chosen log goes ahead unasked.
  if ((GetSettings().WinFlag & WF_CONFIRM_UPDATE) == 0) return Answer::Go;
  switch (ShowMessageBox(MainWindow(), text, u"DATAの整理", MB_YESNOCANCEL)) {
    case IDYES: return Answer::Go;
    case IDNO: return Answer::Skip;
    default: return Answer::Stop;  // Cancel, or the box closed
  }
}

// Keeps a second reorganisation from starting while the boxes or the progress window are up.
struct RunningFlag {
  // Being scoped, the flag is cleared on every return path of ReorganiseLogs.
  RunningFlag() { g_running = true; }
  ~RunningFlag() { g_running = false; }
  RunningFlag(const RunningFlag&) = delete;
  RunningFlag& operator=(const RunningFlag&) = delete;
};

}  // namespace

int ReorganiseLog(LogList* list, bool forced) {
  // Nothing to compact counts as success.
  if (list == nullptr || list->log == nullptr) return 0;
  LogFile* log = list->log;
  CompactionOutcome outcome;
  const int result = CompactLog(log, forced, &outcome);
  // Dialogs and history are adjusted only when the compaction succeeded and dropped rows.
  if (result == 0 && !outcome.droppedRows.empty()) {
    // Open edit dialogs and history items named rows that now hold other QSOs.
    AdjustEntryDialogsForCompaction(log, outcome);
    ForgetHistoryRowsOf(log);
  }
  // Also after a failure: a log another program changed has been counted again.
  RefreshLogListsOf(log);
  ShowLogList(list);
  return result;
}

int ReorganiseLogs(HWND owner) {
  if (g_running) return 0;
  const RunningFlag running;
  Choice choice;
  const intptr_t result = DialogBox(DIALOG_REORGANISE, owner, ReorganiseProc, reinterpret_cast<LPARAM>(&choice));
  if (result == -1) {
    ReportMessage(MSG_DIALOG_FAILED, SEVERITY_ERROR);
    return 0;
  }
  // Cancel, or a dialog closed without OK, does nothing.
  if (result != IDC_OK) return 0;
  if (choice.base) {
    const Answer answer = Confirm(u"BaseLogFileの整理を行ってもよろしいですか？");
    // Stop ends the command, so a Stop on the base log also skips the add log; Skip moves on to
    // the next log.
    if (answer == Answer::Stop) return 0;
    if (answer == Answer::Go) {
      // The list is brought up before its log is compacted, and ReorganiseLog shows it again
      // afterwards.
      ShowLogListById(LIST_BASE);
      (void)ReorganiseLog(FindLogList(LIST_BASE), choice.forced);  // it reports its own failures
    }
  }
  if (choice.add) {
    const Answer answer = Confirm(u"AddLogFileの整理を行ってもよろしいですか？");
    if (answer == Answer::Stop) return 0;
    if (answer == Answer::Go) {
      ShowLogListById(LIST_ADD);
      (void)ReorganiseLog(FindLogList(LIST_ADD), choice.forced);
    }
  }
  // Always 0, whatever the compactions returned.
  return 0;
}

}  // namespace zelb
