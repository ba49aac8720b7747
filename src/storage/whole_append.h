// An append of many records made all or none (an import, the change export), through the
// journal of storage/append_journal.h, whose invariants say what a kill leaves.
#pragma once
#include <cstdint>
#include <optional>

#include "storage/log_file.h"
#include "storage/progress.h"

namespace zelb {

// Appends `count` records at the end of the log as one: journal written, records appended a
// block at a time, synced, journal removed, then each record's call inserted into the index
// (when the log has one) and the index flushed. Each record's row is set to the row it takes.
// Progress is reported under `task` when one is given, and a cancel takes the append back.
// 0; -1 after a message, or without one when the user cancelled: the log then holds what it
// held before (a take-back that fails says which rows it left, message 22). A failed index is
// closed and rebuilt at the next open; the records are in the log.
[[nodiscard]] int AppendRecordsWhole(LogFile* log, QsoRecord* records, uint32_t count,
                                     std::optional<ProgressTask> task = std::nullopt);

}  // namespace zelb
