/*
 * Keeps a doubly linked registry of the open entry dialogs, with the newest at the head, plus one
 * pointer to the stocked dialog. Opening looks a dialog up by kind and key first, so an open slot
 * or call reuses its window. Otherwise the registry record is allocated before the window is
 * created, and it is linked only when both succeed. Row dialogs are bound to a list and its log,
 * and the adjust functions keep their row numbers and kinds in step when rows are deleted or the
 * log is compacted. Titles, stocking, cycling and message routing all walk the same list.
 */
#include "shell/entry_dialogs.h"

#include <algorithm>
#include <cstring>

#include "diag/messages.h"
#include "platform/memory.h"
#include "platform/ui/dialog.h"
#include "resources/resources.h"
#include "shell/contest_dialog.h"
#include "shell/entry_dialog.h"
#include "shell/log_list.h"
#include "shell/rig_follow.h"
#include "shell/settings.h"
#include "storage/log_compaction.h"
#include "text/convert.h"

namespace zelb {
namespace {

EntryDialogInfo* g_head = nullptr;  // newest
EntryDialogInfo* g_tail = nullptr;  // oldest
// The hidden dialog that ShowStockedEntryDialog brings back, or null when there is none.
EntryDialogInfo* g_stocked = nullptr;

// Puts the entry in front as the newest; the first entry ever linked is also the tail. next points
// to older entries and previous to newer ones.
void Link(EntryDialogInfo* entry) {
  entry->next = g_head;
  entry->previous = nullptr;
  if (g_head != nullptr) g_head->previous = entry;
  g_head = entry;
  if (g_tail == nullptr) g_tail = entry;
}

// Each side is patched through the neighbour or, at an end, through the head or tail pointer.
// Unlinking the only entry therefore sets both g_head and g_tail to null.
void Unlink(EntryDialogInfo* entry) {
  (entry->previous != nullptr ? entry->previous->next : g_head) = entry->next;
  (entry->next != nullptr ? entry->next->previous : g_tail) = entry->previous;
  entry->next = entry->previous = nullptr;
}

// "L1: " for the new-entry dialog of slot 1, "Log: " for every other dialog.
std::u16string TitlePrefix(const EntryDialogInfo& entry) {
  // The first key byte holds the slot for new-entry and contest keys, so 1 to 3 give "L1: " to
  // "L3: ". Any other first byte gives "Log: ".
  const int first = static_cast<unsigned char>(entry.key[0]);
  return first >= 1 && first <= 3 ? u"L" + DecimalText(first) + u": " : u"Log: ";
}

// The slot sits in the first byte with zero bytes after it. Keys compare all seven bytes, so each
// slot has exactly one key.
EntryKey SlotKey(int slot) {
  EntryKey key{};
  key[0] = static_cast<char>(slot);
  return key;
}

// Takes the record's first kEntryKeyBytes bytes, so two rows with the same leading CALL bytes
// share one row dialog of a kind.
EntryKey CallKey(const QsoRecord& record) {
  EntryKey key{};
  std::memcpy(key.data(), record.bytes, kEntryKeyBytes);
  return key;
}

// Only the position comes from the settings; the window keeps the size it was created with.
void MoveToSlotPosition(HWND window, int settingsSlot) {
  const EntrySlot& slot = GetSettings().EntrySlots[settingsSlot];
  if ((slot.LogFlag & LF_KEEP_POSITION) == 0) return;
  const Rect rect = GetWindowRect(window);
  MoveWindow(window, slot.LogLocX, slot.LogLocY, rect.Width(), rect.Height());
  SetForegroundWindow(window);
}

// A dialog made by `create` entered at the head of the registry; null after message 1 or 129,
// the registry then unchanged. The registry's record comes first, so that a dialog is never
// made that could not be kept.
template <typename Create>
EntryDialogInfo* RegisterDialog(const EntryKey& key, uint32_t kind, Create&& create) {
  // The allocation comes first, so a failure here reports the size asked for and creates no
  // window.
  EntryDialogInfo* entry = NewRecord<EntryDialogInfo>();
  if (entry == nullptr) {
    ReportMessage(MSG_NO_MEMORY, SEVERITY_ERROR, static_cast<int64_t>(sizeof(EntryDialogInfo)));
    return nullptr;
  }
  // The window is created before the entry is linked, so FindEntryDialog does not find it while
  // the dialog initialises.
  entry->window = create();
  if (entry->window == nullptr) {
    // The unlinked record is freed, so a failed create leaves the registry unchanged.
    delete entry;
    ReportMessage(MSG_DIALOG_FAILED, SEVERITY_ERROR);
    return nullptr;
  }
  entry->key = key;
  entry->kind = kind;
  Link(entry);
  return entry;
}

// A dialog of the settings slot's layout, at the slot's place when it keeps one.
EntryDialogInfo* RegisterNewDialog(const EntryKey& key, uint32_t kind, int settingsSlot, HWND owner) {
  // The layout template comes from the slot's flags, so each settings slot can use its own layout.
  const int templateId = EntryLayoutTemplate(GetSettings().EntrySlots[settingsSlot].LogFlag);
  EntryDialogInfo* entry = RegisterDialog(key, kind, [&] { return CreateEntryDialogWindow(templateId, owner); });
  if (entry != nullptr) MoveToSlotPosition(entry->window, settingsSlot);
  return entry;
}

void ShowAndRaise(HWND window) {
  ShowWindow(window, true);
  SetForegroundWindow(window);
}

}  // namespace

// For example, a first key byte of 2 gives settings slot 1, and a call key gives kEntrySlotCount -
// 1.
int EntrySettingsSlot(const EntryDialogInfo& entry) {
  const int first = static_cast<unsigned char>(entry.key[0]);
  return first >= 1 && first <= 3 ? first - 1 : kEntrySlotCount - 1;
}

LogList* NewEntryList() {
  const Settings& s = GetSettings();
  if ((s.WinFlag & WF_BASE_LOG_UPDATE) && s.AddLog == nullptr) return FindLogList(LIST_BASE);
  return FindLogList(LIST_ADD);
}

// The log is captured at bind time. listItem is reset only on unbind, since a row dialog sets its
// own right after binding.
void BindEntryDialog(EntryDialogInfo* entry, LogList* list) {
  entry->list = list;
  entry->log = list != nullptr ? list->log : nullptr;
  if (list == nullptr) entry->listItem = -1;
}

// Only ENTRY_NEW with slot 1 to 3 creates a dialog; any other kind or slot that is not already
// open gives -1. A dialog that is already open is only shown again and keeps its fields.
int OpenNewEntryDialog(HWND mainWindow, uint32_t kind, int slot) {
  const EntryKey key = SlotKey(slot);
  EntryDialogInfo* entry = FindEntryDialogByKey(kind, key);
  if (kind == ENTRY_CONTEST) {
    if (entry == nullptr) entry = RegisterDialog(key, kind, [&] { return CreateContestDialogWindow(mainWindow); });
    if (entry == nullptr) return -1;
    // Opened again, it loads its contest file afresh.
    ShowAndRaise(entry->window);
    SendMessage(entry->window, WM_COMMAND, CONTEST_INITIALISE, 0);
    return 0;
  }
  if (entry == nullptr) {
    if (kind != ENTRY_NEW || slot < 1 || slot > 3) return -1;
    entry = RegisterNewDialog(key, kind, slot - 1, mainWindow);
    if (entry == nullptr) return -1;
    // A new dialog is bound to the list that new QSOs go to at this moment.
    BindEntryDialog(entry, NewEntryList());
    SetEntryTitle(entry->window, u"");
    FollowRigInDialog(entry);
  }
  ShowAndRaise(entry->window);
  return 0;
}

// There is one dialog per kind and call key, so choosing another row with the same call reuses
// that dialog and replaces its row.
int OpenRecordDialog(HWND mainWindow, uint32_t kind, const QsoRecord& record, LogList* list, int listItem) {
  const EntryKey key = CallKey(record);
  EntryDialogInfo* entry = FindEntryDialogByKey(kind, key);
  if (entry != nullptr && HasRowEdits(entry->window)) {
    // Edits not yet written are not replaced unasked; the same row only brings the dialog up.
    const bool sameRow = entry->log == (list != nullptr ? list->log : nullptr) && entry->row == static_cast<uint32_t>(record.row);
    if (sameRow || !MayDropRowEdits(entry->window, u"書き込んでいない変更があります。\n変更を捨てて、選んだQSOを表示しますか？")) {
      ShowAndRaise(entry->window);
      return 0;
    }
  }
  // A new row dialog takes the last settings slot's layout and place.
  if (entry == nullptr) {
    entry = RegisterNewDialog(key, kind, kEntrySlotCount - 1, mainWindow);
    if (entry == nullptr) return -1;
  }
  // A reused dialog takes the new row's list as well as its row: it writes where the row is.
  BindEntryDialog(entry, list);
  entry->listItem = list != nullptr ? listItem : -1;
  entry->row = static_cast<uint32_t>(record.row);
  // shown is the baseline that HasRowEdits and UpdateQso compare against. It is set before the
  // load, so edits count from this record.
  entry->shown = record;
  SendEntryCommand(entry->window, ECMD_LOAD_RECORD, &record);
  ShowAndRaise(entry->window);
  return 0;
}

EntryDialogInfo* FirstEntryDialog() { return g_head; }

// Searches from the newest entry; a null window finds nothing.
EntryDialogInfo* FindEntryDialog(HWND window) {
  if (window == nullptr) return nullptr;
  for (EntryDialogInfo* entry = g_head; entry != nullptr; entry = entry->next) {
    if (entry->window == window) return entry;
  }
  return nullptr;
}

// kindMask may hold several kind flags; the first match from the newest wins.
EntryDialogInfo* FindEntryDialogByKey(uint32_t kindMask, const EntryKey& key) {
  for (EntryDialogInfo* entry = g_head; entry != nullptr; entry = entry->next) {
    if ((entry->kind & kindMask) != 0 && entry->key == key) return entry;
  }
  return nullptr;
}

// The stocked pointer is cleared before the entry is freed, so it never refers to a freed entry.
void RemoveEntryDialog(HWND window) {
  EntryDialogInfo* entry = FindEntryDialog(window);
  if (entry == nullptr) return;
  Unlink(entry);
  if (g_stocked == entry) g_stocked = nullptr;
  delete entry;
}

void ForgetEntryListItems() {
  for (EntryDialogInfo* entry = g_head; entry != nullptr; entry = entry->next) entry->listItem = -1;
}

void UnbindEntryDialogsFrom(const LogList* list) {
  for (EntryDialogInfo* entry = g_head; entry != nullptr; entry = entry->next) {
    if (entry->list == list) BindEntryDialog(entry, nullptr);
  }
}

// Only bound edit dialogs of this log are touched. For example, with dialogs on rows 3, 5 and 7
// and row 5 removed, row 7 becomes 6, row 3 stays, and the dialog on row 5 turns NEW.
void AdjustEntryDialogsForDeletedRow(const LogFile* log, uint32_t row, bool removed) {
  for (EntryDialogInfo* entry = g_head; entry != nullptr; entry = entry->next) {
    if ((entry->kind & ENTRY_EDIT) == 0 || entry->list == nullptr || entry->log != log) continue;
    if (entry->row == row) {
      // Its next Save appends the shown QSO to the same log as a new one.
      entry->kind = (entry->kind & ~ENTRY_EDIT) | ENTRY_NEW;
      entry->listItem = -1;
    } else if (removed && entry->row > row) {
      --entry->row;
    }
  }
}

void AdjustEntryDialogsForCompaction(const LogFile* log, const CompactionOutcome& outcome) {
  for (EntryDialogInfo* entry = g_head; entry != nullptr; entry = entry->next) {
    if ((entry->kind & ENTRY_EDIT) == 0 || entry->list == nullptr || entry->log != log) continue;
    const int64_t row = RowAfterCompaction(outcome, entry->row);
    entry->listItem = -1;  // the history list is emptied
    // A negative row means the compaction dropped the record.
    if (row < 0) {
      entry->kind = (entry->kind & ~ENTRY_EDIT) | ENTRY_NEW;
      continue;
    }
    entry->row = static_cast<uint32_t>(row);
    entry->shown.row = static_cast<int32_t>(row);
    entry->shown.bytes[kMarkOffset] = 0;  // the record is plain now
  }
}

// An unregistered window gets the text as given. A registered one gets the prefix, rig mark and
// text, cut to 63 characters, so "Log: " leaves 58 for the mark and text.
void SetEntryTitle(HWND window, const std::u16string& text) {
  const EntryDialogInfo* entry = FindEntryDialog(window);
  if (entry == nullptr) {
    SetWindowText(window, text);
    return;
  }
  std::u16string title = TitlePrefix(*entry) + RigTitleMark(*entry) + text;
  if (title.size() > 63) title.resize(63);
  SetWindowText(window, title);
}

// Strips the prefix and then the off mark from the front before SetEntryTitle adds the current
// ones, so repeated refreshes do not stack prefixes.
void RefreshEntryTitle(HWND window) {
  const EntryDialogInfo* entry = FindEntryDialog(window);
  if (entry == nullptr) return;
  std::u16string text = GetWindowText(window);
  for (const std::u16string& part : {TitlePrefix(*entry), std::u16string(kRigOffMark)}) {
    if (text.starts_with(part)) text.erase(0, part.size());
  }
  SetEntryTitle(window, text);
}

// Keeps at most 49 characters of the current title before appending, so the appended text stays
// visible. It adds no prefix.
void AppendEntryTitle(HWND window, const std::u16string& text) {
  std::u16string title = GetWindowText(window);
  if (title.size() > 49) title.resize(49);
  SetWindowText(window, title + text);
}

void StockEntryDialog(HWND window) {
  if (EntryDialogInfo* entry = FindEntryDialog(window)) g_stocked = entry;
}

void ShowStockedEntryDialog() {
  if (g_stocked == nullptr) return;
  EntryDialogInfo* entry = g_stocked;
  g_stocked = nullptr;
  ShowAndRaise(entry->window);
  // Activating it gives back the field it had; a dialog without one starts at CALL.
  HWND focus = GetFocus();
  if (focus == nullptr || GetTopLevelWindow(focus) != entry->window) SetFocus(GetDlgItem(entry->window, IDC_ENTRY_CALL));
}

void ShowAllEntryDialogs() {
  for (EntryDialogInfo* entry = g_head; entry != nullptr; entry = entry->next) ShowAndRaise(entry->window);
}

// The cycle wraps. NEXT goes to the older neighbour and from the oldest back to the newest; any
// other direction goes newer and from the newest to the oldest. With one dialog, both land on
// itself.
void CycleEntryDialog(uint32_t direction, HWND window) {
  const EntryDialogInfo* entry = FindEntryDialog(window);
  if (entry == nullptr) return;
  const EntryDialogInfo* target = direction == CYCLE_NEXT ? (entry->next != nullptr ? entry->next : g_head)
                                                          : (entry->previous != nullptr ? entry->previous : g_tail);
  ShowAndRaise(target->window);
  SetFocus(GetDlgItem(target->window, IDC_ENTRY_CALL));
}

// Stops at the first dialog whose IsDialogMessage takes the message.
bool RouteDialogMessage(Message* message) {
  for (EntryDialogInfo* entry = g_head; entry != nullptr; entry = entry->next) {
    if (IsDialogMessage(entry->window, message)) return true;
  }
  return false;
}

// DestroyWindow usually removes the head through WM_DESTROY, and the loop ends once the registry
// is empty.
void DestroyAllEntryDialogs() {
  while (g_head != nullptr) {
    HWND window = g_head->window;
    DestroyWindow(window);
    // A window that would not go still leaves the registry.
    if (g_head != nullptr && g_head->window == window) RemoveEntryDialog(window);
  }
}

}  // namespace zelb
