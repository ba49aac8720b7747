/*
 * Runs the ADIF export and import menu commands. Both build the same file dialog through
 * AdifFileRequest and pass the chosen file to ExportAdif or ImportAdifFile, then report the
 * counts. Export writes the shown list's log, or the base log when no list is shown, and asks
 * about marked QSOs only for the base log. Import first settles its target list through
 * ImportList, which may open or create the add log. It reads its duplicate window from the
 * registry through DuplicateMinutes.
 */
#include "shell/adif_commands.h"

#include <string>

#include "diag/messages.h"
#include "interchange/adif_export.h"
#include "interchange/adif_import.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "platform/ui/dialog.h"
#include "platform/unicode.h"
#include "shell/add_log_commands.h"
#include "shell/entry_dialogs.h"
#include "shell/log_list.h"
#include "shell/output_rules.h"
#include "shell/settings.h"
#include "text/convert.h"

namespace zelb {
namespace {

FileDialogRequest AdifFileRequest(HWND owner, const std::u16string& fileName) {
  FileDialogRequest request;
  request.owner = owner;
  request.filters = {{u"ADIF File", u"*.adi"}, {u"All Files", u"*.*"}};
  request.filterIndex = 1;
  request.defaultExtension = u"adi";
  request.flags = kFileDialogFlags;
  request.fileName = fileName;
  return request;
}

// A missing key or value leaves kDefaultDuplicateMinutes, and so does a value above 24*60 (1440,
// one day). For example, 30 gives 30 and 2000 gives the default.
int DuplicateMinutes() {
  HKEY key = nullptr;
  uint32_t minutes = kDefaultDuplicateMinutes;
  if (RegOpenKey(kSettingsKey, &key) == ERROR_SUCCESS) {
    uint32_t value = 0;
    if (RegQueryDword(key, kAdifDupMinutesValue, &value) == ERROR_SUCCESS && value <= 24 * 60) minutes = value;
    RegCloseKey(key);
  }
  return static_cast<int>(minutes);
}

// The list new QSOs go to, the add log opened or made first when there is none.
LogList* ImportList(HWND owner) {
  // The list from NewEntryList wins. Only when it gives none is the add log opened or made, and
  // its list is then looked up again, because AddLogFileCommand returns only a status.
  if (LogList* list = NewEntryList()) return list;
  if (AddLogFileCommand(owner, ADDLOG_OPEN_OR_CREATE) != 0) return nullptr;
  return FindLogList(LIST_ADD);
}

}  // namespace

int ExportAdifCommand(HWND owner) {
  const Settings& s = GetSettings();
  LogList* shown = ShownLogList();
  LogFile* log = shown != nullptr ? shown->log : s.BaseLog;
  if (log == nullptr) return -1;
  bool markedOnly = false;
  // A log other than the base log is always exported whole, without the question.
  if (log == s.BaseLog) {
    const int answer = ShowMessageBox(owner, u"変更マーク（I・U）のあるQSOだけを出力しますか？", u"ADIF出力",
                                      MB_YESNOCANCEL | MB_ICONQUESTION);
    // Cancel ends the command with 0 before any file dialog. No exports every QSO, not only the
    // marked ones.
    if (answer == IDCANCEL) return 0;
    markedOnly = answer == IDYES;
  }
  // The save dialog proposes the log's own path with its extension replaced by adi.
  FileDialogRequest request = AdifFileRequest(owner, ReplaceExtensionOf(log->path, u"adi"));
  if (!GetSaveFileName(&request)) return 0;
  AdifExportSummary summary;
  if (ExportAdif(log, request.fileName, {markedOnly, UtcNow(), MenuOutputRules()}, &summary) != 0) return -1;
  ReportMessage(MSG_ADIF_EXPORTED, SEVERITY_INFO, request.fileName, summary.written, summary.badMoment);
  return 0;
}

int ImportAdifCommand(HWND owner) {
  const Settings& s = GetSettings();
  FileDialogRequest request = AdifFileRequest(owner, u"wsjtx_log.adi");
  if (!GetOpenFileName(&request)) return 0;
  LogList* list = ImportList(owner);
  if (list == nullptr) return -1;
  AdifImportOptions options;
  options.intoBaseLog = list->log == s.BaseLog;
  options.dxInUtc = (s.WinFlag & WF_DX_UTC) != 0;
  options.duplicateMinutes = DuplicateMinutes();
  AdifImportSummary summary;
  const int result = ImportAdifFile(request.fileName, list->log, options, &summary);
  // The lists are refreshed and moved only when the import succeeded and added at least one QSO. A
  // failed import returns -1 without the summary message.
  if (result == 0 && summary.added != 0) {
    RefreshLogListsOf(list->log);
    MoveToNewestRow(list);
    ShowLogList(list);
  }
  if (result != 0) return -1;
  // The counts are in the message's own words; the reasons follow them.
  ReportMessage(MSG_ADIF_IMPORTED, SEVERITY_INFO, request.fileName, summary.added, summary.duplicates,
                summary.refused.size(), DecodeUtf8Escaped(ImportReasonsText(summary)));
  return 0;
}

}  // namespace zelb
