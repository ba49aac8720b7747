#include "shell/list_actions.h"

#include <string>

#include "diag/messages.h"
#include "platform/message_box.h"
#include "platform/ui/dialog.h"
#include "resources/resources.h"
#include "shell/entry_dialogs.h"
#include "shell/settings.h"
#include "storage/callsign_index.h"
#include "storage/index_file.h"
#include "text/convert.h"

namespace zelb {
namespace {

int SelectedItem(const LogList* list) {
  return static_cast<int>(SendMessage(list->window, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

}  // namespace

void OpenSelectedRecord(HWND owner, LogList* list) {
  if (list == nullptr) return;
  const bool changeable = list->kind == LogListKind::Add || (GetSettings().WinFlag & WF_BASE_LOG_UPDATE);
  const int item = SelectedItem(list);
  if (item < 0) return;
  QsoRecord record;
  int historyItem = -1;
  if (list->kind == LogListKind::History) {
    ListViewItem data;
    data.mask = LVIF_PARAM;
    data.item = item;
    SendMessage(list->window, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&data));
    if (GetRecord(list->log, static_cast<uint32_t>(data.param), &record) != 0) return;
    historyItem = item;
  } else if (GetRecord(list->log, RowOfItem(*list, item), &record) != 0) {
    return;
  }
  OpenRecordDialog(owner, changeable ? ENTRY_EDIT : ENTRY_VIEW, record, list, historyItem);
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
  // A log opened for reading only is refused before the question, not after it.
  if (list->log->readOnlyError != ERROR_SUCCESS) {
    (void)CheckLogWritable(list->log);
    return;
  }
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
  // The open dialogs hear of a delete only once the log has it.
  if (IndexWanted(list->log)) {
    if (MarkRecord(list->log, row, MARK_DELETED) == 0 && SyncLogData(list->log) == 0) {
      AdjustEntryDialogsForDeletedRow(list->log, row, false);
      if (HasIndex(list->log) && RemoveCallSign(list->log, &record) == 0) FlushIndex(list->log);
    }
  } else if (DeleteRecord(list->log, row) == 0) {
    AdjustEntryDialogsForDeletedRow(list->log, row, true);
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
