/*
 * Runs the Cabrillo menu command. It takes the contest file from the settings or asks for one,
 * then takes the add log's list or opens one through the add-log dialog. It proposes an output
 * name from both paths and passes everything to ExportCabrillo, reporting the written and left-out
 * counts.
 */
#include "shell/cabrillo_output.h"

#include "cabrillo/cabrillo_export.h"
#include "diag/messages.h"
#include "platform/ui/dialog.h"
#include "shell/add_log_commands.h"
#include "shell/contest_dialog.h"
#include "shell/log_list.h"
#include "shell/output_rules.h"
#include "shell/settings.h"

namespace zelb {
namespace {

// "/logs/ADD.TXT" and "/c/ALLJA1.ZBC" give "/logs/ALLJA1.log".
std::u16string FirstOutputName(const std::u16string& logPath, const std::u16string& contestPath) {
  // A contest name with no dot is kept whole. A log path with no slash gives no folder, so the
  // bare name is proposed.
  const size_t slash = contestPath.find_last_of(u'/');
  std::u16string name = contestPath.substr(slash == std::u16string::npos ? 0 : slash + 1);
  const size_t dot = name.find_last_of(u'.');
  if (dot != std::u16string::npos) name.erase(dot);
  const size_t logSlash = logPath.find_last_of(u'/');
  const std::u16string folder = logSlash == std::u16string::npos ? u"" : logPath.substr(0, logSlash + 1);
  return folder + name + u".log";
}

LogFile* AddLogOrAsk(HWND owner) {
  if (LogList* added = FindLogList(LIST_ADD)) return added->log;
  // The command's result is not used: the lookup after it decides. It gives null when the user
  // cancelled or the open failed.
  AddLogFileCommand(owner, ADDLOG_OPEN);
  LogList* added = FindLogList(LIST_ADD);
  return added == nullptr ? nullptr : added->log;
}

}  // namespace

int WriteCabrilloLog(HWND owner) {
  std::u16string contestPath = GetSettings().Contest;
  if (contestPath.empty()) contestPath = AskForContestFile(owner);
  // An empty path here means the contest picker was cancelled or gave nothing.
  if (contestPath.empty()) return -1;
  LogFile* log = AddLogOrAsk(owner);
  if (log == nullptr) return -1;
  FileDialogRequest request;
  request.owner = owner;
  request.filters = {{u"Cabrillo Log", u"*.log"}, {u"All Files", u"*.*"}};
  request.fileName = FirstOutputName(log->path, contestPath);
  request.defaultExtension = u"log";
  request.flags = kFileDialogFlags;
  if (!GetSaveFileName(&request)) return -1;
  CabrilloExportSummary summary;
  // ExportCabrillo reports its own failure, so only -1 is returned here.
  if (ExportCabrillo(contestPath, log, request.fileName, MenuOutputRules(), &summary) != 0) return -1;
  ReportMessage(MSG_CABRILLO_WRITTEN, SEVERITY_INFO, request.fileName, summary.written, summary.leftOut);
  return 0;
}

}  // namespace zelb
