#include "shell/change_export.h"

#include "diag/messages.h"
#include "platform/ui/dialog.h"
#include "resources/resources.h"
#include "shell/add_log_commands.h"
#include "shell/log_list.h"
#include "shell/settings.h"
#include "storage/callsign_index.h"
#include "storage/index_file.h"
#include "storage/log_file.h"

namespace zelb {
namespace {

struct ExportChoice {
  int box;
  uint32_t bit;
};
constexpr ExportChoice kChoices[] = {
    {IDC_EXPORT_ADDED, EXPORT_ADDED},
    {IDC_EXPORT_UPDATED, EXPORT_UPDATED},
    {IDC_EXPORT_DELETED, EXPORT_DELETED},
};

intptr_t ExportProc(HWND dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowData(dialog, 0, lParam);
      *reinterpret_cast<uint32_t*>(lParam) = 0;
      for (const ExportChoice& choice : kChoices) CheckDlgButton(dialog, choice.box, true);
      return 1;
    }
    case WM_COMMAND: {
      auto* selection = reinterpret_cast<uint32_t*>(GetWindowData(dialog, 0));
      if (LOWORD(wParam) == IDC_OK) {
        for (const ExportChoice& choice : kChoices) {
          if (IsDlgButtonChecked(dialog, choice.box)) *selection |= choice.bit;
        }
        EndDialog(dialog, IDC_OK);
        return 1;
      }
      if (LOWORD(wParam) == IDC_CANCEL) {
        EndDialog(dialog, IDC_CANCEL);
        return 1;
      }
      return 0;
    }
    default:
      return 0;
  }
}

// The add log, asked for the first time a record is to go there; null when none could be had.
LogList* AddLogList(HWND owner) {
  if (LogList* list = FindLogList(LIST_ADD)) return list;
  if (AddLogFileCommand(owner, ADDLOG_OPEN_OR_CREATE) != 0) return nullptr;
  return FindLogList(LIST_ADD);
}

// Copies the selected records in the base log's order. A failed read or append ends the copy:
// going on past a full card would leave gaps in what reaches the desktop and say nothing.
int CopySelected(HWND owner, LogFile* base, uint32_t selection, LogList** added) {
  QsoRecord record{};
  for (uint32_t row = 0; row < base->recordCount; ++row) {
    if (GetRecord(base, row, &record) != 0) return -1;
    if (!IsSelectedForExport(record, selection)) continue;
    if (*added == nullptr && (*added = AddLogList(owner)) == nullptr) return -1;
    LogFile* log = (*added)->log;
    record.bytes[kMarkOffset] = MARK_PLAIN;
    record.row = static_cast<int32_t>(log->recordCount);
    if (AppendRecord(log, &record) != 0) return -1;
    if (HasIndex(log) && InsertCallSign(log, &record) != 0) return -1;
  }
  return 0;
}

}  // namespace

bool IsSelectedForExport(const QsoRecord& record, uint32_t selection) {
  switch (record.bytes[kMarkOffset]) {
    case MARK_ADDED: return (selection & EXPORT_ADDED) != 0;
    case MARK_UPDATED: return (selection & EXPORT_UPDATED) != 0;
    case MARK_DELETED: return (selection & EXPORT_DELETED) != 0;
    default: return false;
  }
}

int ExportChanges(HWND owner) {
  LogList* base = FindLogList(LIST_BASE);
  if (base == nullptr) return -1;
  uint32_t selection = 0;
  const intptr_t answer = DialogBox(DIALOG_EXPORT, owner, ExportProc, reinterpret_cast<LPARAM>(&selection));
  if (answer == -1) {
    ReportMessage(MSG_DIALOG_FAILED, SEVERITY_ERROR);
    return -1;
  }
  if (answer != IDC_OK) return -1;
  LogList* added = FindLogList(LIST_ADD);
  int result = CopySelected(owner, base->log, selection, &added);
  if (added == nullptr) return result;
  // What was appended reaches the card before the export counts as done.
  if (SyncLogData(added->log) != 0) result = -1;
  if (HasIndex(added->log) && FlushIndex(added->log) != 0) result = -1;
  RefreshLogList(added);
  const uint32_t flags = GetSettings().WinFlag;
  if (!(flags & WF_NO_MOVE_LAST)) {
    if (flags & WF_DESCENDING) {
      MoveToFirstRow(added);
    } else {
      MoveToLastRow(added);
    }
  }
  ShowLogList(added);
  return result;
}

}  // namespace zelb
