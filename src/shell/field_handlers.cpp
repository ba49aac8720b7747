/*
 * Keeps a registry of subclassed entry-dialog controls as a doubly linked list. Each node holds
 * the control, its dialog and the procedure the control had before, so FieldProc and ButtonProc
 * can find their dialog and pass messages on. InstallFieldHandlers limits each field's text and
 * subclasses it and the buttons; RemoveFieldHandlers looks each control up again and puts its
 * previous procedure back. Both handlers first take shared keys (Alt presses and control
 * characters), which run the loaded key bindings through RunBinding and RunEntryAction. FieldProc
 * then applies the rules of the field's class to Tab, Down and characters, calling the date, time,
 * code and call helpers below.
 */
#include "shell/field_handlers.h"

#include <string>

#include "diag/messages.h"
#include "entry/entry_fields.h"
#include "entry/qso_time.h"
#include "keys/binding_lookup.h"
#include "platform/clock.h"
#include "platform/memory.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "resources/entry_controls.h"
#include "shell/call_history.h"
#include "shell/call_search_dialog.h"
#include "shell/entry_dialog.h"
#include "shell/entry_dialogs.h"
#include "shell/entry_slot_dialog.h"
#include "shell/main_window.h"
#include "shell/qth_selection.h"
#include "shell/reference_lookups.h"
#include "shell/settings.h"
#include "shell/value_popup.h"
#include "text/convert.h"

namespace zelb {
namespace {

// One registry node per subclassed control; next and previous link it into the list from g_head to
// g_tail, which is kept with the most recently looked-up control first.
struct FieldHandlerEntry {
  FieldHandlerEntry* next = nullptr;
  FieldHandlerEntry* previous = nullptr;
  HWND child = nullptr;
  HWND dialog = nullptr;
  WindowProc previousProcedure = nullptr;
};

// Both are null when the registry is empty; Unlink and LinkAtHead keep g_tail on the last node.
FieldHandlerEntry* g_head = nullptr;
FieldHandlerEntry* g_tail = nullptr;

// One keyboard, one press at a time: the Ctrl key down whose binding ran, so that the
// character the same press makes is consumed rather than run a second time.
KeyPressMemo g_keyPress;

// The same set is walked by InstallFieldHandlers and RemoveFieldHandlers, so every button that
// gets ButtonProc is also given back its own procedure.
constexpr int kButtons[] = {IDC_ENTRY_STOCK, IDC_ENTRY_NEXT, IDC_ENTRY_BACK, IDC_ENTRY_CLEAR, IDC_ENTRY_QTH_BUTTON,
                            IDC_ENTRY_SAVE};

// Unlinking the head or tail moves g_head or g_tail instead of a neighbour's link; for a single
// node both become null. Clearing the node's own links readies it for LinkAtHead.
void Unlink(FieldHandlerEntry* entry) {
  (entry->previous != nullptr ? entry->previous->next : g_head) = entry->next;
  (entry->next != nullptr ? entry->next->previous : g_tail) = entry->previous;
  entry->next = entry->previous = nullptr;
}

// Expects an unlinked node; g_tail is set only when the list was empty, so a first node is both
// head and tail.
void LinkAtHead(FieldHandlerEntry* entry) {
  entry->next = g_head;
  if (g_head != nullptr) g_head->previous = entry;
  g_head = entry;
  if (g_tail == nullptr) g_tail = entry;
}

// The control being typed into is asked for first, so it moves to the head.
FieldHandlerEntry* Lookup(HWND child) {
  // The head is tested before the walk, so a control that is asked for repeatedly is found without
  // relinking.
  if (g_head != nullptr && g_head->child == child) return g_head;
  for (FieldHandlerEntry* entry = g_head; entry != nullptr; entry = entry->next) {
    if (entry->child == child) {
      // Moving the found node to the front makes the next message from the same control match at
      // the head.
      Unlink(entry);
      LinkAtHead(entry);
      return entry;
    }
  }
  // Null for a control never registered or already removed.
  return nullptr;
}

// When no registry entry exists for the window, DefWindowProc answers instead of a previous
// procedure.
LRESULT CallPrevious(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  WindowProc previous = PreviousHandlerOf(window);
  return previous != nullptr ? CallWindowProc(previous, window, message, wParam, lParam)
                             : DefWindowProc(window, message, wParam, lParam);
}

// GetKeyState sets the high bit, the sign of the short, while the key is down, so a negative value
// means Ctrl is held.
bool CtrlHeld() { return GetKeyState(VK_CONTROL) < 0; }

// 0 when the match ran (a select row consumes the key and runs nothing), 1 for no match.
int RunBinding(HWND dialog, const KeyBindingMatch& match) {
  switch (match.action) {
    case BindingAction::None: return 1;
    case BindingAction::FocusField: FocusField(dialog, static_cast<int>(match.number)); return 0;
    case BindingAction::Command: RunEntryAction(dialog, static_cast<int>(match.number)); return 0;
    case BindingAction::Select: return 0;
  }
  // Reached only when match.action holds none of the listed values, which counts as no match.
  return 1;
}

// A key down with Ctrl held: its binding runs (after the press is noted, since the action's
// own dialog may deliver the press's character inside it).
void DispatchCtrlKeyDown(HWND dialog, uint32_t virtualKey) {
  const KeyBindingMatch match = FindKeyBinding(LoadedKeyBindings(), KEYCLASS_CTRL, virtualKey);
  // Whether a binding matched is stored with the key, so IsCharacterOfRunKey later consumes only
  // the characters of presses that actually ran something.
  NoteKeyDown(&g_keyPress, virtualKey, match.action != BindingAction::None);
  RunBinding(dialog, match);
}

// A control character: Ctrl+W stocks the dialog; another one runs its binding unless its key
// down already did. True when the character was consumed.
bool HandleControlCharacter(HWND dialog, char16_t ch) {
  // This test comes before the Ctrl check, so character 23 stocks the dialog even when Ctrl is not
  // reported as held.
  if (ch == 23) {
    SendEntryCommand(dialog, ECMD_STOCK);
    return true;
  }
  if (!CtrlHeld()) return false;  // Enter, Tab and Backspace on their own
  // A character whose key down already ran its binding in DispatchCtrlKeyDown is consumed here
  // without a second run.
  if (IsCharacterOfRunKey(&g_keyPress, ch)) return true;
  // Otherwise the character is mapped back to a virtual key and run as a Ctrl binding; it is
  // consumed only when a binding matched (0).
  return DispatchKeyBinding(dialog, KEYCLASS_CTRL, VirtualKeyOfCharacter(ch)) == 0;
}

// What every subclassed control of a dialog does alike: a control character (see above) and a
// key with Alt, which runs its binding and goes no further. True when the message was taken.
bool HandleSharedKey(HWND dialog, uint32_t message, WPARAM wParam) {
  // Every Alt key down is taken, whether or not a binding matches, so the control's own procedure
  // never sees it.
  if (message == WM_SYSKEYDOWN) {
    DispatchKeyBinding(dialog, KEYCLASS_ALT, static_cast<uint32_t>(wParam));
    return true;
  }
  // Only characters below 32 are considered; printable ones are left to the caller.
  return message == WM_CHAR && wParam < 32 && HandleControlCharacter(dialog, static_cast<char16_t>(wParam));
}

// Down in a CALL field does nothing here, yet FieldProc still consumes it; the text classes open
// the value popup on the field itself.
void DownAction(HWND field, HWND dialog, FieldClass fieldClass) {
  switch (fieldClass) {
    case FieldClass::CallSign: return;
    case FieldClass::DateTime: FillCurrentDateTime(dialog); return;
    case FieldClass::Code: LookUpCodeField(dialog); return;
    case FieldClass::ShortText:
    case FieldClass::Number:
    case FieldClass::FreeText: ShowValuePopup(field); return;
  }
}

// The class rule for a character that is not a binding's: true when it is consumed.
bool ConsumeCharacter(HWND field, HWND dialog, FieldClass fieldClass, char16_t ch) {
  // The test ch >= 0x40 refuses every character from '@' up, letters included, so digits and the
  // punctuation below 0x40 still reach the control.
  switch (fieldClass) {
    case FieldClass::CallSign:
      // In CALL, only Space is taken, and it runs QuickCallCheck instead of being typed.
      if (ch != u' ') return false;
      QuickCallCheck(field);
      return true;
    case FieldClass::Number:
      return ch >= 0x40;
    case FieldClass::DateTime:
      // Both cases of J and U set the upper-case zone letter; other characters from 0x40 up are
      // refused, as in Number.
      switch (ch) {
        case u' ': FillCurrentDateTime(dialog); return true;
        case u'.': ToggleTimeZone(dialog); return true;
        case u'J':
        case u'j': SetZoneLetter(dialog, u'J'); return true;
        case u'U':
        case u'u': SetZoneLetter(dialog, u'U'); return true;
        default: return ch >= 0x40;
      }
    case FieldClass::ShortText:
    case FieldClass::Code:
    case FieldClass::FreeText:
      return false;
  }
  return false;
}

LRESULT FieldProc(HWND field, uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The field is looked up by control id on each message; a control with no EntryField or no
  // registered dialog passes straight to its previous procedure.
  const EntryField* info = EntryFieldByControl(GetDlgCtrlID(field));
  HWND dialog = DialogOf(field);
  if (info == nullptr || dialog == nullptr) return CallPrevious(field, message, wParam, lParam);
  // Shared keys are taken before any class rule, so Alt presses and control characters behave
  // alike in every field.
  if (HandleSharedKey(dialog, message, wParam)) return 0;
  switch (message) {
    case WM_SETFOCUS:
      // With WF_AUTO_IME set, the field's opensInputMethod value decides whether the input method
      // opens when it gets the focus.
      if (GetSettings().WinFlag & WF_AUTO_IME) SetInputMethodOpen(field, info->opensInputMethod);
      ShowFocusBar(field, true);
      break;
    case WM_KILLFOCUS:
      ShowFocusBar(field, false);
      break;
    case WM_KEYDOWN:
      // Tab sends ECMD_CLEAR rather than moving the focus; returning 0 keeps the control from
      // seeing it.
      if (wParam == VK_TAB) {
        SendEntryCommand(dialog, ECMD_CLEAR);
        return 0;
      }
      if (wParam == VK_DOWN) {
        DownAction(field, dialog, info->editClass);
        return 0;
      }
      // Other keys with Ctrl held run their binding and still go on to the control.
      if (CtrlHeld()) DispatchCtrlKeyDown(dialog, static_cast<uint32_t>(wParam));
      break;
    case WM_CHAR:
      if (ConsumeCharacter(field, dialog, info->editClass, static_cast<char16_t>(wParam))) return 0;
      break;
    default:
      break;
  }
  return CallPrevious(field, message, wParam, lParam);
}

LRESULT ButtonProc(HWND button, uint32_t message, WPARAM wParam, LPARAM lParam) {
  // Buttons have no field class: only shared keys and printable characters typed with Ctrl are
  // handled here.
  HWND dialog = DialogOf(button);
  if (dialog == nullptr) return CallPrevious(button, message, wParam, lParam);
  if (HandleSharedKey(dialog, message, wParam)) return 0;
  // Characters below 32 were already offered to HandleSharedKey; a printable one with Ctrl held
  // runs its Ctrl binding and then still reaches the button.
  if (message == WM_CHAR && wParam >= 32 && CtrlHeld()) {
    DispatchKeyBinding(dialog, KEYCLASS_CTRL, VirtualKeyOfCharacter(static_cast<char16_t>(wParam)));
  }
  return CallPrevious(button, message, wParam, lParam);
}

// Installs `procedure` on a control once its registry entry exists; without one it stays as it was.
}  // namespace

// The registry entry is made before the procedure changes, so the new procedure can find its
// dialog and previous procedure from its first message; if AddFieldHandler fails the control keeps
// its own procedure.
void SubclassControl(HWND dialog, HWND control, WindowProc procedure) {
  if (control == nullptr) return;
  if (AddFieldHandler(dialog, control, GetWindowProc(control)) != 0) return;
  SetWindowProc(control, procedure);
}

void UnsubclassControl(HWND control) {
  if (control == nullptr) return;
  // A control that was never registered gets null back and keeps whatever procedure it has.
  if (WindowProc previous = RemoveFieldHandler(control)) SetWindowProc(control, previous);
}

int AddFieldHandler(HWND dialog, HWND child, WindowProc previous) {
  // NewRecord's null result is reported together with the size that was asked for.
  FieldHandlerEntry* entry = NewRecord<FieldHandlerEntry>();
  if (entry == nullptr) {
    ReportMessage(MSG_NO_MEMORY, SEVERITY_ERROR, static_cast<int64_t>(sizeof(FieldHandlerEntry)));
    return -1;
  }
  entry->child = child;
  entry->dialog = dialog;
  entry->previousProcedure = previous;
  LinkAtHead(entry);
  return 0;
}

WindowProc RemoveFieldHandler(HWND child) {
  // Lookup has already moved the node to the head, so Unlink then only moves g_head on to the next
  // node.
  FieldHandlerEntry* entry = Lookup(child);
  if (entry == nullptr) return nullptr;
  WindowProc previous = entry->previousProcedure;
  Unlink(entry);
  delete entry;
  return previous;
}

WindowProc PreviousHandlerOf(HWND child) {
  const FieldHandlerEntry* entry = Lookup(child);
  return entry != nullptr ? entry->previousProcedure : nullptr;
}

// Both lookups move the control's entry to the front, so a handler that asks for its dialog and
// then its previous procedure walks the list once.
HWND DialogOf(HWND child) {
  const FieldHandlerEntry* entry = Lookup(child);
  return entry != nullptr ? entry->dialog : nullptr;
}

void InstallFieldHandlers(HWND dialog) {
  // Fields missing from this dialog are skipped; each one present gets its text limit before it is
  // subclassed.
  for (const EntryField& field : kEntryFields) {
    HWND edit = GetDlgItem(dialog, field.control);
    if (edit == nullptr) continue;
    SendMessage(edit, EM_LIMITTEXT, static_cast<WPARAM>(field.limit));
    SubclassControl(dialog, edit, FieldProc);
  }
  // A missing button gives GetDlgItem null, which SubclassControl ignores.
  for (int id : kButtons) SubclassControl(dialog, GetDlgItem(dialog, id), ButtonProc);
}

void RemoveFieldHandlers(HWND dialog) {
  for (const EntryField& field : kEntryFields) UnsubclassControl(GetDlgItem(dialog, field.control));
  for (int id : kButtons) UnsubclassControl(GetDlgItem(dialog, id));
}

// Field 1's first 6 characters are tested with IsDxCall only when WF_DX_UTC is set; QsoDateTimeAt
// gets the Japan clock and that choice, and its date and time go to fields 3 and 4.
void FillCurrentDateTime(HWND dialog) {
  const std::u16string call = EntryFieldText(dialog, 1).substr(0, 6);
  const bool dx = (GetSettings().WinFlag & WF_DX_UTC) != 0 && IsDxCall(call);
  const QsoDateTime now = QsoDateTimeAt(GetJapanTime(), dx);
  SetEntryField(dialog, 3, now.date);
  SetEntryField(dialog, 4, now.time);
}

// Field 3 is cut to 6 characters and field 4 to 5 before ToggledTimeZone; when it returns nothing,
// both fields stay as they were.
void ToggleTimeZone(HWND dialog) {
  const std::u16string date = EntryFieldText(dialog, 3).substr(0, 6);
  const std::u16string time = EntryFieldText(dialog, 4).substr(0, 5);
  if (const std::optional<QsoDateTime> shifted = ToggledTimeZone(date, time)) {
    SetEntryField(dialog, 4, shifted->time);
    SetEntryField(dialog, 3, shifted->date);
  }
}

// Only the first 5 characters of field 4 go into TimeWithZoneLetter, and its result replaces the
// whole field.
void SetZoneLetter(HWND dialog, char16_t letter) {
  SetEntryField(dialog, 4, TimeWithZoneLetter(EntryFieldText(dialog, 4).substr(0, 5), letter));
}

// Field 9 is cut to 19 characters and converted in place with WF_TO_HALFWIDTH. The looked-up name
// is sent even when empty, and an empty name for a 2-character code opens the QTH selection with
// that code.
void LookUpCodeField(HWND dialog) {
  std::u16string code = EntryFieldText(dialog, 9).substr(0, 19);
  if (GetSettings().WinFlag & WF_TO_HALFWIDTH) ToHalfWidth(code.data());
  const std::u16string name = LookupPlaceName(code);
  SendEntryCommand(dialog, ECMD_SET_QTH_TEXT, name.c_str());
  if (name.empty() && code.size() == 2) OpenQthSelection(dialog, code);
}

// Field 1 is cut to 8 characters; NarrowCallSign writes into the 16-byte buffer, and an empty
// result ends the check.
void QuickCallCheck(HWND field) {
  HWND dialog = DialogOf(field);
  if (dialog == nullptr) return;
  const Settings& s = GetSettings();
  std::u16string wide = EntryFieldText(dialog, 1).substr(0, 8);
  if (s.WinFlag & WF_TO_HALFWIDTH) ToHalfWidth(wide.data());
  char call[16] = {};
  (void)NarrowCallSign(wide.c_str(), call, sizeof call);  // the accepted part is searched
  if (call[0] == '\0') return;
  // With WF_DUP_CHECK, a nonzero CheckDuplicateMessage result skips the history search; with
  // WF_SET_TIME the time is filled either way.
  const bool duplicate = (s.WinFlag & WF_DUP_CHECK) != 0 && CheckDuplicateMessage(call) != 0;
  if (!duplicate && (s.WinFlag & WF_LOG_SEARCH)) SearchCallHistory(dialog, HISTORY_EXACT, call);
  if (s.WinFlag & WF_SET_TIME) FillCurrentDateTime(dialog);
}

int DispatchKeyBinding(HWND dialog, uint32_t keyClass, uint32_t virtualKey) {
  return RunBinding(dialog, FindKeyBinding(LoadedKeyBindings(), keyClass, virtualKey));
}

// Numbers outside 1 to 11 do nothing. Numbers 5 to 7 pass number minus 4 to OpenNewEntryDialog
// under the main window, so 5 gives 1 and 7 gives 3.
void RunEntryAction(HWND dialog, int number) {
  switch (number) {
    case 1: ShowCallSearchDialog(dialog); return;
    case 2: FillCurrentDateTime(dialog); return;
    case 3: OpenQthSelection(dialog, u""); return;
    case 4:
      // Only a dialog that FindEntryDialog knows can have its slot settings edited.
      if (const EntryDialogInfo* entry = FindEntryDialog(dialog)) EditEntrySlotSettings(dialog, EntrySettingsSlot(*entry));
      return;
    case 5:
    case 6:
    case 7: OpenNewEntryDialog(MainWindow(), ENTRY_NEW, number - 4); return;
    case 8:
      // The focus moves to field 15 synchronously, and the save is posted afterwards, so the save
      // runs after that move.
      FocusField(dialog, 15);
      PostMessage(dialog, WM_COMMAND, ECMD_SAVE);
      return;
    // These commands are posted rather than sent, so they run after the key handler that chose
    // them has returned.
    case 9: PostMessage(dialog, WM_COMMAND, ECMD_CLOSE); return;
    case 10: PostMessage(dialog, WM_COMMAND, ECMD_CLEAR); return;
    case 11: PostMessage(dialog, WM_COMMAND, ECMD_CLEAR_ALL); return;
    default: return;
  }
}

void FocusField(HWND dialog, int number) {
  const EntryField* field = EntryFieldByNumber(number);
  if (field == nullptr) return;
  HWND edit = GetDlgItem(dialog, field->control);
  if (edit == nullptr) return;
  SetFocus(edit);
  // EM_SETSEL from 0 to -1 selects the whole text, so typing replaces it.
  SendMessage(edit, EM_SETSEL, 0, -1);
}

void ShowFocusBar(HWND field, bool shown) {
  const EntryField* info = EntryFieldByControl(GetDlgCtrlID(field));
  if (info == nullptr) return;
  // The bar is a sibling control in the field's parent, found by the field's focusBar id; when no
  // such control exists nothing happens.
  if (HWND bar = GetDlgItem(GetParent(field), info->focusBar)) ShowWindow(bar, shown);
}

}  // namespace zelb
