/*
 * Owns the main window's log lists: each LogList wraps a list view over one log, is made by
 * CreateLogList and is kept in g_lists. Base and Add lists are owner-data views that read each row
 * on demand through AnswerDisplayInfo with a one-row cache. The History list holds its own items,
 * added by AddListRow and changed by UpdateListRow. ShowLogList makes one list window visible at a
 * time, tracked by g_shownWindow, and the column order, count and widths come from the settings
 * and are copied across all lists.
 */
#include "shell/log_list.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "diag/messages.h"
#include "platform/memory.h"
#include "shell/entry_dialogs.h"
#include "shell/settings.h"
#include "text/convert.h"

namespace zelb {
namespace {

// Most recently used first.
std::vector<LogList*> g_lists;
// The window that ShowLogList showed last; null before any is shown or once that list is
// destroyed.
HWND g_shownWindow = nullptr;
// Set while SyncColumnWidths runs, so a call made during it returns at once.
bool g_syncingWidths = false;

// What each list id names; any other id names no list.
std::optional<LogListKind> KindOfId(uint32_t id) {
  switch (id) {
    case LIST_BASE: return LogListKind::Base;
    case LIST_ADD: return LogListKind::Add;
    case LIST_HISTORY: return LogListKind::History;
    default: return std::nullopt;
  }
}

void MoveToFront(LogList* list) {
  auto at = std::find(g_lists.begin(), g_lists.end(), list);
  // Rotating over begin to at+1 moves the found list to the front and shifts the earlier ones back
  // by one; A B C with C found becomes C A B.
  if (at != g_lists.end()) std::rotate(g_lists.begin(), at, at + 1);
}

Rect ListPlace() {
  const Settings& s = GetSettings();
  // The list always starts at y = CommandBarHeight and is 2 wider than the client. With
  // ClientHeight 300 and bar 26: menu shown gives height 274 and a bottom of 300; menu hidden
  // gives height 300 and a bottom of 326.
  const int height = (s.WinFlag & WF_MENU_HIDDEN) ? s.ClientHeight : s.ClientHeight - s.CommandBarHeight;
  return Rect{0, s.CommandBarHeight, s.ClientWidth + 2, s.CommandBarHeight + height};
}

int ListColumnCount() {
  const Settings& s = GetSettings();
  int count = 0;
  // Counts the leading ColumnOrder entries up to the first 0, capped by ShownColumnCount and
  // COLUMN_COUNT; order 1,4,2,0 with ShownColumnCount 5 gives 3.
  while (count < COLUMN_COUNT && static_cast<uint32_t>(count) < s.ShownColumnCount && s.ColumnOrder[count] != 0) {
    ++count;
  }
  return count;
}

void SetItemCountFromLog(LogList* list) {
  // Only owner-data lists take their item count from the log; a History list's count is the items
  // it holds.
  if (IsOwnerData(*list) && list->log != nullptr) {
    SendMessage(list->window, LVM_SETITEMCOUNT, list->log->recordCount, 0);
  }
}

void SendKeyPress(HWND window, uint32_t key) {
  // The down and up are both sent at once, so the list acts as if the key had been pressed.
  SendMessage(window, WM_KEYDOWN, key, 0);
  SendMessage(window, WM_KEYUP, key, 0);
}

void SetCells(HWND window, int item, const QsoRecord& record, int shownNumber) {
  const Settings& s = GetSettings();
  // Starts at 1 because the caller sets subitem 0 as the item's own text; ColumnOrder holds each
  // column index plus one.
  for (int i = 1; i < ListColumnCount(); ++i) {
    ListViewItem cell;
    cell.mask = LVIF_TEXT;
    cell.item = item;
    cell.subItem = i;
    cell.text = CellText(record, s.ColumnOrder[i] - 1, shownNumber);
    SendMessage(window, LVM_SETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&cell));
  }
}

void CopyText(const std::u16string& text, char16_t* buffer, int capacity) {
  if (buffer == nullptr || capacity <= 0) return;
  // Copies at most capacity - 1 characters and always terminates; capacity 4 with text "JA1ABC"
  // gives "JA1".
  const size_t count = std::min(text.size(), static_cast<size_t>(capacity - 1));
  std::copy_n(text.data(), count, buffer);
  buffer[count] = u'\0';
}

}  // namespace

void AnswerDisplayInfo(LogList* list, ListViewDisplayInfo* info) {
  const uint32_t row = RowOfItem(*list, info->item);
  // One row per list is cached; have is true when the asked row is the cached one.
  const bool have = static_cast<int32_t>(row) == list->cachedRow;
  // A row the log no longer has (it was opened anew, shorter) is not asked for.
  if (!have && !list->readFailed && row < list->log->recordCount) {
    // A failing read reports in a message box whose loop repaints this list, which asks
    // again: the list counts as failed before the read, so that it is reported once and
    // nothing more is read until the list is refreshed.
    list->readFailed = true;
    list->cachedRow = -1;
    if (GetRecord(list->log, row, &list->record) == 0) {
      list->cachedRow = static_cast<int32_t>(row);
      list->readFailed = false;
    }
  }
  // After a failed read cachedRow stays -1, so the row shows empty text and param 0.
  const bool valid = list->cachedRow == static_cast<int32_t>(row);
  if (info->mask & LVIF_IMAGE) info->image = 0;
  if (info->mask & LVIF_PARAM) info->param = valid ? list->record.row : 0;
  if (info->mask & LVIF_STATE) info->state = 0;
  if (info->mask & LVIF_TEXT) {
    const Settings& s = GetSettings();
    std::u16string text;
    if (valid && info->subItem >= 0 && info->subItem < ListColumnCount()) {
      // The shown number is 1-based: row 0 shows as 1.
      text = CellText(list->record, s.ColumnOrder[info->subItem] - 1, static_cast<int>(row) + 1);
    }
    CopyText(text, info->text, info->textMax);
  }
}

std::u16string CellText(const QsoRecord& record, int column, int shownNumber) {
  // COL_ROWID shows the passed number rather than a record field; ids at or below it, or at
  // COLUMN_COUNT and above, give a single space.
  if (column == COL_ROWID) return DecimalText(shownNumber);
  if (column <= COL_ROWID || column >= COLUMN_COUNT) return u" ";
  const RecordColumn& field = kColumns[column];
  std::u16string text = FieldToWide(record.bytes + field.offset, static_cast<size_t>(field.width));
  // A CALL cell of a record marked deleted gets the DeletedMark character in front of the call.
  if (column == COL_CALL && record.bytes[kMarkOffset] == MARK_DELETED) {
    text.insert(text.begin(), static_cast<char16_t>(GetSettings().DeletedMark));
  }
  return text;
}

bool IsOwnerData(const LogList& list) { return list.kind != LogListKind::History; }

uint32_t RowOfItem(const LogList& list, int item) {
  // A negative item counts as 0. With WF_DESCENDING, item 0 is the last row: 10 records and item 2
  // give row 7; an index at or past the record count is returned unchanged.
  const auto index = static_cast<uint32_t>(item < 0 ? 0 : item);
  if ((GetSettings().WinFlag & WF_DESCENDING) && list.log != nullptr && index < list.log->recordCount) {
    return list.log->recordCount - index - 1;
  }
  return index;
}

int CreateLogList(HWND parent, uint32_t id, LogFile* log) {
  const std::optional<LogListKind> kind = KindOfId(id);
  // An id that names no list creates nothing and returns -1.
  if (!kind) return -1;
  LogList* list = NewRecord<LogList>();
  if (list == nullptr) {
    ReportMessage(MSG_NO_MEMORY, SEVERITY_ERROR, sizeof(LogList));
    return -1;
  }
  list->id = id;
  list->kind = *kind;
  list->log = log;
  const Rect place = ListPlace();
  CreateParams params;
  params.className = WC_LISTVIEW;
  params.text = u"Log";
  // Owner-data lists get LVS_OWNERDATA and no tab stop; the History list holds its items itself
  // and keeps its selection shown.
  params.style = IsOwnerData(*list)
                     ? WS_CHILD | WS_VISIBLE | WS_VSCROLL | LVS_OWNERDATA | LVS_SINGLESEL | LVS_REPORT
                     : WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_SHOWSELALWAYS | LVS_SINGLESEL | LVS_REPORT;
  params.x = place.left;
  params.y = place.top;
  params.width = place.Width();
  params.height = place.Height();
  params.parent = parent;
  params.id = IDC_LOG_LIST;
  list->window = CreateWindowFrom(params);
  if (list->window == nullptr) {
    // The record is freed when the window cannot be made, so g_lists holds only lists that have
    // windows.
    delete list;
    return -1;
  }
  // Lists start hidden, and ShowLogList is what makes one visible.
  ShowWindow(list->window, false);
  InsertLogColumns(list->window);
  SendMessage(list->window, LVM_SETEXTENDEDSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  SetItemCountFromLog(list);
  // A new list goes to the front, as the most recently used.
  g_lists.insert(g_lists.begin(), list);
  return 0;
}

void DestroyLogList(uint32_t id) {
  auto at = std::find_if(g_lists.begin(), g_lists.end(), [id](LogList* l) { return l->id == id; });
  if (at == g_lists.end()) return;
  LogList* list = *at;
  // Entry dialogs are unbound from the list before it is freed, so none keeps pointing at it.
  UnbindEntryDialogsFrom(list);
  g_lists.erase(at);
  // Clearing g_shownWindow keeps ShownLogList and SyncColumnWidths off the destroyed window.
  if (g_shownWindow == list->window) g_shownWindow = nullptr;
  ShowWindow(list->window, false);
  DestroyWindow(list->window);
  delete list;
}

// Each DestroyLogList erases the front entry, so the loop ends once g_lists is empty.
void DestroyAllLogLists() {
  while (!g_lists.empty()) DestroyLogList(g_lists.front()->id);
}

LogList* FindLogList(uint32_t id) {
  for (LogList* list : g_lists) {
    if (list->id == id) {
      // Finding a list counts as using it: it moves to the front, leaving the least recently found
      // list at the back.
      MoveToFront(list);
      return list;
    }
  }
  return nullptr;
}

LogList* FindLogListByWindow(HWND window) {
  for (LogList* list : g_lists) {
    if (list->window == window) {
      MoveToFront(list);
      return list;
    }
  }
  return nullptr;
}

void ShowLogList(LogList* list) {
  if (list == nullptr) return;
  if (g_shownWindow != nullptr && g_shownWindow != list->window) ShowWindow(g_shownWindow, false);
  ShowWindow(list->window, true);
  g_shownWindow = list->window;
}

void ShowLogListById(uint32_t id) { ShowLogList(FindLogList(id)); }

void ShowLeastRecentList() {
  // Showing the back list also moves it to the front, so repeated calls cycle through all lists: A
  // B C shows C, then B, then A.
  if (!g_lists.empty()) ShowLogList(FindLogList(g_lists.back()->id));
}

// Walks without reordering; null when no list is shown.
LogList* ShownLogList() {
  for (LogList* list : g_lists) {
    if (list->window == g_shownWindow) return list;
  }
  return nullptr;
}

void FocusShownList() {
  if (g_shownWindow == nullptr) return;
  // The list's parent is brought to the foreground before the focus is set on the list.
  SetForegroundWindow(GetParent(g_shownWindow));
  SetFocus(g_shownWindow);
}

void InsertLogColumns(HWND window) {
  // Items and every existing column are removed before the columns are inserted again in
  // ColumnOrder order, each with its saved width.
  EmptyListItems(window);
  while (SendMessage(window, LVM_GETCOLUMNCOUNT, 0, 0) > 0) SendMessage(window, LVM_DELETECOLUMN, 0, 0);
  const Settings& s = GetSettings();
  for (int i = 0; i < ListColumnCount(); ++i) {
    const int column = s.ColumnOrder[i] - 1;
    ListViewColumn header{kColumns[column].caption, s.Columns[column].width};
    SendMessage(window, LVM_INSERTCOLUMN, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&header));
  }
}

// The cache is dropped and owner-data counts are set again, since the columns each row shows may
// have changed.
void RebuildAllColumns() {
  for (LogList* list : g_lists) {
    InsertLogColumns(list->window);
    list->cachedRow = -1;
    SetItemCountFromLog(list);
  }
}

void CaptureColumnWidths(HWND window) {
  Settings& s = GetSettings();
  for (int i = 0; i < ListColumnCount(); ++i) {
    const LRESULT width = SendMessage(window, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0);
    // Widths are stored per record column, not per position, so a moved column keeps its width.
    s.Columns[s.ColumnOrder[i] - 1].width = static_cast<int16_t>(width);
  }
}

void SyncColumnWidths() {
  if (g_syncingWidths || g_shownWindow == nullptr) return;
  g_syncingWidths = true;
  const int columns = ListColumnCount();
  for (int i = 0; i < columns; ++i) {
    // Widths are copied by position from the shown list; every list gets the same columns from
    // InsertLogColumns.
    const LRESULT width = SendMessage(g_shownWindow, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0);
    for (LogList* list : g_lists) {
      if (list->window != g_shownWindow) {
        SendMessage(list->window, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(i), width);
      }
    }
  }
  g_syncingWidths = false;
}

void PlaceLogLists() {
  const Rect place = ListPlace();
  for (LogList* list : g_lists) {
    MoveWindow(list->window, place.left, place.top, place.Width(), place.Height());
  }
}

void RefreshLogList(LogList* list) {
  if (list == nullptr) return;
  // readFailed is cleared here, so after a failed read AnswerDisplayInfo reads again only once the
  // list is refreshed; RecountRecords runs before the item count is taken from the log.
  list->cachedRow = -1;
  list->readFailed = false;
  if (IsOwnerData(*list) && list->log != nullptr) RecountRecords(list->log);
  SetItemCountFromLog(list);
}

void RefreshLogListById(uint32_t id) { RefreshLogList(FindLogList(id)); }

void ClearLogList(uint32_t id) {
  if (LogList* list = FindLogList(id)) EmptyListItems(list->window);
}

void EmptyListItems(HWND window) {
  SendMessage(window, LVM_DELETEALLITEMS, 0, 0);
  // An entry dialog opened from an item must not update whatever row takes its place.
  ForgetEntryListItems();
}

// History items hold their own text, so a log's History lists are emptied rather than refreshed.
void ForgetHistoryRowsOf(const LogFile* log) {
  for (LogList* list : g_lists) {
    if (list->kind == LogListKind::History && list->log == log) EmptyListItems(list->window);
  }
}

void RefreshLogListsOf(const LogFile* log) {
  for (LogList* list : g_lists) {
    // History lists are skipped because they are not owner-data.
    if (list->log == log && IsOwnerData(*list)) RefreshLogList(list);
  }
}

HWND GetLogListWindow(uint32_t id) {
  LogList* list = FindLogList(id);
  return list != nullptr ? list->window : nullptr;
}

void MoveToLastRow(LogList* list) {
  if (list != nullptr) SendKeyPress(list->window, VK_END);
}

void MoveToFirstRow(LogList* list) {
  if (list != nullptr) SendKeyPress(list->window, VK_HOME);
}

void MoveToNewestRow(LogList* list) {
  const uint32_t flags = GetSettings().WinFlag;
  // WF_NO_MOVE_LAST turns the move off; with WF_DESCENDING the newest row is at the top, so Home
  // is sent instead of End.
  if (flags & WF_NO_MOVE_LAST) return;
  if (flags & WF_DESCENDING) MoveToFirstRow(list);
  else MoveToLastRow(list);
}

int AddListRow(HWND window, int position, const QsoRecord& record, bool atTop) {
  const Settings& s = GetSettings();
  // With no columns to show, no row is added and -1 is returned.
  if (ListColumnCount() == 0) return -1;
  ListViewItem item;
  item.mask = LVIF_TEXT | LVIF_PARAM;
  // With atTop the item goes to 0, yet its shown number is still position + 1.
  item.item = atTop ? 0 : position;
  item.text = CellText(record, s.ColumnOrder[0] - 1, position + 1);
  item.param = record.row;
  // The other cells are set on the index the list returns, which may differ from the one asked
  // for.
  const auto index = static_cast<int>(SendMessage(window, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)));
  if (index < 0) return -1;
  SetCells(window, index, record, position + 1);
  return index;
}

void UpdateListRow(HWND window, int position, const QsoRecord& record) {
  const Settings& s = GetSettings();
  if (ListColumnCount() == 0) return;
  ListViewItem first;
  first.mask = LVIF_TEXT;
  first.item = position;
  first.subItem = 0;
  first.text = CellText(record, s.ColumnOrder[0] - 1, position + 1);
  SendMessage(window, LVM_SETITEMTEXT, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(&first));
  SetCells(window, position, record, position + 1);
}

}  // namespace zelb
