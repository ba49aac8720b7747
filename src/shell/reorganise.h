// "Log File整理": the user picks the base log, the add log or both in dialog 144, confirms each,
// and each chosen log is compacted (storage/log_compaction.h) under progress window 152; its
// lists, the open entry dialogs and the history follow the rows that moved.
#pragma once
#include "platform/ui/window.h"

namespace zelb {

struct LogList;

// The menu command. Returns 0; a second start while one runs returns at once.
int ReorganiseLogs(HWND owner);
// Compacts the log of one list, `forced` rewriting every record that stays. 0 (also for a null
// list), or -1 after the message that says why, with the log as it was.
int ReorganiseLog(LogList* list, bool forced);

}  // namespace zelb
