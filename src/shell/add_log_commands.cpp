#include "shell/add_log_commands.h"

#include "diag/messages.h"
#include "platform/files.h"
#include "platform/ui/dialog.h"
#include "shell/log_list.h"
#include "shell/settings.h"
#include "storage/log_file.h"

namespace zelb {
namespace {

// "/home/ja1abc/log/" of "/home/ja1abc/log/BACKUP.TXT"; empty for a bare name.
std::u16string FolderOf(const std::u16string& path) {
  const size_t slash = path.rfind(u'/');
  return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
}

HWND MainWindowOf(HWND owner) {
  HWND top = owner;
  while (top != nullptr && GetParent(top) != nullptr) top = GetParent(top);
  return top;
}

void DropAddLog() {
  Settings& s = GetSettings();
  DestroyLogList(LIST_ADD);
  CloseLogFile(s.AddLog);
  s.AddLog = nullptr;
}

// Opens `path` as the add log with its list shown; on failure no add log is open.
int OpenAsAddLog(HWND owner, const std::u16string& path) {
  Settings& s = GetSettings();
  s.AddLog = OpenLogFile(path);
  if (s.AddLog == nullptr) return -1;
  if (CreateLogList(MainWindowOf(owner), LIST_ADD, s.AddLog) != 0) {
    // The list exists exactly while an add log is open.
    CloseLogFile(s.AddLog);
    s.AddLog = nullptr;
    return -1;
  }
  MoveToNewestRow(FindLogList(LIST_ADD));
  ShowLogListById(LIST_ADD);
  return 0;
}

// The base log is in use as such: as the add log too, its open would fail on sharing and the
// create on its being there, and neither says what is wrong. Links and other spellings count.
int RefuseBaseLog(const std::u16string& path) {
  const LogFile* base = GetSettings().BaseLog;
  if (base == nullptr || !PathsNameOneFile(path, base->path)) return 0;
  ReportMessage(MSG_ADD_LOG_IS_BASE_LOG, SEVERITY_ERROR, path);
  return -1;
}

}  // namespace

int CreateEmptyFile(const std::u16string& name) {
  PlatformFile* file = FileOpen(name, ACCESS_WRITE, SHARE_NONE, FileDisposition::CreateNew);
  if (file == nullptr) {
    ReportMessageWithReason(MSG_CREATE_FAILED, SEVERITY_ERROR, GetLastError(), name);
    return -1;
  }
  FileClose(file);
  return 0;
}

int FileExists(const std::u16string& name) {
  PlatformFile* file = FileOpen(name, ACCESS_READ, SHARE_READ, FileDisposition::OpenExisting);
  if (file == nullptr) return -1;
  FileClose(file);
  return 0;
}

int AddLogFileCommand(HWND owner, uint32_t mode) {
  Settings& s = GetSettings();
  if (mode & ADDLOG_SELECT_OPEN) {
    ReportMessage(MSG_UNSUPPORTED, SEVERITY_ERROR, u"SELECT OPEN");
    return -1;
  }
  FileDialogRequest request;
  request.owner = owner;
  request.filters = {{u"Add BackUp File", u"*.TXT"}, {u"All Files", u"*.*"}};
  request.filterIndex = 1;
  request.defaultExtension = u"TXT";
  request.flags = kFileDialogFlags;
  // The dialog starts in the folder of the file concerned: the add log's, or for a new one
  // the base log's, where the desktop keeps its backup texts together.
  request.fileName = ((mode & ADDLOG_OPEN) && s.AddLog != nullptr) ? s.AddLog->path
                     : s.BaseLog != nullptr ? FolderOf(s.BaseLog->path) + u"BAK0001.TXT"
                                            : u"BAK0001.TXT";

  if (mode & ADDLOG_NEW) {
    if (!GetSaveFileName(&request) || RefuseBaseLog(request.fileName) != 0) return -1;
    if (CreateEmptyFile(request.fileName) != 0) return -1;
  } else if (mode & ADDLOG_OPEN) {
    if (!GetOpenFileName(&request) || RefuseBaseLog(request.fileName) != 0) return -1;
  } else if (mode & ADDLOG_OPEN_OR_CREATE) {
    if (!GetOpenFileName(&request) || RefuseBaseLog(request.fileName) != 0) return -1;
    if (FileExists(request.fileName) != 0 && CreateEmptyFile(request.fileName) != 0) return -1;
  } else {
    return -1;
  }

  // The old add log is closed first: the same file cannot be opened twice for writing.
  const std::u16string previous = s.AddLog != nullptr ? s.AddLog->path : std::u16string();
  if (s.AddLog != nullptr) DropAddLog();
  if (OpenAsAddLog(owner, request.fileName) == 0) return 0;
  // The chosen file would not open: go back to the add log the user had.
  if (!previous.empty() && OpenAsAddLog(owner, previous) == 0) return -1;
  // No add log is left: show the base list, as closing the add log does, not an empty window.
  if (ShownLogList() == nullptr) ShowLogListById(LIST_BASE);
  return -1;
}

void CloseAddLog() {
  if (GetSettings().AddLog == nullptr) return;
  DropAddLog();
  ShowLogListById(LIST_BASE);
}

}  // namespace zelb
