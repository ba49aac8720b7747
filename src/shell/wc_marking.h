// The main window's command "W/C 書き込み": marks, per place of the master file and per band,
// what the base log or a chosen backup text shows worked and confirmed, and keeps the marks in
// the master cache.
#pragma once
#include "platform/ui/window.h"

namespace zelb {

// Without a master file and its marks there is nothing to mark into: returns at once, before
// asking for a log. Otherwise asks for the log where the settings say so, runs the pass with
// its progress window and stores the marks; each failure is told where it happens.
void MarkWorkedConfirmed(HWND mainWindow);

}  // namespace zelb
