// The index information dialog: the six numbers of the log's index pool.
#pragma once
#include "platform/ui/window.h"
#include "storage/log_file.h"

namespace zelb {

void ShowIndexInfoDialog(HWND owner, LogFile* log);

}  // namespace zelb
