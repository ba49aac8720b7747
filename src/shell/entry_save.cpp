// Writing an entry dialog's QSO: a new one appended, a changed row written back, a deleted row
// brought back. Each step runs only after the one before it succeeded, and the record is synced
// to the disk before the dialog may forget it; the index follows the log (a crash between the
// two leaves an index whose log stamp no longer matches, rebuilt at the next start).
#include <cstring>

#include "diag/messages.h"
#include "platform/message_box.h"
#include "shell/add_log_commands.h"
#include "shell/entry_dialog.h"
#include "shell/entry_dialogs.h"
#include "shell/field_handlers.h"
#include "shell/log_list.h"
#include "shell/settings.h"
#include "storage/callsign_index.h"
#include "storage/index_file.h"
#include "storage/log_file.h"
#include "storage/rewrite_journal.h"
#include "text/convert.h"

namespace zelb {
namespace {

constexpr size_t kFieldBytes = 200;

bool Yes(int answer) { return answer == IDYES || answer == IDOK; }

// False after naming the field and the character a Shift-JIS log cannot hold, with the focus
// on that field; the dialog keeps what was typed.
bool FieldsCanBeStored(HWND dialog) {
  const UnstorableText unstorable = FindUnstorableField(ReadEntryFields(dialog));
  if (unstorable.field == nullptr) return true;
  ReportMessage(MSG_UNSTORABLE_CHARACTER, SEVERITY_ERROR, unstorable.field->caption,
                CharacterForMessage(unstorable.character));
  FocusField(dialog, unstorable.field->number);
  return false;
}

QsoRecord RecordOfDialog(HWND dialog) {
  QsoRecord record{};
  RecordFromFields(ReadEntryFields(dialog), (GetSettings().WinFlag & WF_TO_HALFWIDTH) != 0, &record);
  return record;
}

char MarkFor(const LogFile* log, char baseLogMark) {
  return log == GetSettings().BaseLog ? baseLogMark : MARK_PLAIN;
}

// The index takes a call of a record that is in the log; false after the index said why.
bool IndexRecord(LogFile* log, const QsoRecord& record) {
  if (!HasIndex(log)) return true;
  return InsertCallSign(log, &record) == 0 && FlushIndex(log) == 0;
}

// The index after a row was written over: a deleted row's call left the index with its delete,
// so a changed row that comes back is indexed again; a live row's key moves only when its call
// changed. False after the index said why.
bool ReindexChangedRow(LogFile* log, const QsoRecord& old, const QsoRecord& changed, bool wasDeleted) {
  if (!HasIndex(log)) return true;
  if (wasDeleted) return IndexRecord(log, changed);
  if (std::memcmp(changed.bytes, old.bytes, kEntryKeyBytes) == 0) return true;
  return RemoveCallSign(log, &old) == 0 && IndexRecord(log, changed);
}

// A new-entry dialog without a list takes the one new QSOs go to now, or asks for an add log.
LogList* ListToSaveInto(HWND dialog, EntryDialogInfo* entry) {
  if (entry->list == nullptr) BindEntryDialog(entry, NewEntryList());
  if (entry->list != nullptr) return entry->list;
  if (AddLogFileCommand(dialog, ADDLOG_OPEN_OR_CREATE) != 0) return nullptr;
  BindEntryDialog(entry, FindLogList(LIST_ADD));
  return entry->list;
}

void ShowSaved(LogList* list) {
  RefreshLogListsOf(list->log);
  MoveToNewestRow(list);
  ShowLogList(list);
}

}  // namespace

SaveResult AppendNewQso(LogList* list, QsoRecord* record) {
  LogFile* log = list->log;
  const uint32_t row = log->recordCount;
  record->row = static_cast<int32_t>(row);
  record->bytes[kMarkOffset] = MarkFor(log, MARK_ADDED);
  if (AppendRecord(log, record) != 0) return SaveResult::NotSaved;
  // The row the append took may differ from the count read above when the log was found
  // changed and counted again before the write.
  record->row = static_cast<int32_t>(log->recordCount - 1);
  if (SyncLogData(log) != 0) {
    // Not known to last: taken back, so that the kept fields can be saved again without a copy.
    const auto appended = static_cast<uint32_t>(record->row);
    if (TakeBackAppend(log, appended) != 0) {
      // The row stays in the file, maybe lasting, maybe not: the index follows the file, the
      // list shows it, and the user is told which row to look at before saving again.
      (void)IndexRecord(log, *record);
      RefreshLogListsOf(log);
      ReportMessage(MSG_SAVE_MAY_REMAIN, SEVERITY_ERROR, log->path, static_cast<int64_t>(appended) + 1);
      return SaveResult::NotSaved;
    }
    RefreshLogListsOf(log);
    return SaveResult::NotSaved;
  }
  const bool indexed = IndexRecord(log, *record);
  ShowSaved(list);
  return indexed ? SaveResult::Saved : SaveResult::SavedUnindexed;
}

SaveResult SaveNewQso(HWND dialog) {
  EntryDialogInfo* entry = FindEntryDialog(dialog);
  if (entry == nullptr) return SaveResult::NotSaved;
  if (!FieldsCanBeStored(dialog)) return SaveResult::NotSaved;
  QsoRecord record = RecordOfDialog(dialog);
  LogList* list = ListToSaveInto(dialog, entry);
  if (list == nullptr) return SaveResult::NotSaved;
  return AppendNewQso(list, &record);
}

int UpdateQso(HWND dialog) {
  EntryDialogInfo* entry = FindEntryDialog(dialog);
  if (entry == nullptr) return -1;
  if (!FieldsCanBeStored(dialog)) return -1;
  QsoRecord changed = RecordOfDialog(dialog);
  if (changed.bytes[0] == ' ') return 0;  // an emptied CALL writes nothing
  if (entry->list == nullptr) {
    ReportMessage(MSG_ROW_LOG_CLOSED, SEVERITY_ERROR);
    return -1;
  }
  LogFile* log = entry->list->log;
  QsoRecord old;
  if (GetRecord(log, entry->row, &old) != 0) return -1;
  // Another program may have put another QSO at this row since the dialog showed it.
  if (std::memcmp(old.bytes, entry->shown.bytes, kFieldBytes) != 0) {
    ReportMessage(MSG_ROW_CHANGED, SEVERITY_ERROR, log->path, static_cast<int64_t>(entry->row) + 1);
    return -1;
  }
  const bool wasDeleted = old.bytes[kMarkOffset] == MARK_DELETED;

  // Fields as they were shown count as unchanged, even where showing them tidied the record's
  // bytes (half a character, control bytes): an untouched row is never written.
  EntryFieldTexts shownFields;
  FieldsFromRecord(entry->shown, &shownFields);
  const bool untouched = ReadEntryFields(dialog) == shownFields;
  if (untouched || std::memcmp(changed.bytes, old.bytes, kFieldBytes) == 0) {
    if (!wasDeleted) return 0;
    if (!Yes(ShowMessageBox(nullptr, u"DATAを復活してもよろしいですか？", u"DATAの復活", MB_YESNOCANCEL))) return 0;
    if (MarkRecord(log, entry->row, MARK_UPDATED) != 0) return -1;
    // The index follows what the file holds even when the sync then fails.
    const bool indexed = IndexRecord(log, old);
    if (SyncLogData(log) != 0 || !indexed) return -1;
  } else {
    if ((GetSettings().WinFlag & WF_CONFIRM_UPDATE) &&
        !Yes(ShowMessageBox(nullptr, u"DATAを更新してもよろしいですか？", u"DATAの更新", MB_YESNOCANCEL))) {
      return 0;
    }
    changed.row = static_cast<int32_t>(entry->row);
    changed.bytes[kMarkOffset] = MarkFor(log, MARK_UPDATED);
    // The row's old bytes are kept beside the log until the new ones are synced: a power cut
    // in between gives the row back whole at the next open.
    if (BeginRowRewrite(log, entry->row) != 0) return -1;
    if (RewriteRecord(log, &changed) != 0) return -1;
    entry->shown = changed;
    const bool indexed = ReindexChangedRow(log, old, changed, wasDeleted);
    if (SyncLogData(log) != 0 || EndRowRewrite(log) != 0 || !indexed) return -1;
    if (entry->listItem >= 0) {
      if (LogList* history = FindLogList(LIST_HISTORY)) UpdateListRow(history->window, entry->listItem, changed);
    }
  }
  RefreshLogListsOf(log);
  ShowLogList(entry->list);
  return 0;
}

}  // namespace zelb
