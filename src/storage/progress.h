// Progress of a long pass (the index build, a physical delete, the master cache build, W/C
// marking, a reorganisation). The pass says which pass runs and how far it has got; what the user sees of that (a
// window, its texts, how often it is redrawn) is the business of whoever installs the callback,
// the shell. With none installed (no main window, or tests that do not care) the pass runs
// unseen.
#pragma once
#include <cstdint>
#include <functional>

namespace zelb {

enum class ProgressTask {
  BuildCallSignIndex,
  DeleteRecord,
  LoadMasterFile,
  MarkWorkedConfirmed,
  ReorganiseLog,
  ExportAdif,
  ImportAdif,
};
enum class ProgressStage { Start, Advance, Finish };

struct ProgressReport {
  ProgressStage stage = ProgressStage::Start;
  ProgressTask task = ProgressTask::BuildCallSignIndex;
  uint32_t done = 0;   // Advance: rows done so far
  uint32_t total = 0;  // Start and Advance: rows in all
  bool operator==(const ProgressReport&) const = default;
};

// Start answers GoOn, or Failed when the pass cannot be shown (the callback has told the user
// why): the pass then fails. Advance answers GoOn, or Cancelled once the user has cancelled:
// the pass then stops and undoes what it did, without a message, since stopping was the
// user's choice. Finish's answer is ignored. Advance comes for every row, so that the callback
// alone decides how often the user sees news.
enum class ProgressAnswer { GoOn, Cancelled, Failed };
using ProgressCallback = std::function<ProgressAnswer(const ProgressReport&)>;

void SetProgressCallback(ProgressCallback callback);

// 0, or -1 when the callback could not show the pass.
int StartProgress(ProgressTask task, uint32_t total);
// 0 to go on, non-zero once the user has cancelled the pass.
int AdvanceProgress(ProgressTask task, uint32_t done, uint32_t total);
void FinishProgress(ProgressTask task);

}  // namespace zelb
