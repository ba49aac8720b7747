// The display-items dialog: which columns the lists show, and in which order.
#pragma once
#include "platform/ui/window.h"

namespace zelb {

void ShowDisplayItemsDialog(HWND owner);

}  // namespace zelb
