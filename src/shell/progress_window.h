// The modeless progress window of a long pass (the index build, a physical delete, the master
// cache, W/C marking): the shell's answer to the progress that storage reports.
#pragma once
#include "platform/ui/window.h"

namespace zelb {

// Lets long passes draw their progress window owned by `mainWindow`; null: passes run unseen.
void InstallProgressWindow(HWND mainWindow);

}  // namespace zelb
