// The entry dialogs' look-ups in the reference data: the place name of a JCC/JCG code (master
// file), a call in the JAALL directory, and the QTH selection. Until the reference data is
// loaded they find nothing, and the QTH selection says it is not there yet.
#pragma once
#include <string>

#include "platform/ui/window.h"
#include "shell/entry_dialog.h"

namespace zelb {

// The place name of a code; empty when there is no master file or no such code.
std::u16string LookupPlaceName(const std::u16string& code);
// True, with the directory's code, name and QTH, when the JAALL directory knows the call.
bool LookupJaall(const char* call, JaallResult* result);
// The QTH selection over an entry dialog, filtered by `code` when it is not empty; its choice
// reaches the dialog as ECMD_SET_QTH_CHOICE.
void OpenQthSelection(HWND dialog, const std::u16string& code);

}  // namespace zelb
