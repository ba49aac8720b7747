// The log lists: report-style list views over the base log, the add log and the history of a
// call-sign search. All carry the log columns; one is shown at a time, filling the main window
// under the command bar.
#pragma once
#include <cstdint>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/window.h"
#include "storage/log_file.h"

namespace zelb {

// Callers name a list by its id. The ids keep their traditional bit sets, but nothing reads
// the bits: what a list is, is its kind.
inline constexpr uint32_t LV_LOG_COLUMNS = 0x01000000;
inline constexpr uint32_t LV_OWNER_DATA = 0x02000000;
inline constexpr uint32_t LV_BASE = 0x10000000;
inline constexpr uint32_t LV_ADD = 0x20000000;
inline constexpr uint32_t LV_HISTORY = 0x40000000;
inline constexpr uint32_t LIST_BASE = LV_BASE | LV_OWNER_DATA | LV_LOG_COLUMNS;
inline constexpr uint32_t LIST_ADD = LV_ADD | LV_OWNER_DATA | LV_LOG_COLUMNS;
inline constexpr uint32_t LIST_HISTORY = LV_HISTORY | LV_LOG_COLUMNS;
static_assert(LIST_BASE == 0x13000000 && LIST_ADD == 0x23000000 && LIST_HISTORY == 0x41000000);
inline constexpr int IDC_LOG_LIST = 1005;

enum class LogListKind : uint8_t {
  Base,     // the base log's records
  Add,      // the add log's records
  History,  // the records a call-sign search found
};

struct LogList {
  uint32_t id = 0;
  LogListKind kind = LogListKind::Base;
  HWND window = nullptr;
  LogFile* log = nullptr;   // the history list's is the base log, where its rows come from
  int32_t cachedRow = -1;   // row of the record in `record`; -1 = none
  QsoRecord record{};
  bool readFailed = false;  // a display read failed or is under way: no more reads until a refresh
};

// Makes the list named `id` (LIST_BASE, LIST_ADD or LIST_HISTORY; any other id fails).
[[nodiscard]] int CreateLogList(HWND parent, uint32_t id, LogFile* log);
void DestroyLogList(uint32_t id);
void DestroyAllLogLists();
LogList* FindLogList(uint32_t id);
LogList* FindLogListByWindow(HWND window);
void ShowLogList(LogList* list);
void ShowLogListById(uint32_t id);
void ShowLeastRecentList();
LogList* ShownLogList();
void FocusShownList();
void InsertLogColumns(HWND window);
void RebuildAllColumns();
void CaptureColumnWidths(HWND window);
void SyncColumnWidths();
void PlaceLogLists();
void RefreshLogList(LogList* list);
void RefreshLogListById(uint32_t id);
void ClearLogList(uint32_t id);
// Empties a list's items (the history list's rows go with them).
void EmptyListItems(HWND window);
// After a write into `log`: every list drawn from it reads its rows anew.
void RefreshLogListsOf(const LogFile* log);
// After `log` lost a row from its file, a history list of it holds row numbers that now name
// other QSOs: such a list is emptied (the chain's order stays as it is).
void ForgetHistoryRowsOf(const LogFile* log);
HWND GetLogListWindow(uint32_t id);
void MoveToLastRow(LogList* list);
void MoveToFirstRow(LogList* list);
// After filling or adding: to the newest row unless the user asked not to move.
void MoveToNewestRow(LogList* list);
[[nodiscard]] int AddListRow(HWND window, int position, const QsoRecord& record, bool atTop);
void UpdateListRow(HWND window, int position, const QsoRecord& record);
// Answers a display-info request of an owner-data list from the log.
void AnswerDisplayInfo(LogList* list, ListViewDisplayInfo* info);

// The base-log and add-log lists draw their rows on demand from the log (owner data); the
// history list holds the rows a search inserted.
bool IsOwnerData(const LogList& list);
// The record row an item of an owner-data list shows (newest first when descending).
uint32_t RowOfItem(const LogList& list, int item);
// The text of one record field as a list cell shows it.
std::u16string CellText(const QsoRecord& record, int column, int shownNumber);

}  // namespace zelb
