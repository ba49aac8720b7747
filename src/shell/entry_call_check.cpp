// Enter in CALL: is the station a duplicate in the add log, how often and when was it worked,
// what does the JAALL directory know of it.
#include <string>

#include "diag/messages.h"
#include "platform/ui/window.h"
#include "shell/call_history.h"
#include "shell/entry_dialog.h"
#include "shell/entry_dialogs.h"
#include "shell/field_handlers.h"
#include "shell/reference_lookups.h"
#include "shell/settings.h"
#include "storage/callsign_index.h"
#include "storage/index_file.h"
#include "storage/log_file.h"
#include "storage/row_list.h"
#include "text/convert.h"

namespace zelb {
namespace {

// None means there is no add log or no match; ReadFailed means the index matched but the record
// could not be read.
enum class AddLogMatch { None, Found, ReadFailed };

// The add log's first record of the call (its index when it has one).
AddLogMatch FindInAddLog(const char* call, QsoRecord* record) {
  LogFile* log = GetSettings().AddLog;
  if (log == nullptr) return AddLogMatch::None;
  if (HasIndex(log)) {
    RowList* rows = FindCallSign(log, call);
    // Only the index's first row is read.
    const bool found = rows != nullptr && rows->count > 0;
    const uint32_t first = found ? static_cast<uint32_t>(rows->rows[0]) : 0;
    FreeRowList(rows);
    if (!found) return AddLogMatch::None;
    return GetRecord(log, first, record) == 0 ? AddLogMatch::Found : AddLogMatch::ReadFailed;
  }
  // Without an index a failed search counts as None, so a read error there looks like no match.
  return SearchByCall(SEARCH_EXACT | SEARCH_START, call, log, record) == 0 ? AddLogMatch::Found : AddLogMatch::None;
}

}  // namespace

// Returns -1 after setting the title to the earlier contact's date and time. It also returns -1,
// leaving the title as it was, when the match could not be read. Otherwise it returns 0.
int CheckDuplicateTitle(HWND dialog, const char* call) {
  QsoRecord earlier;
  switch (FindInAddLog(call, &earlier)) {
    case AddLogMatch::None: return 0;
    case AddLogMatch::ReadFailed: return -1;
    case AddLogMatch::Found: break;
  }
  const std::u16string date = FieldToWide(earlier.bytes + FIELD_DATE.offset, FIELD_DATE.width);
  // Only the first four characters are used, dropping the "J" that contest registration writes
  // after the time.
  const std::u16string time = FieldToWide(earlier.bytes + FIELD_TIME.offset, 4);
  SetEntryTitle(dialog, u"「" + date + u" " + time + u"」に交信しています");
  return -1;
}

int CheckDuplicateMessage(const char* call) {
  QsoRecord earlier;
  // Here a ReadFailed match still reports a duplicate.
  if (FindInAddLog(call, &earlier) == AddLogMatch::None) return 0;
  ReportMessage(MSG_DUPLICATE, SEVERITY_INFO);
  return -1;
}

int LookupJaallForDialog(HWND dialog, const char* call) {
  // Returns -1 when no JAALL directory is set or the call is not in it.
  if (GetSettings().JaAll.empty()) return -1;
  JaallResult found;
  if (!LookupJaall(call, &found)) return -1;
  SendEntryCommand(dialog, ECMD_JAALL_FILL, &found);
  return 0;
}

void ProcessCallSign(HWND dialog) {
  const Settings& s = GetSettings();
  // Only the first six characters of CALL are checked.
  std::u16string wide = EntryFieldText(dialog, 1).substr(0, 6);
  if (s.WinFlag & WF_TO_HALFWIDTH) ToHalfWidth(wide.data());
  char call[16] = {};
  (void)NarrowCallSign(wide.c_str(), call, sizeof call);  // the accepted part is searched
  // An empty CALL has nothing to look up: Enter only moves on.
  if (call[0] != '\0') {
    // A duplicate skips the history and JAALL lookups.
    const bool duplicate = (s.WinFlag & WF_DUP_CHECK) != 0 && CheckDuplicateTitle(dialog, call) != 0;
    if (!duplicate && (s.WinFlag & WF_LOG_SEARCH)) {
      const bool jaallFirst = (s.WinFlag & WF_FIRST_JAALL) != 0;
      // With WF_FIRST_JAALL the directory is asked first, but "[JAALL]" is appended after the
      // history search has written the title. Without the flag, the directory is asked only when
      // the history found nothing.
      const bool foundFirst = jaallFirst && LookupJaallForDialog(dialog, call) == 0;
      bool found = SearchCallHistory(dialog, HISTORY_EXACT, call) == 0;
      if (!found && !jaallFirst && LookupJaallForDialog(dialog, call) == 0) {
        AppendEntryTitle(dialog, u"[JAALL]");
        found = true;
      }
      if (foundFirst) {
        AppendEntryTitle(dialog, u"[JAALL]");
        found = true;
      }
      if (!found && (s.TmpFlag & TF_FIRST_CLEAR)) SendEntryCommand(dialog, ECMD_FIRST_CLEAR);
    }
  }
  // The date and time are filled in even when CALL is empty.
  if (s.WinFlag & WF_SET_TIME) FillCurrentDateTime(dialog);
  FocusField(dialog, 2);
  SetForegroundWindow(dialog);
}

}  // namespace zelb
