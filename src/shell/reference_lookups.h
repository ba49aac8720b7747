// The entry dialogs' look-ups in the reference data: the place name of a JCC/JCG code (master
// file) and a call in the JAALL directory. Without the reference data they find nothing.
#pragma once
#include <string>

#include "platform/ui/window.h"
#include "shell/entry_dialog.h"

namespace zelb {

// The place name of a code; empty when there is no master file or no such code.
std::u16string LookupPlaceName(const std::u16string& code);
// True, with the directory's code, name and QTH, when the JAALL directory knows the call.
bool LookupJaall(const char* call, JaallResult* result);

}  // namespace zelb
