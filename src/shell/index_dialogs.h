// The index's windows: the progress window of a build and the index information dialog.
#pragma once
#include "platform/ui/window.h"
#include "storage/log_file.h"

namespace zelb {

// Lets index builds (and other long passes) draw their progress window owned by `mainWindow`.
void InstallProgressWindow(HWND mainWindow);
void ShowIndexInfoDialog(HWND owner, LogFile* log);

}  // namespace zelb
