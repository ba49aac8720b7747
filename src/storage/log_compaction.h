// Compacting a log (the reorganisation): the records marked 'D' are dropped, the others stand
// in consecutive rows in their old order, every mark becomes the plain CR, and the index is
// built anew when rows moved.
//
// (1) The log is rewritten whole (log_rewrite.h): a failure, a full card or a kill at any
//     moment leaves either the old log or the compacted one, never a mix of the two.
// (2) A log that needs nothing (no 'D' record, every mark CR) is not written unless forced:
//     its bytes and last-write time stay.
// (3) No index ever describes rows that moved: when rows are dropped, the index is closed
//     before the new log takes the name (its stamp then names the old log, so an open after a
//     kill rebuilds it) and replaced after by one derived from it (index_derivation.h), or
//     built anew when it cannot serve. When none are, it stays and is stamped anew. A log
//     that keeps no index (an add log) is given none, and no file beside it is touched.
// (4) A log another program changed since we last looked is refused (message 17): what we
//     knew of it is stale.
#pragma once
#include <cstdint>
#include <vector>

#include "storage/log_file.h"

namespace zelb {

struct CompactionOutcome {
  bool written = false;             // the log was rewritten
  uint32_t keptRows = 0;            // the record count afterwards
  std::vector<uint32_t> droppedRows;  // the old rows of the records dropped, ascending
};

// Compacts the log; `forced` rewrites every record that stays. Progress goes through
// storage/progress.h as ProgressTask::ReorganiseLog, row by row. 0 (also for a null log, and
// when the index rebuild afterwards failed: that has told why, and the log goes on without
// it); -1 after a message, or without one when the user cancelled the pass, with the log as
// it was.
[[nodiscard]] int CompactLog(LogFile* log, bool forced, CompactionOutcome* outcome);

// Where a row before the compaction stands after it; -1 for a row that was dropped.
int64_t RowAfterCompaction(const CompactionOutcome& outcome, uint32_t oldRow);

}  // namespace zelb
