// The menu items "ADIF出力..." and "ADIF取込...": the file dialogs, the progress window and the
// summary around the exchange of interchange/adif_export.h and adif_import.h.
#pragma once
#include "platform/ui/window.h"

namespace zelb {

// The registry value (in the settings key) of the minutes within which the same call, band
// and mode count as the same QSO on import; 10 when absent.
inline constexpr const char16_t* kAdifDupMinutesValue = u"AdifDupMinutes";

// Writes the shown log (the base log asks whether only its 'I' and 'U' QSOs go) to a file the
// save dialog names. 0, also when cancelled; -1 after a message.
int ExportAdifCommand(HWND owner);
// Reads a file the open dialog names into the log new QSOs go to (the add log, opened or made
// first when there is none, or the base log when the settings say so), then says what it did.
// 0, also when cancelled; -1 after a message.
int ImportAdifCommand(HWND owner);

}  // namespace zelb
