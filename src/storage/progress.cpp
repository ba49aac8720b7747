#include "storage/progress.h"

#include <chrono>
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

// The window repaints a few times a second; news in between is only formatted and dropped.
constexpr std::chrono::milliseconds kNewsInterval{50};

std::chrono::steady_clock::time_point& LastNews() {
  static std::chrono::steady_clock::time_point last;
  return last;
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
    ReportMessage(MSG_DIALOG_FAILED, SEVERITY_ERROR);
    return -1;
  }
  LastNews() = std::chrono::steady_clock::now();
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
  // Every new percent, the first and the last row, and otherwise a row now and then: a pass
  // of millions of rows would spend much of its time formatting texts nobody sees.
  const auto now = std::chrono::steady_clock::now();
  if (info.percent == log->progressPercent && done > 1 && done < info.total && now - LastNews() < kNewsInterval) {
    return 0;
  }
  LastNews() = now;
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
