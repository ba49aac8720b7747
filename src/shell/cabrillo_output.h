// "Cabrillo出力": the contest contacts of the add log as a Cabrillo log for the contest's
// robot, under the header of the contest file's [CABRILLO] section.
#pragma once
#include "platform/ui/window.h"

namespace zelb {

// The menu command: the settings' contest file (else one the user picks), the add log (opened
// through its file dialog when none is), the output named in the save dialog (the contest
// file's name with .log, in the add log's folder, to start with). 0 after the summary box; -1
// when cancelled or after the message that says what failed.
int WriteCabrilloLog(HWND owner);

}  // namespace zelb
