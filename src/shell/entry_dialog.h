// What an entry dialog does from its opening to its end: the Enter walk through the fields, the
// call-sign steps (duplicate check, worked-before history, titles, copying from the last QSO),
// saving a new QSO, writing a changed row back or bringing a deleted one back, clearing,
// stocking and closing.
//
// A QSO the dialog calls saved is on disk: its record was written and the log's data synced
// before the fields are cleared or the dialog closes. A save that did not reach the log keeps
// every typed field and the dialog open.
#pragma once
#include <cstdint>
#include <string>

#include "entry/entry_record.h"
#include "platform/ui/window.h"
#include "refdata/jaall_directory.h"

namespace zelb {

struct LogList;

// The commands an entry dialog takes (WM_COMMAND ids; lParam carries the argument).
enum : uint16_t {
  ECMD_SAVE = 1,
  ECMD_CLOSE = 2,
  ECMD_LOAD_RECORD = 1000,     // const QsoRecord*
  ECMD_SET_QTH_CHOICE = 1001,  // const char*: CODE in bytes 0-5, QTH in bytes 6-39
  ECMD_COPY_IF_EMPTY = 1002,   // const QsoRecord*
  ECMD_COPY_ALWAYS = 1003,     // const QsoRecord*
  ECMD_STOCK = 1048,
  ECMD_NEXT = 1049,
  ECMD_BACK = 1050,
  ECMD_QTH = 1091,
  ECMD_CLEAR = 1102,
  ECMD_FIRST_CLEAR = 1184,
  ECMD_JAALL_FILL = 1213,      // const JaallResult*
  ECMD_SET_QTH_TEXT = 1233,    // const char16_t*
  ECMD_CLEAR_ALL = 1263,
};


// Creates the entry dialog window of a layout template, owned by the main window; null after
// nothing is created (the caller reports).
HWND CreateEntryDialogWindow(int templateId, HWND owner);
// Sends an entry dialog one of its commands.
LRESULT SendEntryCommand(HWND dialog, uint16_t command, const void* argument = nullptr);

// How a save ended.
enum class SaveResult {
  Saved,            // the record is in the log and on disk
  SavedUnindexed,   // in the log and on disk, but its call is not in the index
  NotSaved,         // not known to be on disk: the typed QSO is kept (the row stays in the
                    // log only when the failed sync's take-back failed too)
};
SaveResult SaveNewQso(HWND dialog);
// Appends `record` to `list`'s log as a new QSO (its row and mark set here: 'I' in the base
// log), syncs it to the disk and indexes it, then shows it in the list. NotSaved leaves the
// log as it was, unless the record could be neither synced nor taken back.
SaveResult AppendNewQso(LogList* list, QsoRecord* record);
// 0 when the dialog may close (written, nothing to write, or the user said no); -1 when the
// row could not be written: the dialog stays open with its fields.
int UpdateQso(HWND dialog);
// Enter in CALL: duplicate check, worked-before search, time, then the focus to /P.
void ProcessCallSign(HWND dialog);
// -1 (with the dialog's title naming the earlier contact) when the call is in the add log.
int CheckDuplicateTitle(HWND dialog, const char* call);
// -1 after message 1110 when the call is in the add log, else 0.
int CheckDuplicateMessage(const char* call);
// 0 when the JAALL directory knows the call (its data sent to the dialog), else -1.
int LookupJaallForDialog(HWND dialog, const char* call);
void ClearEntryFields(HWND dialog, uint32_t mask, bool firstClear);

// The texts of the fifteen fields, and setting one.
EntryFieldTexts ReadEntryFields(HWND dialog);
void SetEntryField(HWND dialog, int fieldNumber, const std::u16string& text);
std::u16string EntryFieldText(HWND dialog, int fieldNumber);

}  // namespace zelb
