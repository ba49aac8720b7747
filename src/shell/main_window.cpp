/*
 * Runs the program's one top-level window. WM_CREATE stores the handle, measures the client area
 * into the settings and builds the command bar, and PlaceMainWindow sizes the window and its lists
 * from those measures. Menu commands go through RunCommand to the shell's command functions, and
 * ids it does not know go on to the shown log list. Keys that reach the window also go to the
 * shown list. ExitSequence closes the lists before the log files they read, and it runs both from
 * the exit command and from WM_DESTROY.
 */
#include "shell/main_window.h"

#include <string>

#include "diag/messages.h"
#include "platform/message_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "refdata/master_table.h"
#include "resources/resources.h"
#include "shell/add_log_commands.h"
#include "shell/call_search_dialog.h"
#include "shell/adif_commands.h"
#include "shell/cabrillo_output.h"
#include "shell/change_export.h"
#include "shell/display_items_dialog.h"
#include "shell/entry_dialogs.h"
#include "shell/index_dialogs.h"
#include "shell/list_actions.h"
#include "shell/log_list.h"
#include "shell/reorganise.h"
#include "shell/rig_follow.h"
#include "shell/settings.h"
#include "shell/settings_dialog.h"
#include "shell/wc_marking.h"
#include "storage/index_file.h"

namespace zelb {
namespace {

HWND g_mainWindow = nullptr;
HWND g_commandBar = nullptr;

// Returning 0 for any other message leaves it to the dialog manager; OK and Cancel end the dialog
// with their own id as its result.
intptr_t AboutProc(HWND dialog, uint32_t message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return 1;
  if (message == WM_COMMAND && (LOWORD(wParam) == IDC_OK || LOWORD(wParam) == IDC_CANCEL)) {
    EndDialog(dialog, LOWORD(wParam));
    return 1;
  }
  return 0;
}

// The lists hold LogFile pointers, so each list is destroyed before its log is closed. The history
// list reads the base log, so it goes together with the base list. Each pointer is set to nullptr,
// so a later call (WM_DESTROY after IDM_EXIT) skips the logs it already closed.
void ExitSequence() {
  Settings& s = GetSettings();
  StopRigFollow();
  // The dialogs go first: those that keep their place store it for the layout saved below.
  DestroyAllEntryDialogs();
  // Widths are captured from the shown list only, and only then is the layout saved; with no list
  // shown, nothing is saved.
  if (LogList* shown = ShownLogList()) {
    CaptureColumnWidths(shown->window);
    SaveLayout();
  }
  if (s.BaseLog != nullptr) {
    DestroyLogList(LIST_HISTORY);
    DestroyLogList(LIST_BASE);
    CloseLogFile(s.BaseLog);
    s.BaseLog = nullptr;
  }
  if (s.AddLog != nullptr) {
    DestroyLogList(LIST_ADD);
    CloseLogFile(s.AddLog);
    s.AddLog = nullptr;
  }
  CloseMasterFile(s.Master);
  s.Master = nullptr;
  PostQuitMessage(0);
}

// For the history list this is the base log; with no list shown it is nullptr.
LogFile* ShownLog() {
  LogList* list = ShownLogList();
  return list != nullptr ? list->log : nullptr;
}

// Runs a command; true when the shown list should get the focus afterwards.
// Commands about the shown list: the list takes the keys after them.
bool IsListCommand(uint16_t id) {
  // For these ids, WM_COMMAND puts the focus on the shown list even when the command came while a
  // dialog had the focus.
  switch (id) {
    case IDM_SHOW_BASE_LIST:
    case IDM_NEXT_LIST:
    case IDM_DELETE:
    case IDM_FIRST_ROW:
    case IDM_LAST_ROW:
    case IDM_NEW_ADD_LOG:
    case IDM_OPEN_ADD_LOG:
      return true;
    default:
      return false;
  }
}

// A false return makes the window procedure return `*result` at once and leave the focus alone.
// IDM_EXIT and the commands that open dialogs return false, as do ids passed on to the shown list,
// whose answer becomes the result.
bool RunCommand(HWND window, uint16_t id, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  Settings& s = GetSettings();
  *result = 0;
  switch (id) {
    case IDM_NEW_ADD_LOG: AddLogFileCommand(window, ADDLOG_NEW); return true;
    case IDM_OPEN_ADD_LOG: AddLogFileCommand(window, ADDLOG_OPEN); return true;
    case IDM_CLOSE_ADD_LOG: CloseAddLog(); return true;
    case IDM_EXIT: ExitSequence(); return false;
    case IDM_ABOUT:
      DialogBox((s.WinFlag & WF_PORTRAIT) ? DIALOG_ABOUT_PORTRAIT : DIALOG_ABOUT, window, AboutProc);
      return true;
    case IDM_DISPLAY_ITEMS: ShowDisplayItemsDialog(window); return true;
    case IDM_CALL_SEARCH: ShowCallSearchDialog(window); return false;
    case IDM_SHOW_BASE_LIST: ShowLogListById(LIST_BASE); return true;
    case IDM_NEXT_LIST: ShowLeastRecentList(); return true;
    case IDM_DELETE: DeleteInShownList(); return true;
    case IDM_FIRST_ROW: MoveToFirstRow(ShownLogList()); return true;
    case IDM_LAST_ROW: MoveToLastRow(ShownLogList()); return true;
    case IDM_REBUILD_INDEX:
      // The index is rebuilt only when a base log is open, but the base list is refreshed either
      // way.
      if (s.BaseLog != nullptr) OpenIndex(s.BaseLog, INDEX_CREATE);
      RefreshLogListById(LIST_BASE);
      return true;
    case IDM_INDEX_INFO: ShowIndexInfoDialog(window, ShownLog()); return true;
    case IDM_SHOW_STOCKED: ShowStockedEntryDialog(); return false;
    case IDM_SHOW_ALL_ENTRIES: ShowAllEntryDialogs(); return false;
    case IDM_ENTRY_1: OpenNewEntryDialog(window, ENTRY_NEW, 1); return false;
    case IDM_ENTRY_2: OpenNewEntryDialog(window, ENTRY_NEW, 2); return false;
    case IDM_ENTRY_3: OpenNewEntryDialog(window, ENTRY_NEW, 3); return false;
    case IDM_ENTRY_CONTEST: OpenNewEntryDialog(window, ENTRY_CONTEST, 0); return false;
    case IDM_SETTINGS: ShowSettingsDialog(window); return true;
    case IDM_WC_MARKING: MarkWorkedConfirmed(window); return true;
    case IDM_REORGANISE: ReorganiseLogs(window); return true;
    case IDM_BASE_LOG_OUTPUT: ExportChanges(window); return true;
    case IDM_CABRILLO_OUTPUT: WriteCabrilloLog(window); return true;
    case IDM_EXPORT_ADIF: ExportAdifCommand(window); return true;
    case IDM_IMPORT_ADIF: ImportAdifCommand(window); return true;
    default:
      // An unknown id goes to the shown list with the original wParam and lParam; with no list
      // shown it is dropped and the focus logic still runs.
      if (LogList* shown = ShownLogList()) {
        *result = SendMessage(shown->window, WM_COMMAND, wParam, lParam);
        return false;
      }
      return true;
  }
}

// Stores the width less 3 and the height plus 1. For a 240×320 client: ClientWidth 237 and
// ClientHeight 321, and PlaceMainWindow then makes the window 239 wide.
void MeasureClient(const Rect& client) {
  Settings& s = GetSettings();
  s.ClientWidth = client.Width() - 3;
  s.ClientHeight = client.Height() + 1;
}

void OnCreate(HWND window) {
  Settings& s = GetSettings();
  MeasureClient(GetClientRect(window));
  // Narrower than tall means portrait: each entry slot's layout bits become LAYOUT_PSPC, and its
  // other LogFlag bits are kept.
  if (s.ClientWidth < s.ClientHeight) {
    s.WinFlag |= WF_PORTRAIT;
    for (EntrySlot& slot : s.EntrySlots) slot.LogFlag = (slot.LogFlag & ~LF_LAYOUT_MASK) | LAYOUT_PSPC;
  }
  // This must come after the portrait test, because the menu is chosen by WF_PORTRAIT. A missing
  // bar counts as height 0, so the hidden-menu offset in PlaceMainWindow becomes nothing.
  g_commandBar = CreateCommandBar(window, IDC_COMMAND_BAR, MainMenu((s.WinFlag & WF_PORTRAIT) != 0));
  s.CommandBarHeight = g_commandBar != nullptr ? CommandBarHeight(g_commandBar) : 0;
}

LRESULT MainWindowProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // This is stored before OnCreate, because PlaceMainWindow does nothing while g_mainWindow is
      // nullptr.
      g_mainWindow = window;
      OnCreate(window);
      PlaceMainWindow();
      return 0;
    case WM_RIG_CHANGED:
      OnRigChanged();
      return 0;
    case WM_DISPLAYCHANGE:
      // The terminal was resized: the window and its lists follow the new screen.
      MeasureClient(GetScreenRect());
      PlaceMainWindow();
      return 0;
    case WM_DESTROY:
      ExitSequence();
      g_mainWindow = nullptr;
      g_commandBar = nullptr;
      return 0;
    case WM_COMMAND: {
      LRESULT result = 0;
      // A command chosen from the menu while a dialog had the keys gives them back to it; one
      // that moves through the lists, or one given from the lists, leaves them on the list.
      HWND focusBefore = GetFocus();
      const uint16_t id = LOWORD(wParam);
      if (!RunCommand(window, id, wParam, lParam, &result)) return result;
      // The focus was in a dialog when its top-level window is not this one.
      const bool inDialog = focusBefore != nullptr && GetTopLevelWindow(focusBefore) != window;
      // By short-circuit, ReturnFocus is tried only for a non-list command that came from a
      // dialog. If it fails, the shown list takes the focus.
      if (IsListCommand(id) || !inDialog || !ReturnFocus(focusBefore)) FocusShownList();
      return result;
    }
    case WM_NOTIFY: {
      LRESULT result = 0;
      // Notifications that HandleListNotify does not claim fall through to default handling.
      if (HandleListNotify(window, reinterpret_cast<NotifyHeader*>(lParam), &result)) return result;
      return DefWindowProc(window, message, wParam, lParam);
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR: {
      LogList* shown = ShownLogList();
      if (shown == nullptr) return 0;
      // Moving the focus makes later keys go straight to the list; this first key is forwarded by
      // hand. With no list shown, keys are swallowed.
      SetFocus(shown->window);
      return SendMessage(shown->window, message, wParam, lParam);
    }
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace

HWND MainWindow() { return g_mainWindow; }

void PlaceMainWindow() {
  const Settings& s = GetSettings();
  if (g_mainWindow == nullptr) return;
  // With the menu hidden, the window starts the bar's height above the screen and is that much
  // taller. With a 26-pixel bar and ClientHeight 321, that gives y −26 and height 347.
  if (s.WinFlag & WF_MENU_HIDDEN) {
    MoveWindow(g_mainWindow, 0, -s.CommandBarHeight, s.ClientWidth + 2, s.ClientHeight + s.CommandBarHeight);
  } else {
    MoveWindow(g_mainWindow, 0, 0, s.ClientWidth + 2, s.ClientHeight);
  }
  PlaceLogLists();
}

void RouteMainLoopMessage(Message* message) {
  const Settings& s = GetSettings();
  // F10 always opens the menu; Alt with a menu title's letter only when no dialog took it.
  const bool menuKey = message->message == WM_SYSKEYDOWN && message->wParam == VK_F10;
  // The first test lets F10 reach the command bar before any dialog can claim it. The second test,
  // for every other message, comes only after the dialogs and the search dialog turned it down.
  if (menuKey && TranslateCommandBarMessage(*message)) return;
  if (RouteDialogMessage(message)) return;
  if (s.SearchDialog != nullptr && IsDialogMessage(s.SearchDialog, message)) return;
  if (!menuKey && TranslateCommandBarMessage(*message)) return;
  if (g_mainWindow != nullptr && TranslateAccelerator(g_mainWindow, MainAccelerators(), *message)) return;
  TranslateMessage(*message);
  DispatchMessage(*message);
}

// It returns -1 when the window cannot be created, and StartProgram then writes the note. The
// default size is replaced by PlaceMainWindow during WM_CREATE.
int CreateMainWindow() {
  RegisterWindowClass(WindowClass{kMainWindowClass, MainWindowProc, 0});
  CreateParams params;
  params.className = kMainWindowClass;
  params.text = kMainWindowTitle;
  params.style = WS_VISIBLE | WS_SYSMENU;
  params.x = 0;
  params.y = 0;
  params.width = CW_USEDEFAULT;
  params.height = CW_USEDEFAULT;
  HWND window = CreateWindowFrom(params);
  if (window == nullptr) return -1;
  ShowWindow(window, true);
  return 0;
}

}  // namespace zelb
