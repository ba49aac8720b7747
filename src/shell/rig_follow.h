// The new-entry dialogs follow the radio: while a rig is set ("RigModel" and "RigPort" in the
// settings key), FREQ and MODE of every new-entry dialog of slots 1 to 3 show the radio's band
// and mode, when the dialog opens, after it is cleared, and at each change of the radio. Row
// dialogs never follow: they show a stored QSO.
//
// The field that has the focus is left alone (the operator is typing there), and so is a field
// for which the radio's state has no text (a data mode, a frequency outside the bands). A rig
// that is set but not answering shows kRigOffMark in the dialogs' titles, never a message box;
// the mark goes when the rig answers again.
#pragma once
#include <string>

#include "platform/ui/window.h"

namespace zelb {

struct EntryDialogInfo;

// The message the radio's worker posts to the main window when the radio changed.
inline constexpr uint32_t WM_RIG_CHANGED = WM_USER + 0x52;
inline constexpr const char16_t* kRigOffMark = u"[RIG OFF] ";

// Reads the rig settings and, when a rig is set, starts reading it; changes go to `mainWindow`.
void StartRigFollow(HWND mainWindow);
// Stops reading the radio (exit); safe when it never started.
void StopRigFollow();
// WM_RIG_CHANGED: every following dialog takes the new state.
void OnRigChanged();
// Puts the radio's current state into one dialog (it opened or was cleared).
void FollowRigInDialog(EntryDialogInfo* entry);
// What goes in front of a dialog's title text: kRigOffMark or nothing.
std::u16string RigTitleMark(const EntryDialogInfo& entry);

}  // namespace zelb
