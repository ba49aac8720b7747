#include "refdata/wc_marking.h"

#include <algorithm>
#include <string>
#include <vector>

#include "storage/progress.h"

namespace zelb {
namespace {

constexpr uint32_t kMarkBlockRecords = 256;  // records per read: one call, not one per record

}  // namespace

int ReadWcCodeMap(MasterTable* table, WcCodeMap* map) {
  std::vector<std::string> codes(table->count);
  if (table->count != 0 && SeekMasterLine(table, 0) != 0) return -1;
  char line[kMasterLineBuffer];
  for (std::string& code : codes) {
    if (ReadMasterLine(table, line) != 0) return -1;
    code.assign(line, kMasterCodeWidth);
  }
  const std::vector<std::string_view> views(codes.begin(), codes.end());
  *map = BuildWcCodeMap(views);
  return 0;
}

int MarkLogRecords(LogFile* log, MasterTable* table) {
  WcCodeMap map;
  if (ReadWcCodeMap(table, &map) != 0) return -1;
  const uint32_t total = log->recordCount;
  if (StartProgress(ProgressTask::MarkWorkedConfirmed, total) != 0) return -1;
  std::vector<char> block(static_cast<size_t>(kMarkBlockRecords) * kRecordBytes);
  const std::span<WcMarkWord> marks(table->index.marks);
  bool goOn = true;
  for (uint32_t row = 0; goOn && row < total;) {
    const uint32_t count = std::min(kMarkBlockRecords, total - row);
    // Rows are read straight from the file, past the row cache; whoever follows the progress
    // (a repaint of the list) may have moved the row position meanwhile.
    goOn = SeekRow(log, row) == 0 && ReadRecords(log, block.data(), count) == 0;
    for (uint32_t i = 0; goOn && i < count; ++i, ++row) {
      MarkWcRecord(std::span<const char>(block.data() + static_cast<size_t>(i) * kRecordBytes, kRecordBytes), map,
                   marks);
      goOn = AdvanceProgress(ProgressTask::MarkWorkedConfirmed, row + 1, total) == 0;
    }
  }
  FinishProgress(ProgressTask::MarkWorkedConfirmed);
  return 0;
}

}  // namespace zelb
