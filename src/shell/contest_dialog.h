// The contest entry dialog: edits and buttons that the contest file names and gives behaviour,
// a search of the base log that shows up to six calls on buttons, and registration of each
// contact into the add log in one command.
#pragma once
#include <cstdint>
#include <string>

#include "platform/ui/window.h"

namespace zelb {

inline constexpr uint16_t CONTEST_INITIALISE = 1004;  // from the opener: load the contest file afresh

// Creates the dialog modeless over `owner` in the layout the settings ask for; null when it
// could not be made (the caller reports). The opener enters it in the entry-dialog registry
// and sends it CONTEST_INITIALISE.
HWND CreateContestDialogWindow(HWND owner);

// A contest file the user picks in the file dialog; empty when cancelled.
std::u16string AskForContestFile(HWND owner);

}  // namespace zelb
