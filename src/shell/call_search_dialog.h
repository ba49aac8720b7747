// The modeless call-sign search dialog of the main window.
#pragma once
#include "platform/ui/window.h"

namespace zelb {

// Creates the dialog when none exists (owned by `owner`), then brings it to the front.
void ShowCallSearchDialog(HWND owner);

}  // namespace zelb
