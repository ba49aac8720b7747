// Typing in the entry fields. Each field and button of an entry dialog gets a handler of the
// program's own that sees its messages before the control does: focus bars and the input
// method, the user's key bindings from any field, and per field class its own keys (Space in
// CALL checks the call, the date and time fields fill and switch the time, the report and
// frequency fields refuse letters, Down opens the value popup or looks a code up).
//
// Invariant: a control has the class handler installed exactly while the registry holds its
// previous procedure; a control whose entry could not be made keeps its own procedure.
#pragma once
#include <cstdint>

#include "platform/ui/window.h"

namespace zelb {

// The registry of subclassed controls: the dialog and the procedure each had before.
// 0, or -1 after message 1.
int AddFieldHandler(HWND dialog, HWND child, WindowProc previous);
// The previous procedure (null when the child is not registered); the entry goes.
WindowProc RemoveFieldHandler(HWND child);
WindowProc PreviousHandlerOf(HWND child);
HWND DialogOf(HWND child);

// Gives `control` the handler `procedure`, its previous one kept in the registry (nothing
// when the entry cannot be made); and puts the previous one back.
void SubclassControl(HWND dialog, HWND control, WindowProc procedure);
void UnsubclassControl(HWND control);

// Every field and button of an entry dialog gets its class handler, and gives it back.
void InstallFieldHandlers(HWND dialog);
void RemoveFieldHandlers(HWND dialog);

void FillCurrentDateTime(HWND dialog);
void ToggleTimeZone(HWND dialog);
void SetZoneLetter(HWND dialog, char16_t letter);
void LookUpCodeField(HWND dialog);
void QuickCallCheck(HWND field);

// Runs the binding of a key press of `keyClass` (KEYCLASS_CTRL or KEYCLASS_ALT) and virtual
// key; 0 when a binding matched, 1 when none did.
int DispatchKeyBinding(HWND dialog, uint32_t keyClass, uint32_t virtualKey);
void RunEntryAction(HWND dialog, int number);
// Field 1 to 15 gets the focus with its text selected; other numbers do nothing.
void FocusField(HWND dialog, int number);
void ShowFocusBar(HWND field, bool shown);

}  // namespace zelb
