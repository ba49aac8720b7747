// The entry dialog's procedure: opening, the commands, the end.
#include "shell/entry_dialog.h"

#include <cstring>

#include "entry/default_values.h"
#include "platform/message_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "resources/entry_controls.h"
#include "shell/call_history.h"
#include "shell/entry_dialogs.h"
#include "shell/field_handlers.h"
#include "shell/log_list.h"
#include "shell/qth_selection.h"
#include "shell/reference_lookups.h"
#include "shell/rig_follow.h"
#include "shell/settings.h"
#include "text/convert.h"

namespace zelb {
namespace {

// Fields with a default value, in the order an opening dialog fills them.
constexpr int kDefaultedFields[] = {7, 8, 14, 15, 5, 6, 11};
// A filled new-entry dialog asks before it closes when one of these is filled.
constexpr FieldMask kCloseAskMask = CF_CALL | CF_AREA | CF_NAME | CF_QTH;

// Counts both the Yes and the OK button as agreement, so a caller need not know which button set
// the box showed.
bool Yes(int answer) { return answer == IDYES || answer == IDOK; }

// Puts the first value of the field's default list into the field, or empties it when the list has
// none. Clearing relies on that to empty fields without a list. The number must name a field,
// since the lookup's result is used without a check.
void FillDefault(HWND dialog, int number) {
  const std::u16string* value = FirstDefaultValue(EntryFieldByNumber(number)->defaultList);
  SetEntryField(dialog, number, value != nullptr ? *value : std::u16string());
}

// A field counts as empty when its text, as the record would store it, is only spaces.
bool FieldIsEmpty(HWND dialog, int number, size_t readChars) {
  // Only the first readChars characters are converted and checked, so for example a NAME with 25
  // spaces and text after them counts as empty.
  std::string narrow = NarrowText(EntryFieldText(dialog, number).substr(0, readChars));
  while (!narrow.empty() && narrow.back() == ' ') narrow.pop_back();
  return narrow.empty();
}

// Reads a fixed-width span of the stored record bytes as wide text; the span constants give where
// each field sits in the record.
std::u16string RecordField(const QsoRecord& record, const FieldSpan& span) {
  return FieldToWide(record.bytes + span.offset, span.width);
}

// With always set, CODE, NAME and QTH are overwritten from the record. Otherwise each one is
// filled only when it is empty, so text the operator typed stays. ECMD_COPY_ALWAYS and
// ECMD_COPY_IF_EMPTY pick the mode.
void CopyFromRecord(HWND dialog, const QsoRecord& record, bool always) {
  if (always) {
    SetEntryField(dialog, 9, RecordField(record, FIELD_CODE));
    SetEntryField(dialog, 12, RecordField(record, FIELD_NAME));
    SetEntryField(dialog, 13, RecordField(record, FIELD_QTH));
    return;
  }
  // The limits 25, 13 and 57 bound how much of NAME, CODE and QTH is checked for being empty.
  if (FieldIsEmpty(dialog, 12, 25)) SetEntryField(dialog, 12, RecordField(record, FIELD_NAME));
  if (FieldIsEmpty(dialog, 9, 13)) SetEntryField(dialog, 9, RecordField(record, FIELD_CODE));
  if (FieldIsEmpty(dialog, 13, 57)) SetEntryField(dialog, 13, RecordField(record, FIELD_QTH));
}

// Follows the same fill-only-when-empty rule as CopyFromRecord, with the directory's name, code
// and QTH as the source.
void FillFromJaall(HWND dialog, const JaallResult& found) {
  if (FieldIsEmpty(dialog, 12, 25)) SetEntryField(dialog, 12, found.name);
  if (FieldIsEmpty(dialog, 9, 13)) SetEntryField(dialog, 9, found.code);
  if (FieldIsEmpty(dialog, 13, 57)) SetEntryField(dialog, 13, found.qth);
}

// The line is fixed-width, as ECMD_SET_QTH_CHOICE describes: 6 bytes of CODE, then 34 of QTH. The
// caller must supply at least 40 bytes.
void SetQthChoice(HWND dialog, const char* line) {
  SetEntryField(dialog, 9, FieldToWide(line, 6));
  SetEntryField(dialog, 13, FieldToWide(line + 6, 34));
}

// Shows every field of the record and then sets the title by its mark. The texts come in field
// order, so index number - 1 holds field number.
void LoadRecord(HWND dialog, const QsoRecord& record) {
  EntryFieldTexts fields;
  FieldsFromRecord(record, &fields);
  for (int number = 1; number <= kEntryFieldCount; ++number) SetEntryField(dialog, number, fields[number - 1]);
  // A reused dialog must not keep a deleted row's title over a live one.
  if (record.bytes[kMarkOffset] == MARK_DELETED) {
    SetEntryTitle(dialog, u"削除データ");
  } else {
    // A live row gets the plain window text, without the prefix and rig mark that SetEntryTitle
    // would add.
    SetWindowText(dialog, u"Log");
  }
}

// Destroying the window runs WM_DESTROY, which stores the position and removes the registry entry;
// the focus then goes back to the shown list.
void CloseDialog(HWND dialog) {
  DestroyWindow(dialog);
  FocusShownList();
}

// Two questions can stop the close. A new-entry dialog with confirmation on and CALL, AREA, NAME
// or QTH filled asks first, with No as the default. Then an edit dialog with unwritten row edits
// asks whether to drop them. Either No keeps the dialog open.
void Close(HWND dialog) {
  const EntryDialogInfo* entry = FindEntryDialog(dialog);
  const bool isNew = entry != nullptr && entry->kind == ENTRY_NEW;
  if ((GetSettings().WinFlag & WF_CONFIRM_UPDATE) && isNew && AnyFieldFilled(ReadEntryFields(dialog), kCloseAskMask)) {
    if (ShowMessageBox(dialog, u"入力ダイアログ終了？", u"入力ダイアログ", MB_YESNO | MB_DEFBUTTON2) != IDYES) return;
  }
  if (!MayDropRowEdits(dialog, u"変更を書き込まずに閉じますか？")) return;
  CloseDialog(dialog);
}

// The number of the field that has the focus in this dialog; 0 for a button or another window.
int FocusedFieldNumber(HWND dialog) {
  HWND focus = GetFocus();
  // Only a direct child of this dialog counts, so focus in another window gives 0.
  if (focus == nullptr || GetParent(focus) != dialog) return 0;
  const EntryField* field = EntryFieldByControl(GetDlgCtrlID(focus));
  return field != nullptr ? field->number : 0;
}

// Save acts like Enter. In CALL it runs the call-sign steps; in fields 2 to 14 it moves the focus
// on by one, so field 5 goes to 6. Only from field 15 or a button does it try to store the QSO.
void SaveFromNewEntry(HWND dialog) {
  // With no focused window at all, Save does nothing.
  if (GetFocus() == nullptr) return;
  const int number = FocusedFieldNumber(dialog);
  if (number == 1) {
    ProcessCallSign(dialog);
    return;
  }
  if (number >= 2 && number <= 14) {
    FocusField(dialog, number + 1);
    return;
  }
  // A QSO needs its call: without one (an untouched dialog, a second Save just after the first
  // cleared it) the focus goes to CALL and nothing is stored.
  if (AnyFieldFilled(ReadEntryFields(dialog), CF_CALL) == 0) {
    FocusField(dialog, 1);
    return;
  }
  // A QSO that did not reach the log stays in the fields.
  if (GetSettings().WinFlag & WF_CONFIRM_UPDATE) {
    // With confirmation on, Cancel keeps everything and No clears the fields without storing. Yes
    // stores the QSO and then clears, unless the save came back NotSaved.
    const int answer = ShowMessageBox(dialog, u"DATAを登録してもよろしいですか？", u"DATAの登録", MB_YESNOCANCEL);
    if (answer == IDCANCEL) return;
    if (Yes(answer) && SaveNewQso(dialog) == SaveResult::NotSaved) return;
    // The clear runs through the dialog's own ECMD_CLEAR, so it uses the settings' clear mask.
    SendEntryCommand(dialog, ECMD_CLEAR);
    return;
  }
  // Without confirmation, a stored QSO closes the dialog; Saved and SavedUnindexed both count as
  // stored.
  if (SaveNewQso(dialog) != SaveResult::NotSaved) CloseDialog(dialog);
}

// The kind flags are tested NEW before EDIT, so a row dialog whose row was deleted and turned into
// NEW appends. Any other kind just closes.
void Save(HWND dialog) {
  const EntryDialogInfo* entry = FindEntryDialog(dialog);
  if (entry == nullptr) return;
  if (entry->kind & ENTRY_NEW) {
    SaveFromNewEntry(dialog);
  } else if (entry->kind & ENTRY_EDIT) {
    // UpdateQso gives 0 when the dialog may close and -1 to keep it open with its fields.
    if (UpdateQso(dialog) == 0) CloseDialog(dialog);
  } else {
    CloseDialog(dialog);
  }
}

// Hides the dialog without destroying it and marks it as the stocked one, so
// ShowStockedEntryDialog can bring it back with its fields intact.
void Stock(HWND dialog) {
  ShowWindow(dialog, false);
  FocusShownList();
  StockEntryDialog(dialog);
}

// Hides each field's focus bar, hooks the field handlers and fills in the current date and time.
// It then fills the defaulted fields in kDefaultedFields order, skipping any field whose list has
// no value.
void OnInit(HWND dialog) {
  for (const EntryField& field : kEntryFields) {
    if (HWND bar = GetDlgItem(dialog, field.focusBar)) ShowWindow(bar, false);
  }
  InstallFieldHandlers(dialog);
  FillCurrentDateTime(dialog);
  for (int number : kDefaultedFields) {
    if (FirstDefaultValue(EntryFieldByNumber(number)->defaultList) != nullptr) FillDefault(dialog, number);
  }
}

// New-entry dialogs of slots 1 to 3 remember where they were; a row dialog's place lives only
// as long as the program runs.
void OnDestroy(HWND dialog) {
  // The entry is read for its settings slot before RemoveEntryDialog deletes it at the end.
  RemoveFieldHandlers(dialog);
  if (const EntryDialogInfo* entry = FindEntryDialog(dialog)) {
    EntrySlot& slot = GetSettings().EntrySlots[EntrySettingsSlot(*entry)];
    // Remembering applies to a dialog of kind exactly ENTRY_NEW, or to one whose settings slot is
    // the last; a call-keyed row dialog always maps to that last slot.
    const bool remembers = entry->kind == ENTRY_NEW || EntrySettingsSlot(*entry) == kEntrySlotCount - 1;
    // Only the top-left corner is stored; MoveToSlotPosition keeps the window's current size when
    // it moves there.
    if (remembers && (slot.LogFlag & LF_KEEP_POSITION)) {
      const Rect rect = GetWindowRect(dialog);
      slot.LogLocX = rect.left;
      slot.LogLocY = rect.top;
    }
  }
  RemoveEntryDialog(dialog);
}

// Commands with an argument cast lParam to the type the header lists, so the sender must pass that
// type. Unknown ids return false, so the message counts as not handled.
bool OnCommand(HWND dialog, uint16_t command, LPARAM argument) {
  switch (command) {
    case ECMD_SAVE: Save(dialog); return true;
    case ECMD_CLOSE: Close(dialog); return true;
    case ECMD_LOAD_RECORD: LoadRecord(dialog, *reinterpret_cast<const QsoRecord*>(argument)); return true;
    case ECMD_SET_QTH_CHOICE: SetQthChoice(dialog, reinterpret_cast<const char*>(argument)); return true;
    case ECMD_COPY_IF_EMPTY: CopyFromRecord(dialog, *reinterpret_cast<const QsoRecord*>(argument), false); return true;
    case ECMD_COPY_ALWAYS: CopyFromRecord(dialog, *reinterpret_cast<const QsoRecord*>(argument), true); return true;
    case ECMD_JAALL_FILL: FillFromJaall(dialog, *reinterpret_cast<const JaallResult*>(argument)); return true;
    case ECMD_SET_QTH_TEXT: SetEntryField(dialog, 13, reinterpret_cast<const char16_t*>(argument)); return true;
    case ECMD_STOCK: Stock(dialog); return true;
    case ECMD_NEXT: CycleEntryDialog(CYCLE_NEXT, dialog); return true;
    case ECMD_BACK: CycleEntryDialog(CYCLE_BACK, dialog); return true;
    case ECMD_QTH: OpenQthSelection(dialog, u""); return true;
    case ECMD_CLEAR: ClearEntryFields(dialog, GetSettings().ClrFlag, false); return true;
    // FIRST_CLEAR differs from CLEAR: it leaves CALL, AREA, the shown list and the title alone.
    case ECMD_FIRST_CLEAR: ClearEntryFields(dialog, GetSettings().ClrFlag, true); return true;
    case ECMD_CLEAR_ALL: ClearEntryFields(dialog, kAllFields, false); return true;
    default: return false;
  }
}

// Returns 1 for the messages it handles and 0 to let default processing run.
intptr_t EntryDialogProc(HWND dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInit(dialog);
      return 1;
    case WM_COMMAND:
      return OnCommand(dialog, LOWORD(wParam), lParam) ? 1 : 0;
    case WM_DESTROY:
      OnDestroy(dialog);
      return 1;
    default:
      return 0;
  }
}

}  // namespace

// Only edit dialogs can have row edits. Both sides go through the record conversion, so spacing or
// width that the record would not keep is not an edit. Only bytes before the mark offset are
// compared, so the mark never counts.
bool HasRowEdits(HWND dialog) {
  const EntryDialogInfo* entry = FindEntryDialog(dialog);
  if (entry == nullptr || !(entry->kind & ENTRY_EDIT)) return false;
  // Both sides go through the same conversion, so only what the operator changed differs.
  const bool toHalfWidth = (GetSettings().WinFlag & WF_TO_HALFWIDTH) != 0;
  EntryFieldTexts shownFields;
  FieldsFromRecord(entry->shown, &shownFields);
  QsoRecord shown{};
  QsoRecord typed{};
  RecordFromFields(shownFields, toHalfWidth, &shown);
  RecordFromFields(ReadEntryFields(dialog), toHalfWidth, &typed);
  return std::memcmp(shown.bytes, typed.bytes, kMarkOffset) != 0;
}

bool MayDropRowEdits(HWND dialog, const char16_t* question) {
  if (!HasRowEdits(dialog)) return true;
  // No is the default button, so pressing Enter keeps the edits.
  return ShowMessageBox(dialog, question, u"入力ダイアログ", MB_YESNO | MB_DEFBUTTON2) == IDYES;
}

// Every entry dialog made here runs EntryDialogProc.
HWND CreateEntryDialogWindow(int templateId, HWND owner) { return CreateDialogFrom(templateId, owner, EntryDialogProc); }

// SendMessage returns only after the dialog has handled the command, so a pointer argument only
// has to live until this call returns.
LRESULT SendEntryCommand(HWND dialog, uint16_t command, const void* argument) {
  return SendMessage(dialog, WM_COMMAND, command, reinterpret_cast<LPARAM>(argument));
}

// An unknown field number gives empty text.
std::u16string EntryFieldText(HWND dialog, int fieldNumber) {
  const EntryField* field = EntryFieldByNumber(fieldNumber);
  return field != nullptr ? GetDlgItemText(dialog, field->control) : std::u16string();
}

// An unknown field number is ignored.
void SetEntryField(HWND dialog, int fieldNumber, const std::u16string& text) {
  if (const EntryField* field = EntryFieldByNumber(fieldNumber)) SetDlgItemText(dialog, field->control, text);
}

// Index number - 1 holds field number, the same layout LoadRecord uses.
EntryFieldTexts ReadEntryFields(HWND dialog) {
  EntryFieldTexts fields;
  for (int number = 1; number <= kEntryFieldCount; ++number) fields[number - 1] = EntryFieldText(dialog, number);
  return fields;
}

// The mask picks fields by their clear bits. For example, CF_CALL | CF_DATE with firstClear false
// empties CALL, refills the date and time, shows the list, resets the title and focuses CALL.
void ClearEntryFields(HWND dialog, uint32_t mask, bool firstClear) {
  if (!firstClear) {
    if (mask & CF_CALL) SetEntryField(dialog, 1, u"");
    if (mask & CF_AREA) SetEntryField(dialog, 2, u"");
    const EntryDialogInfo* entry = FindEntryDialog(dialog);
    if (entry != nullptr && entry->list != nullptr) ShowLogList(entry->list);
  }
  if (mask & (CF_DATE | CF_TIME)) FillCurrentDateTime(dialog);
  // This loop starts at field 5 and never touches fields 3 and 4. Each field is cleared only when
  // its own clearBit is in the mask.
  for (int number = 5; number <= kEntryFieldCount; ++number) {
    const EntryField* field = EntryFieldByNumber(number);
    if ((mask & field->clearBit) == 0) continue;
    FillDefault(dialog, number);  // a field without a list is emptied
  }
  if (!firstClear) SetEntryTitle(dialog, u"");
  // The focus goes back to CALL, ready for the next QSO.
  FocusField(dialog, 1);
  // The defaults went into FREQ and MODE; a radio that is followed says better.
  FollowRigInDialog(FindEntryDialog(dialog));
}

}  // namespace zelb
