// The open entry dialogs: the three new-entry dialogs (slots 1 to 3), the contest dialog and
// any number of dialogs that show one row of a log list. All are modeless windows owned by the
// main window; this registry opens, finds, titles, stocks, shows and cycles them, and hands
// them the keyboard messages of the main loop.
//
// Invariants:
// (1) An entry exists exactly while its dialog window does; the newest is the head.
// (2) The stocked dialog, when any, is a registered entry (removing an entry forgets it).
// (3) An entry's list is null or a live log list: destroying a list unbinds every dialog bound
//     to it, so no dialog ever writes through a list or log that is gone.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/ui/window.h"
#include "storage/qso_record.h"

namespace zelb {

struct LogList;
struct LogFile;
struct CompactionOutcome;

// Kinds (a flag set: a row dialog whose row was deleted turns from EDIT into NEW).
inline constexpr uint32_t ENTRY_VIEW = 1;     // a list row that may not be changed
inline constexpr uint32_t ENTRY_EDIT = 2;     // a list row that Save writes back
inline constexpr uint32_t ENTRY_NEW = 4;      // slot 1 to 3: Save appends a new QSO
inline constexpr uint32_t ENTRY_CONTEST = 8;

inline constexpr size_t kEntryKeyBytes = 7;
using EntryKey = std::array<char, kEntryKeyBytes>;

struct EntryDialogInfo {
  EntryDialogInfo* next = nullptr;      // older
  EntryDialogInfo* previous = nullptr;  // newer
  HWND window = nullptr;
  uint32_t kind = 0;
  uint32_t row = 0;          // the shown record's row (row dialogs)
  LogList* list = nullptr;   // the list whose log the dialog reads and writes; null: none
  LogFile* log = nullptr;    // that list's log when it was bound
  int listItem = -1;         // the history-list item showing the record, -1 for none
  EntryKey key{};            // new-entry and contest: the slot and six 0 bytes; rows: the CALL
  QsoRecord shown{};         // row dialogs: the row as the dialog showed or last wrote it
};

// 0, or -1 after message 1 or 129.
int OpenNewEntryDialog(HWND mainWindow, uint32_t kind, int slot);
int OpenRecordDialog(HWND mainWindow, uint32_t kind, const QsoRecord& record, LogList* list, int listItem);

EntryDialogInfo* FindEntryDialog(HWND window);
EntryDialogInfo* FindEntryDialogByKey(uint32_t kindMask, const EntryKey& key);
void RemoveEntryDialog(HWND window);
// The settings slot of a dialog: 0 to 2 for new-entry slots 1 to 3, 3 for every other dialog.
int EntrySettingsSlot(const EntryDialogInfo& entry);
// Binds a dialog to a list (and the list's log); null unbinds.
void BindEntryDialog(EntryDialogInfo* entry, LogList* list);
// The list a new-entry dialog saves into: the base log's when the base log may be updated and
// no add log is open, else the add log's; null when there is none.
LogList* NewEntryList();
// The items of the history list went: no dialog updates an item any more.
void ForgetEntryListItems();
// A list is going away: every dialog bound to it is unbound (invariant 3).
void UnbindEntryDialogsFrom(const LogList* list);
// After row `row` of `log` was deleted: an edit dialog showing it turns into a new-entry
// dialog of the same log; when the record left the file, later rows move up by one.
void AdjustEntryDialogsForDeletedRow(const LogFile* log, uint32_t row, bool removed);
// After a reorganisation of `log` dropped rows: each edit dialog follows its record to its new
// row; one whose record was dropped turns into a new-entry dialog of the same log.
void AdjustEntryDialogsForCompaction(const LogFile* log, const CompactionOutcome& outcome);

void SetEntryTitle(HWND window, const std::u16string& text);
void AppendEntryTitle(HWND window, const std::u16string& text);
// Sets the title again with the text it shows, so that a changed rig mark shows.
void RefreshEntryTitle(HWND window);

void StockEntryDialog(HWND window);
void ShowStockedEntryDialog();
void ShowAllEntryDialogs();
inline constexpr uint32_t CYCLE_NEXT = 0x10;
inline constexpr uint32_t CYCLE_BACK = 0x20;
void CycleEntryDialog(uint32_t direction, HWND window);
// The main loop offers every message to the registered dialogs first: true when one took it.
bool RouteDialogMessage(Message* message);
// Destroys every entry dialog (the program's end, tests).
void DestroyAllEntryDialogs();
// Dialogs from the newest: for tests and for the main window's commands.
EntryDialogInfo* FirstEntryDialog();

}  // namespace zelb
