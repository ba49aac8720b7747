// "環境設定": the settings dialog. Eight pages under a tab control edit the options of the
// settings record, the entry fields' default values and the file names; nothing takes effect
// before OK, which applies the pages in their order and saves the settings. Cancel leaves the
// record, the default values and their file name as they were.
#pragma once
#include "platform/ui/window.h"

namespace zelb {

// Runs the dialog modally over `owner` (the main window). 0 after OK; -1 after Cancel, or when
// the default values cannot be set aside (message 1) or the dialog cannot be made (message 129).
int ShowSettingsDialog(HWND owner);

}  // namespace zelb
