// The key bindings name their keys through the window system's one key table, so that the
// settings file reads "Ctrl+T" exactly as the menus and the tests write it.
#pragma once
#include "keys/key_bindings.h"

namespace zelb {

const KeyNaming& BindingKeyNaming();

}  // namespace zelb
