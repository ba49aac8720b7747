// Start-up in its order, the main loop and the end of the program.
#include <string>

#include "diag/messages.h"
#include "keys/key_bindings.h"
#include "platform/instance_lock.h"
#include "platform/registry.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "refdata/jaall_directory.h"
#include "refdata/master_table.h"
#include "resources/resources.h"
#include "shell/binding_key_names.h"
#include "shell/entry_dialogs.h"
#include "shell/log_list.h"
#include "shell/main_window.h"
#include "shell/progress_window.h"
#include "shell/rig_follow.h"
#include "shell/settings.h"
#include "storage/index_file.h"

namespace zelb {

int CreateMainWindow();

namespace {

// A second program on the same settings would write the same logs and registry file.
int RefuseSecondInstance() {
  std::string holder;
  if (AcquireInstanceLock(&holder)) return 0;
  WriteStartupNote("zelbce: another zelbce is already running on these settings (" + holder +
                   "). Bit 0x800 of \"WinFlag\" (二重起動抑止) refuses a second one; with it cleared, two may run.");
  return -1;
}

int CreateBaseLogLists() {
  Settings& s = GetSettings();
  if (s.BaseLog == nullptr) return 0;
  if (CreateLogList(MainWindow(), LIST_BASE, s.BaseLog) != 0) return -1;
  if (CreateLogList(MainWindow(), LIST_HISTORY, s.BaseLog) != 0) return -1;
  MoveToNewestRow(FindLogList(LIST_BASE));
  ShowLogListById(LIST_BASE);
  FocusShownList();
  return 0;
}

}  // namespace

int StartProgram() {
  RegisterControlClasses();
  RegisterProgramDialogs();
  if (LoadSettings() != 0) {
    WriteStartupNote("zelbce: the settings in " + RegistryFilePath() +
                     " could not be loaded (the message before said why).");
    return kExitSettings;
  }
  Settings& s = GetSettings();
  if (s.DbgFlag != 0) ReportMessage(MSG_DEBUG_MODE, SEVERITY_INFO, s.DbgFlag);
  if ((s.WinFlag & WF_SINGLE_INSTANCE) && RefuseSecondInstance() != 0) return kExitSecondInstance;
  if (CreateMainWindow() != 0) {
    WriteStartupNote("zelbce: the main window could not be created.");
    return kExitNoMainWindow;
  }
  InstallProgressWindow(MainWindow());
  // A master file that cannot be loaded has said why; the program goes on without it.
  if (!s.MstFile.empty()) s.Master = LoadMasterFile(s.MstFile);
  if ((s.WinFlag & WF_USE_INDEX) && s.BaseLog != nullptr) OpenIndex(s.BaseLog, INDEX_OPEN);
  // Without the directory the program goes on; its message said why.
  if (!s.JaAll.empty()) s.JaAllDirectory = OpenJaallDirectory(s.JaAll);
  if (CreateBaseLogLists() != 0) {
    WriteStartupNote("zelbce: the lists of the base log could not be created.");
    return kExitNoLists;
  }
  // Without a table the dialogs work, only without their Ctrl and Alt keys; the message said why.
  (void)LoadKeyBindings(BindingKeyNaming());
  StartRigFollow(MainWindow());
  for (int slot = 1; slot <= 3; ++slot) {
    if (s.EntrySlots[slot - 1].LogFlag & LF_OPEN_AT_START) (void)OpenNewEntryDialog(MainWindow(), ENTRY_NEW, slot);
  }
  return -1;
}

void EndProgram() {
  StopRigFollow();
  InstallProgressWindow(nullptr);
  DestroyAllEntryDialogs();
  if (MainWindow() != nullptr) DestroyWindow(MainWindow());
  // A start that ended early (a second instance, no main window) has no exit sequence to
  // close what the settings opened.
  Settings& s = GetSettings();
  DestroyAllLogLists();
  CloseLogFile(s.AddLog);
  s.AddLog = nullptr;
  CloseLogFile(s.BaseLog);
  s.BaseLog = nullptr;
  CloseJaallDirectory(s.JaAllDirectory);
  s.JaAllDirectory = nullptr;
  CloseMasterFile(s.Master);
  s.Master = nullptr;
  FreeKeyBindings();
  ReleaseInstanceLock();
}

int RunProgram() {
  const int early = StartProgram();
  if (early >= 0) {
    EndProgram();
    return early;
  }
  Message message;
  while (GetMessage(&message)) RouteMainLoopMessage(&message);
  EndProgram();
  return message.message == WM_QUIT ? static_cast<int>(message.wParam) : 0;
}

}  // namespace zelb
