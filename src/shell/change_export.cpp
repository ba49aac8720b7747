#include "shell/change_export.h"

#include <string_view>
#include <unordered_set>
#include <vector>

#include "diag/messages.h"
#include "platform/memory.h"
#include "platform/ui/dialog.h"
#include "resources/resources.h"
#include "shell/add_log_commands.h"
#include "shell/log_list.h"
#include "shell/settings.h"
#include "storage/log_file.h"
#include "storage/whole_append.h"

namespace zelb {
namespace {

constexpr size_t kFieldBytes = 200;  // a record's fields: what makes two records the same QSO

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

struct ExportCounts {
  uint32_t copied = 0;
  uint32_t skipped = 0;  // already in the add log, field for field
};

// The selected records of the base log, in its order, unmarked; -1 after a failed read.
int ReadSelected(LogFile* base, uint32_t selection, std::vector<QsoRecord>* chosen) {
  QsoRecord record{};
  for (uint32_t row = 0; row < base->recordCount; ++row) {
    if (GetRecord(base, row, &record) != 0) return -1;
    if (!IsSelectedForExport(record, selection)) continue;
    record.bytes[kMarkOffset] = MARK_PLAIN;
    chosen->push_back(record);
  }
  return 0;
}

// Every record of the log, read once: 0, or -1 after a message.
int ReadWholeLog(LogFile* log, std::vector<char>* bytes) {
  LockGuard guard(log->lock);
  const size_t size = static_cast<size_t>(log->recordCount) * kRecordBytes;
  if (!ResizeBuffer(bytes, size)) {
    ReportMessage(MSG_NO_MEMORY, SEVERITY_ERROR, size);
    return -1;
  }
  if (log->recordCount == 0) return 0;
  if (SeekRow(log, 0) != 0) return -1;
  return ReadRecords(log, bytes->data(), log->recordCount);
}

// Drops the records whose 200 field bytes the add log already holds (an export run before, or
// cut off and run again), and the second of two alike; the change mark does not count.
int DropRecordsAlreadyThere(LogFile* log, std::vector<QsoRecord>* chosen, ExportCounts* counts) {
  std::vector<char> existing;
  if (ReadWholeLog(log, &existing) != 0) return -1;
  std::unordered_set<std::string_view> bodies;
  bodies.reserve(log->recordCount + chosen->size());
  for (size_t offset = 0; offset < existing.size(); offset += kRecordBytes) {
    bodies.emplace(existing.data() + offset, kFieldBytes);
  }
  std::vector<QsoRecord> kept;
  kept.reserve(chosen->size());
  for (const QsoRecord& record : *chosen) {
    if (bodies.contains(std::string_view(record.bytes, kFieldBytes))) {
      ++counts->skipped;
      continue;
    }
    kept.push_back(record);
    // The body's bytes stay where they are: `kept` has room for every record already.
    bodies.emplace(kept.back().bytes, kFieldBytes);
  }
  *chosen = std::move(kept);
  return 0;
}

// Copies the selected records, in the base log's order, as one append: a failure, or a kill,
// leaves the add log as it was, so that nothing reaches the desktop with gaps.
int CopySelected(HWND owner, LogFile* base, uint32_t selection, LogList** added, ExportCounts* counts) {
  std::vector<QsoRecord> chosen;
  if (ReadSelected(base, selection, &chosen) != 0) return -1;
  if (chosen.empty()) return 0;
  if (*added == nullptr && (*added = AddLogList(owner)) == nullptr) return -1;
  LogFile* log = (*added)->log;
  if (DropRecordsAlreadyThere(log, &chosen, counts) != 0) return -1;
  if (AppendRecordsWhole(log, chosen.data(), static_cast<uint32_t>(chosen.size())) != 0) return -1;
  counts->copied = static_cast<uint32_t>(chosen.size());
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
  ExportCounts counts;
  const int result = CopySelected(owner, base->log, selection, &added, &counts);
  if (added == nullptr) return result;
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
  if (result == 0) {
    ReportMessage(MSG_CHANGES_EXPORTED, SEVERITY_INFO, counts.copied, added->log->path, counts.skipped);
  }
  return result;
}

}  // namespace zelb
