// The value popup of an entry field (Down in HIS, MY, FREQ, MODE, QSL and the remarks): the
// field's default-value list, for the remarks followed by the extra remarks, in a small modal
// list over the entry dialog. The value picked becomes the field's text.
#pragma once
#include "platform/ui/window.h"

namespace zelb {

// `field` is an edit of an entry dialog (its parent). A field without a list, or whose own list
// is empty, shows nothing. The popup opens on the first value, so Enter takes the field's
// default; Enter sets the field to the selected value with all of it selected, Esc leaves the
// field as it was.
void ShowValuePopup(HWND field);

}  // namespace zelb
