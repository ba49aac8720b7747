/*
 * Forwards each pass's progress to one process-wide callback kept in a function-local static; with
 * none installed every report answers GoOn, so the pass runs unseen. Start and Advance turn the
 * answer into the header's return codes, while Finish drops it.
 */
#include "storage/progress.h"

#include <utility>

namespace zelb {
namespace {

ProgressCallback& Callback() {
  static ProgressCallback callback;
  return callback;
}

ProgressAnswer Report(ProgressStage stage, ProgressTask task, uint32_t done, uint32_t total) {
  if (!Callback()) return ProgressAnswer::GoOn;
  return Callback()(ProgressReport{stage, task, done, total});
}

}  // namespace

void SetProgressCallback(ProgressCallback callback) { Callback() = std::move(callback); }

int StartProgress(ProgressTask task, uint32_t total) {
  return Report(ProgressStage::Start, task, 0, total) == ProgressAnswer::GoOn ? 0 : -1;
}

int AdvanceProgress(ProgressTask task, uint32_t done, uint32_t total) {
  // Any answer but GoOn, Failed included, gives 1 here rather than the -1 of StartProgress.
  return Report(ProgressStage::Advance, task, done, total) == ProgressAnswer::GoOn ? 0 : 1;
}

void FinishProgress(ProgressTask task) { Report(ProgressStage::Finish, task, 0, 0); }

}  // namespace zelb
