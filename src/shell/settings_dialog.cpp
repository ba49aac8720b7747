#include "shell/settings_dialog.h"

#include <array>

#include "diag/messages.h"
#include "entry/default_values.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "resources/resources.h"
#include "shell/settings.h"
#include "shell/settings_pages.h"

namespace zelb {
namespace {

struct PageKind {
  const char16_t* tab;
  int landscape;
  int portrait;
  DialogProc procedure;
};
constexpr std::array<PageKind, kSettingsPageCount> kPages = {{
    {u"Default", DIALOG_PAGE_DEFAULT, DIALOG_PAGE_DEFAULT_PORTRAIT, DefaultPageProc},
    {u"Menu", DIALOG_PAGE_MENU, DIALOG_PAGE_MENU_PORTRAIT, MenuPageProc},
    {u"Index", DIALOG_PAGE_INDEX, DIALOG_PAGE_INDEX_PORTRAIT, CheckBoxPageProc},
    {u"Option 1", DIALOG_PAGE_OPTION1, DIALOG_PAGE_OPTION1_PORTRAIT, CheckBoxPageProc},
    {u"Option 2", DIALOG_PAGE_OPTION2, DIALOG_PAGE_OPTION2_PORTRAIT, CheckBoxPageProc},
    {u"Option 3", DIALOG_PAGE_OPTION3, DIALOG_PAGE_OPTION3_PORTRAIT, CheckBoxPageProc},
    {u"LogClear", DIALOG_PAGE_LOG_CLEAR, DIALOG_PAGE_LOG_CLEAR_PORTRAIT, CheckBoxPageProc},
    {u"Files", DIALOG_PAGE_FILES, DIALOG_PAGE_FILES_PORTRAIT, FilesPageProc},
}};

// The one dialog that can be up (it is modal).
struct SettingsDialogState {
  std::array<HWND, kSettingsPageCount> pages{};
  int shown = 0;
};
SettingsDialogState g_dialog;

bool Portrait() { return (GetSettings().WinFlag & WF_PORTRAIT) != 0; }

int MakePages(HWND dialog) {
  HWND tabs = GetDlgItem(dialog, IDC_SETTINGS_TABS);
  g_dialog = SettingsDialogState{};
  for (int index = 0; index < kSettingsPageCount; ++index) {
    const PageKind& kind = kPages[static_cast<size_t>(index)];
    HWND page = CreateDialogFrom(Portrait() ? kind.portrait : kind.landscape, tabs, kind.procedure, index);
    if (page == nullptr) return -1;
    g_dialog.pages[static_cast<size_t>(index)] = page;
    SendMessage(tabs, TCM_INSERTITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(kind.tab));
  }
  ShowWindow(g_dialog.pages[0], true);
  return 0;
}

HWND PageAt(int index) { return g_dialog.pages[static_cast<size_t>(index)]; }

// Leaving the Files page with another default-values file named shows that file's values.
void LeaveFilesPage() {
  if (TakeDefaultsFileOfPage(PageAt(PAGE_FILES))) {
    SendMessage(PageAt(PAGE_DEFAULT), WM_COMMAND, IDC_REFILL_DEFAULTS, 0);
  }
}

void ShowPage(HWND dialog) {
  const auto chosen = static_cast<int>(SendDlgItemMessage(dialog, IDC_SETTINGS_TABS, TCM_GETCURSEL));
  if (chosen < 0 || chosen >= kSettingsPageCount || chosen == g_dialog.shown) return;
  if (g_dialog.shown == PAGE_FILES) LeaveFilesPage();
  ShowWindow(PageAt(chosen), true);
  ShowWindow(PageAt(g_dialog.shown), false);
  g_dialog.shown = chosen;
}

void ApplyPages() {
  // A default-values file named on the Files page gets the Default page's values, not the file
  // in use before.
  if (g_dialog.shown == PAGE_FILES) LeaveFilesPage();
  for (HWND page : g_dialog.pages) SendMessage(page, WM_COMMAND, IDC_OK, 0);
  // A failure has been said where it happened; the dialog closes all the same.
  (void)SaveSettings();
  ApplyStorageOptions(GetSettings());
}

intptr_t SettingsDialogProc(HWND dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      if (MakePages(dialog) != 0) {
        EndDialog(dialog, -1);
        return 0;
      }
      return 1;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
      if (header->idFrom == IDC_SETTINGS_TABS && header->code == TCN_SELCHANGE) ShowPage(dialog);
      return 0;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_OK:
          ApplyPages();
          EndDialog(dialog, IDC_OK);
          return 1;
        case IDC_CANCEL:
          EndDialog(dialog, IDC_CANCEL);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}

// Everything the pages changed before OK is in the default values and their file name.
void RestoreDefaults() {
  // Message 1 when the name finds no memory; the lists come back regardless.
  (void)SetDefaultsFileName(GetSettings().PreviousDefFile);
  RestoreDefaultLists();
}

}  // namespace

int ShowSettingsDialog(HWND owner) {
  Settings& s = GetSettings();
  s.PreviousDefFile = DefaultsFileName();
  if (SnapshotDefaultLists() != 0) {
    s.PreviousDefFile.clear();
    return -1;
  }
  const intptr_t result = DialogBox(Portrait() ? DIALOG_SETTINGS_PORTRAIT : DIALOG_SETTINGS, owner, SettingsDialogProc);
  if (result != IDC_OK) RestoreDefaults();
  if (result == -1) ReportMessage(MSG_DIALOG_FAILED, SEVERITY_ERROR);
  g_dialog = SettingsDialogState{};
  s.PreviousDefFile.clear();
  DiscardDefaultSnapshot();
  return result == IDC_OK ? 0 : -1;
}

}  // namespace zelb
