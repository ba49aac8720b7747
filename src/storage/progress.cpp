#include "storage/progress.h"

#include <string>
#include <utility>

#include "diag/messages.h"
#include "storage/log_file.h"

namespace zelb {
namespace {

ProgressCallback& Callback() {
  static ProgressCallback callback;
  return callback;
}

}  // namespace

void SetProgressCallback(ProgressCallback callback) { Callback() = std::move(callback); }

bool HasProgressCallback() { return static_cast<bool>(Callback()); }

int OpenProgress(int32_t dialogId, const std::u16string& caption, const std::u16string& text) {
  if (!Callback()) return 0;
  ProgressInfo info;
  info.event = ProgressEvent::Open;
  info.dialogId = dialogId;
  info.caption = caption;
  info.text = text;
  if (Callback()(info) != 0) {
    ReportMessage(129, SEVERITY_ERROR);
    return -1;
  }
  return 0;
}

int UpdateProgress(LogFile* log, uint32_t done) {
  if (!Callback() || log == nullptr) return 0;
  ProgressInfo info;
  info.event = ProgressEvent::Update;
  info.done = done;
  info.total = log->recordCount;
  info.percent = info.total == 0
                     ? 0
                     : static_cast<int32_t>(static_cast<uint64_t>(done) * 100 / info.total);
  const MessageArg args[] = {MessageArg{int64_t{done}}, MessageArg{int64_t{info.total}},
                             MessageArg{int64_t{info.percent}}};
  info.text = FormatMessageText(u"Execut ... %d/%d(%d%%)", args, 3);
  if (info.percent != log->progressPercent) {
    log->progressPercent = info.percent;
    info.step = true;
  }
  return Callback()(info) != 0 ? 1 : 0;
}

void CloseProgress() {
  if (!Callback()) return;
  ProgressInfo info;
  info.event = ProgressEvent::Close;
  Callback()(info);
}

}  // namespace zelb
