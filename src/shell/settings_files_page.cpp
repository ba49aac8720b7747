// The Files page: the base log, the default-values file, the master file, the contest file and
// the JAALL directory by name. OK opens what the names say: the base log always anew (its lists
// with it), the others when their name changed.
#include <string>
#include <utility>
#include <vector>

#include "diag/messages.h"
#include "entry/default_values.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "refdata/jaall_directory.h"
#include "refdata/master_table.h"
#include "resources/resources.h"
#include "shell/log_list.h"
#include "shell/main_window.h"
#include "shell/settings.h"
#include "shell/settings_pages.h"
#include "storage/index_file.h"
#include "storage/log_file.h"

namespace zelb {
namespace {

using FileFilters = std::vector<std::pair<std::u16string, std::u16string>>;

struct FileName {
  int edit;
  int browse;
  const char16_t* fallback;  // shown when no name is set
  bool besideBaseLog;        // the fallback in the base log's folder
  const char16_t* filterName;
  const char16_t* pattern;
  const char16_t* extension;
};
constexpr FileName kFileNames[] = {
    {IDC_FILE_BASE_LOG, IDC_BROWSE_BASE_LOG, u"BACKUP.TXT", false, u"Turbo HAMLOG Backup File", u"*.TXT", u"txt"},
    {IDC_FILE_DEFAULTS, IDC_BROWSE_DEFAULTS, u"ZelbCE.ZBE", true, u"ZelbCE Default File", u"*.ZBE", u"zbe"},
    {IDC_FILE_MASTER, IDC_BROWSE_MASTER, u"master.txt", false, u"Master File", u"*.TXT", u"txt"},
    {IDC_FILE_CONTEST, IDC_BROWSE_CONTEST, u"", false, u"Contest File", u"*.ZBC", u"zbc"},
    {IDC_FILE_JAALL, IDC_BROWSE_JAALL, u"", false, u"JAALL.EMS File", u"*.ZBJ", u"zbj"},
};
constexpr uint32_t kFileDialogFlags = 0x00200800;

std::u16string ReadName(HWND page, int edit) {
  char16_t text[kMaxNameChars + 1] = {};
  GetDlgItemTextLimited(page, edit, text, static_cast<int>(kMaxNameChars + 1));
  return text;
}

std::u16string HeldName(int edit) {
  const Settings& s = GetSettings();
  switch (edit) {
    case IDC_FILE_BASE_LOG: return s.BaseLog != nullptr ? s.BaseLog->path : std::u16string();
    case IDC_FILE_DEFAULTS: return DefaultsFileName();
    case IDC_FILE_MASTER: return LoadedMasterPath(s);
    case IDC_FILE_CONTEST: return s.Contest;
    default: return s.JaAll;
  }
}

// A name not set shows the usual file. The default-values file goes beside the base log rather
// than into whatever folder the program was started from, where OK would otherwise write it;
// a bare "master.txt" that is not there is passed over without a message.
void ShowNames(HWND page) {
  const std::u16string base = HeldName(IDC_FILE_BASE_LOG);
  const std::u16string folder = base.substr(0, base.rfind(u'/') + 1);
  for (const FileName& name : kFileNames) {
    const std::u16string held = HeldName(name.edit);
    if (!held.empty()) {
      SetDlgItemText(page, name.edit, held);
    } else {
      SetDlgItemText(page, name.edit, (name.besideBaseLog ? folder : std::u16string()) + name.fallback);
    }
  }
}

// The open-file dialog starts where the edit's file is, and its choice replaces the name.
void Browse(HWND page, const FileName& name) {
  FileDialogRequest request;
  request.owner = page;
  request.filters = FileFilters{{name.filterName, name.pattern}, {u"All Files", u"*.*"}};
  request.fileName = ReadName(page, name.edit);
  request.defaultExtension = name.extension;
  request.flags = kFileDialogFlags;
  if (GetOpenFileName(&request)) SetDlgItemText(page, name.edit, request.fileName);
}

// The base log is closed and opened again even under the same name, so that its lists start
// afresh. A new name that cannot be opened (the open has said why) keeps the log that is open,
// and its name in the settings: the operator's base log must not vanish over a typing slip.
// -1 when its lists could not be made: the rest of the page is then left alone.
int ReopenBaseLog(const std::u16string& name) {
  Settings& s = GetSettings();
  LogFile* opened = nullptr;
  const bool sameFile = s.BaseLog != nullptr && !name.empty() && ResolvedPath(name) == ResolvedPath(s.BaseLog->path);
  if (!name.empty() && !sameFile) {
    opened = OpenLogFile(name);
    if (opened == nullptr && s.BaseLog != nullptr) {
      ReportMessage(MSG_BASE_LOG_KEPT, SEVERITY_WARNING, name, s.BaseLog->path);
      return 0;
    }
  }
  if (s.BaseLog != nullptr) {
    // Destroying a list unbinds the entry dialogs that wrote through it.
    DestroyLogList(LIST_HISTORY);
    DestroyLogList(LIST_BASE);
    CloseLogFile(s.BaseLog);
    s.BaseLog = nullptr;
  }
  s.BaseLog = sameFile ? OpenLogFile(name) : opened;
  // An empty or wrong name has been said by the open; the program goes on without a base log.
  if (s.BaseLog == nullptr) return 0;
  if (s.WinFlag & WF_USE_INDEX) OpenIndex(s.BaseLog, INDEX_OPEN);
  if (CreateLogList(MainWindow(), LIST_BASE, s.BaseLog) != 0) return -1;
  if (CreateLogList(MainWindow(), LIST_HISTORY, s.BaseLog) != 0) return -1;
  ShowLogListById(LIST_BASE);
  return 0;
}

void TakeMasterFile(const std::u16string& name) {
  Settings& s = GetSettings();
  if (s.Master != nullptr && s.Master->path != name) {
    CloseMasterFile(s.Master);
    s.Master = nullptr;
  }
  // One that cannot be loaded has said why; its name is then not kept.
  if (s.Master == nullptr && !name.empty()) s.Master = LoadMasterFile(name);
}

void TakeJaallDirectory(const std::u16string& name) {
  Settings& s = GetSettings();
  if (s.JaAll == name) return;
  CloseJaallDirectory(s.JaAllDirectory);
  s.JaAllDirectory = nullptr;
  s.JaAll = name;
  if (!s.JaAll.empty()) s.JaAllDirectory = OpenJaallDirectory(s.JaAll);
}

void Apply(HWND page) {
  Settings& s = GetSettings();
  // The log opened below builds its row cache and index with the options just chosen.
  ApplyStorageOptions(s);
  if (ReopenBaseLog(ReadName(page, IDC_FILE_BASE_LOG)) != 0) return;
  if (SetDefaultsFileName(ReadName(page, IDC_FILE_DEFAULTS)) != 0) return;
  TakeMasterFile(ReadName(page, IDC_FILE_MASTER));
  s.Contest = ReadName(page, IDC_FILE_CONTEST);
  TakeJaallDirectory(ReadName(page, IDC_FILE_JAALL));
}

}  // namespace

bool TakeDefaultsFileOfPage(HWND filesPage) {
  const std::u16string name = ReadName(filesPage, IDC_FILE_DEFAULTS);
  // An empty name binds no file: OK clears the name, and there is nothing to read.
  if (name.empty() || name == DefaultsFileName()) return false;
  return LoadDefaultsFile(name) == 0;
}

intptr_t FilesPageProc(HWND page, uint32_t message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      ShowNames(page);
      return 0;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IDC_OK) {
        Apply(page);
        return 1;
      }
      for (const FileName& name : kFileNames) {
        if (id == name.browse && HIWORD(wParam) == BN_CLICKED) {
          Browse(page, name);
          return 1;
        }
      }
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace zelb
