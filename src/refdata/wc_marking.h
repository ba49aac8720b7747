// W/C marking: one pass through a log that ORs each QSO's band into the marks of its place in
// the loaded master file (see wc_code_map.h for one record). The pass reports its progress as
// ProgressTask::MarkWorkedConfirmed; storing the marks is the caller's next step.
#pragma once
#include "refdata/master_table.h"
#include "refdata/wc_code_map.h"
#include "storage/log_file.h"

namespace zelb {

// The code map of every line of the master file. 0, or -1 when a line could not be read
// (reported by ReadMasterLine).
int ReadWcCodeMap(MasterTable* table, WcCodeMap* map);

// Marks every record of `log` into table->index.marks.
// REQUIRES: table has its marks (one per line).
// 0 when the pass ran: to its end, or to a record that could not be read (reported) or to the
// user's cancel; the marks made so far count either way, and only ever add. -1 when it could
// not start (the master file unreadable or the progress not shown, reported): marks untouched.
int MarkLogRecords(LogFile* log, MasterTable* table);

}  // namespace zelb
