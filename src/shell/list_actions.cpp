#include "shell/list_actions.h"

#include <string>

#include "diag/messages.h"
#include "platform/message_box.h"
#include "platform/ui/dialog.h"
#include "resources/resources.h"
#include "shell/settings.h"
#include "storage/callsign_index.h"
#include "storage/index_file.h"
#include "text/convert.h"

namespace zelb {
namespace {

// The record view shows what the list showed: the fields in their order, trailing spaces cut.
intptr_t RecordViewProc(HWND dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const auto* record = reinterpret_cast<const QsoRecord*>(lParam);
      for (int column = COL_CALL; column < COLUMN_COUNT; ++column) {
        SetDlgItemText(dialog, IDC_RECORD_FIELD + column, CellText(*record, column, record->row + 1));
      }
      SetWindowText(dialog, u"QSO No." + DecimalText(record->row + 1));
      return 1;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_OK || LOWORD(wParam) == IDC_CANCEL) {
        EndDialog(dialog, LOWORD(wParam));
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

int SelectedItem(const LogList* list) {
  return static_cast<int>(SendMessage(list->window, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

}  // namespace

void OpenSelectedRecord(HWND owner, LogList* list) {
  if (list == nullptr) return;
  const int item = SelectedItem(list);
  if (item < 0) return;
  QsoRecord record;
  if (list->kind == LogListKind::History) {
    ListViewItem data;
    data.mask = LVIF_PARAM;
    data.item = item;
    SendMessage(list->window, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&data));
    if (GetRecord(list->log, static_cast<uint32_t>(data.param), &record) != 0) return;
  } else if (GetRecord(list->log, RowOfItem(*list, item), &record) != 0) {
    return;
  }
  // Until the entry dialogs take this over, the record is shown read-only.
  DialogBox(DIALOG_RECORD_VIEW, owner, RecordViewProc, reinterpret_cast<LPARAM>(&record));
}

void DeleteSelectedRecord(LogList* list) {
  if (list == nullptr) return;
  const bool allowed = list->kind == LogListKind::Add ||
                       (list->kind == LogListKind::Base && (GetSettings().WinFlag & WF_BASE_LOG_UPDATE));
  if (!allowed) {
    ReportMessage(MSG_HISTORY_NOT_DELETABLE, SEVERITY_ERROR);
    return;
  }
  const int item = SelectedItem(list);
  if (item < 0) return;
  const uint32_t row = RowOfItem(*list, item);
  QsoRecord record;
  if (GetRecord(list->log, row, &record) != 0) return;

  const std::u16string call = FieldToWide(record.bytes + FIELD_CALL.offset, FIELD_CALL.width);
  const std::u16string question = u"「" + DecimalText(static_cast<int>(row) + 1) + u"行目 " + call + u"」を削除してもよろしいですか？";
  const int answer = ShowMessageBox(nullptr, question, u"DATAの削除", MB_YESNO);
  if (answer != IDYES && answer != IDOK) return;

  // A log that is meant to have an index only ever marks, even while its index is lost:
  // the rows of the file stay where the next build expects them. The mark comes first, so a
  // crash before the index is flushed leaves an index whose log stamp no longer matches, and
  // the next start rebuilds it; the other way round a live QSO could vanish from the index.
  if (IndexWanted(list->log)) {
    if (MarkRecord(list->log, row, MARK_DELETED) == 0 && HasIndex(list->log) &&
        RemoveCallSign(list->log, &record) == 0) {
      FlushIndex(list->log);
    }
  } else if (DeleteRecord(list->log, row) == 0) {
    ForgetHistoryRowsOf(list->log);
  }
  RefreshLogList(list);
}

void DeleteInShownList() { DeleteSelectedRecord(ShownLogList()); }

bool HandleListNotify(HWND mainWindow, NotifyHeader* header, LRESULT* result) {
  *result = 0;
  if (header->code == HDN_ENDTRACK) {
    // From the header of any list: its new width reaches the other lists.
    const auto* drag = reinterpret_cast<const HeaderNotify*>(header);
    if (LogList* shown = ShownLogList(); shown != nullptr && drag->width > 0) {
      SendMessage(shown->window, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(drag->item), drag->width);
    }
    SyncColumnWidths();
    return true;
  }
  if (header->idFrom != IDC_LOG_LIST) return false;
  LogList* list = FindLogListByWindow(header->from);
  if (list == nullptr) return false;
  switch (header->code) {
    case LVN_GETDISPINFO:
      AnswerDisplayInfo(list, reinterpret_cast<ListViewDisplayInfo*>(header));
      return true;
    case LVN_ODFINDITEM:
      return false;
    case LVN_KEYDOWN:
      if ((GetKeyState(VK_DELETE) & 0x8000) || (GetKeyState(VK_BACK) & 0x8000)) DeleteSelectedRecord(list);
      return true;
    case NM_RETURN:
    case NM_DBLCLK:
      OpenSelectedRecord(mainWindow, list);
      return true;
    default:
      return true;
  }
}

}  // namespace zelb
