// Progress of a long pass over a log (the index build, the reorganisation). The window system
// installs a callback that draws the modeless progress window; with none installed (no main
// window, or tests that do not care) the pass runs without one.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace zelb {

struct LogFile;

enum class ProgressEvent { Open, Update, Close };

struct ProgressInfo {
  ProgressEvent event = ProgressEvent::Open;
  int32_t dialogId = 0;          // the window's template (137 for the index build)
  std::u16string caption;        // Open: the window caption
  std::u16string text;           // Open: the first text; Update: the new text
  uint32_t done = 0;             // Update: rows done so far
  uint32_t total = 0;            // Update: rows in all
  int32_t percent = 0;           // Update: done * 100 / total
  bool step = false;             // Update: advance the bar by one step (range 0..100, step 1)
};

// Open returns 0, or -1 when the window cannot be made (the pass then reports 129 and fails).
// Update returns 0 to go on, or non-zero once the user has cancelled: the pass then stops and
// undoes what it did, without a message, since stopping was the user's choice. Close's result
// is ignored.
using ProgressCallback = std::function<int(const ProgressInfo&)>;

void SetProgressCallback(ProgressCallback callback);
bool HasProgressCallback();

// Opens the window when a callback is installed: 0, or -1 after message 129.
int OpenProgress(int32_t dialogId, const std::u16string& caption, const std::u16string& text);
// "Execut ... %d/%d(%d%%)" with `done` and the log's record count; advances the bar when the
// percentage differs from the log's progress percent, which it then stores. Rows that change
// nothing on the bar reach the window only every 50 ms (and the first and the last row).
// Non-zero when the user cancelled the pass.
int UpdateProgress(LogFile* log, uint32_t done);
void CloseProgress();

}  // namespace zelb
