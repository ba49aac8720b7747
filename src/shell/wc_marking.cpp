#include "shell/wc_marking.h"

#include <string>

#include "platform/message_box.h"
#include "platform/ui/dialog.h"
#include "refdata/master_table.h"
#include "refdata/wc_marking.h"
#include "shell/settings.h"
#include "storage/log_file.h"

namespace zelb {
namespace {

enum class Source { BaseLog, ChosenFile, None };

Source ChooseSource(HWND mainWindow) {
  const Settings& s = GetSettings();
  if (s.BaseLog == nullptr) return Source::ChosenFile;
  if (!(s.WinFlag & WF_WC_ASK_SOURCE)) return Source::BaseLog;
  switch (ShowMessageBox(mainWindow, u"ベースログの情報をW/Cに書き込みますか？", u"入力ファイル", MB_YESNO)) {
    case IDYES: return Source::BaseLog;
    case IDNO: return Source::ChosenFile;
    default: return Source::None;  // the box was closed: the user wants neither
  }
}

// The backup text the user picks; empty when cancelled.
std::u16string ChooseFile(HWND mainWindow) {
  FileDialogRequest request;
  request.owner = mainWindow;
  request.filters = {{u"BackUp File", u"*.TXT"}, {u"All Files", u"*.*"}};
  request.filterIndex = 1;
  request.fileName = u"BAK0001.TXT";
  request.defaultExtension = u"TXT";
  request.flags = kFileDialogFlags;
  if (!GetOpenFileName(&request)) return {};
  return request.fileName;
}

// A log the program has open already is read through its own handle: opened a second time it
// would be refused for sharing, or read past what this program wrote.
LogFile* OpenLogOf(const std::u16string& path) {
  const Settings& s = GetSettings();
  for (LogFile* open : {s.BaseLog, s.AddLog}) {
    if (open != nullptr && open->path == path) return open;
  }
  return nullptr;
}

}  // namespace

void MarkWorkedConfirmed(HWND mainWindow) {
  MasterTable* master = GetSettings().Master;
  if (master == nullptr || master->index.marks.size() != master->count) return;
  LogFile* log = nullptr;
  bool openedHere = false;
  switch (ChooseSource(mainWindow)) {
    case Source::None: return;
    case Source::BaseLog: log = GetSettings().BaseLog; break;
    case Source::ChosenFile: {
      const std::u16string path = ChooseFile(mainWindow);
      if (path.empty()) return;
      log = OpenLogOf(path);
      if (log == nullptr) {
        log = OpenLogFile(path);
        if (log == nullptr) return;
        openedHere = true;
      }
      break;
    }
  }
  const int marked = MarkLogRecords(log, master);
  if (openedHere) CloseLogFile(log);
  // A pass that ended early still made true marks: they are kept.
  if (marked == 0) (void)StoreWcMarks(master, 0, master->index.marks);
}

}  // namespace zelb
