// "入力ダイアログ設定": the settings of one entry slot, asked over its entry dialog: the layout
// the slot's dialog is made with (from its next opening; an open dialog keeps its own), and
// whether it keeps its place and opens at start.
#pragma once
#include "platform/ui/window.h"

namespace zelb {

// Runs the dialog modally over `entryDialog` for GetSettings().EntrySlots[settingsSlot] (0 to 3).
// "設定" writes the slot's LogFlag: 0. "取り消し" or Esc changes nothing: -1. A second request
// while the dialog is up does nothing: 0. A dialog that cannot be made is said (message 129): -1.
int EditEntrySlotSettings(HWND entryDialog, int settingsSlot);

}  // namespace zelb
