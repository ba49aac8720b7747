// What the user does on a log list: open a record, delete one.
#pragma once
#include "platform/ui/window.h"
#include "shell/log_list.h"

namespace zelb {

void OpenSelectedRecord(HWND owner, LogList* list);
void DeleteSelectedRecord(LogList* list);
void DeleteInShownList();
// The main window's WM_NOTIFY handling; false when the notification is not the lists'.
bool HandleListNotify(HWND mainWindow, NotifyHeader* header, LRESULT* result);

}  // namespace zelb
