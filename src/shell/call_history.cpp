#include "shell/call_history.h"

#include <string>

#include "shell/entry_dialog.h"
#include "shell/entry_dialogs.h"
#include "shell/log_list.h"
#include "shell/settings.h"
#include "storage/callsign_index.h"
#include "storage/index_file.h"
#include "storage/row_list.h"
#include "text/convert.h"

namespace zelb {
namespace {

constexpr const char16_t* kFirstQso = u"ﾌｧｰｽﾄQSOです";

struct HistoryFill {
  LogList* list = nullptr;
  bool descending = false;
  int found = 0;      // n
  int cards = 0;      // c: third QSL character not a space
  QsoRecord last{};   // the latest in log order
  bool hasLast = false;

  // False when the row could not be added: the search ends there.
  bool Add(const QsoRecord& record) {
    if (AddListRow(list->window, found, record, descending) < 0) return false;
    if (record.bytes[FIELD_QSL.offset + 2] != ' ') ++cards;
    if (!hasLast || record.row > last.row) {
      last = record;
      hasLast = true;
    }
    ++found;
    return true;
  }
};

// Returns the number of rows the index gave (0: none), filling as far as reads succeed.
int FillFromIndex(LogFile* log, uint32_t mode, const char* call, HistoryFill* fill) {
  RowList* rows = mode == HISTORY_EXACT      ? FindCallSign(log, call)
                  : mode == HISTORY_CONTAINS ? SearchCallSigns(SEARCH_CALL_CONTAINS, log, call)
                                             : SearchCallSigns(SEARCH_CALL_BEGINS, log, call);
  const auto count = static_cast<int>(RowListCount(rows));
  QsoRecord record;
  bool going = true;
  for (const RowList* block = rows; block != nullptr && going; block = block->next) {
    for (uint32_t i = 0; i < block->count && going; ++i) {
      going = GetRecord(log, static_cast<uint32_t>(block->rows[i]), &record) == 0 && fill->Add(record);
    }
  }
  FreeRowList(rows);
  return count;
}

int FillBySearch(LogFile* log, uint32_t mode, const char* call, HistoryFill* fill) {
  const uint32_t match = mode == HISTORY_EXACT ? SEARCH_EXACT : mode == HISTORY_CONTAINS ? SEARCH_CONTAINS : SEARCH_PREFIX;
  QsoRecord record;
  int matches = 0;
  for (uint32_t step = match | SEARCH_START; SearchByCall(step, call, log, &record) == 0; step = match | SEARCH_CONTINUE) {
    ++matches;
    if (!fill->Add(record)) break;
  }
  return matches;
}

}  // namespace

int SearchCallHistory(HWND window, uint32_t mode, const char* call) {
  Settings& s = GetSettings();
  LogList* list = FindLogList(LIST_HISTORY);
  if (list != nullptr) EmptyListItems(list->window);
  if (s.BaseLog == nullptr || list == nullptr) {
    if (window != nullptr) SetEntryTitle(window, kFirstQso);
    return -1;
  }
  HistoryFill fill;
  fill.list = list;
  fill.descending = (s.WinFlag & WF_DESCENDING) != 0;
  // The log's own index state decides: an index that failed to open is not asked, and one
  // that turned out damaged (and was dropped) gives way to reading the log.
  int matches = 0;
  if (HasIndex(s.BaseLog)) {
    matches = FillFromIndex(s.BaseLog, mode, call, &fill);
    if (!HasIndex(s.BaseLog)) {
      EmptyListItems(list->window);
      fill = HistoryFill{list, fill.descending};
      matches = FillBySearch(s.BaseLog, mode, call, &fill);
    }
  } else {
    matches = FillBySearch(s.BaseLog, mode, call, &fill);
  }
  if (matches == 0) {
    if (window != nullptr) SetEntryTitle(window, kFirstQso);
    return -1;
  }
  ShowLogListById(LIST_HISTORY);
  if (window == nullptr) return 0;
  if (fill.hasLast) {
    // "Last:" and the copied fields come from the latest QSO by row, whatever order the
    // index gave the rows in.
    if (s.WinFlag & WF_COPY_LOG_INFO) {
      SendEntryCommand(window, (s.TmpFlag & TF_ALWAYS_COPY) ? ECMD_COPY_ALWAYS : ECMD_COPY_IF_EMPTY, &fill.last);
    }
    const std::u16string date = FieldToWide(fill.last.bytes + FIELD_DATE.offset, FIELD_DATE.width);
    const std::u16string time = FieldToWide(fill.last.bytes + FIELD_TIME.offset, 4);
    SetEntryTitle(window, DecimalText(fill.found + 1) + u" 回目のQSOです(" + DecimalText(fill.cards) + u"枚) Last: " +
                              date + u" " + time);
  }
  MoveToNewestRow(list);
  return 0;
}

}  // namespace zelb
