// The reorganisation's one pass: blocks of rows are read, compacted in the block and appended
// to the new file. The new file is only started at the first row that must change; the rows
// before it are copied as they are then.
#include "storage/log_compaction.h"

#include <algorithm>
#include <cstring>

#include "diag/messages.h"
#include "platform/memory.h"
#include "storage/index_derivation.h"
#include "storage/index_file.h"
#include "storage/log_rewrite.h"
#include "storage/progress.h"

namespace zelb {
namespace {

constexpr uint32_t kBlockRecords = 4096;  // about 800 KB a read and a write
constexpr uint32_t kBlocksPerWriteback = 8;

char* Row(std::vector<char>& block, uint32_t i) { return block.data() + static_cast<size_t>(i) * kRecordBytes; }

struct Pass {
  LogFile* log;
  bool forced;
  std::vector<char> block;
  PlatformFile* file = nullptr;  // the new log, once a row had to change
  std::u16string path;
  uint32_t written = 0;          // rows in the new file
  CompactionOutcome* outcome;
};

// Copies the rows before `end`, all plain and in place, as they are.
int CopyUnchangedRows(Pass* pass, uint32_t end) {
  for (uint32_t row = 0; row < end;) {
    const uint32_t n = std::min(kBlockRecords, end - row);
    if (SeekRow(pass->log, row) != 0 || ReadRecords(pass->log, pass->block.data(), n) != 0) return -1;
    if (WriteToRewriteFile(pass->file, pass->path, pass->block.data(), n * kRecordBytes) != 0) return -1;
    row += n;
  }
  pass->written = end;
  return 0;
}

// One block from `first` on: drops its 'D' rows, makes the others plain, and writes what stays
// once the log needs writing at all.
int CompactBlock(Pass* pass, uint32_t first, uint32_t n) {
  LogFile* log = pass->log;
  if (SeekRow(log, first) != 0 || ReadRecords(log, pass->block.data(), n) != 0) return -1;
  uint32_t kept = 0;
  uint32_t firstChange = n;  // in the block
  for (uint32_t i = 0; i < n; ++i) {
    if (AdvanceProgress(ProgressTask::ReorganiseLog, first + i + 1, log->recordCount) != 0) return -1;
    char* line = Row(pass->block, i);
    const uint32_t newRow = first + i - static_cast<uint32_t>(pass->outcome->droppedRows.size());
    if (line[kMarkOffset] == MARK_DELETED) {
      pass->outcome->droppedRows.push_back(first + i);
      firstChange = std::min(firstChange, i);
      continue;
    }
    // A stray byte where the mark belongs (not CR, 'I' or 'U') is made plain as well.
    if (pass->forced || line[kMarkOffset] != MARK_PLAIN || newRow != first + i) firstChange = std::min(firstChange, i);
    line[kMarkOffset] = MARK_PLAIN;
    if (kept != i) std::memcpy(Row(pass->block, kept), line, kRecordBytes);
    ++kept;
  }
  if (pass->file == nullptr && firstChange < n) {
    pass->file = CreateRewriteFile(log, &pass->path);
    if (pass->file == nullptr || CopyUnchangedRows(pass, first) != 0) return -1;
    // The copy read over the block: read it again and compact it as above.
    if (SeekRow(log, first) != 0 || ReadRecords(log, pass->block.data(), n) != 0) return -1;
    kept = 0;
    for (uint32_t i = 0; i < n; ++i) {
      char* line = Row(pass->block, i);
      if (line[kMarkOffset] == MARK_DELETED) continue;
      line[kMarkOffset] = MARK_PLAIN;
      if (kept != i) std::memcpy(Row(pass->block, kept), line, kRecordBytes);
      ++kept;
    }
  }
  if (pass->file == nullptr || kept == 0) return 0;
  pass->written += kept;
  return WriteToRewriteFile(pass->file, pass->path, pass->block.data(), kept * kRecordBytes);
}

// Writes the compacted log to the new file; 0 with pass->file null when nothing needs writing.
int WriteCompactedLog(Pass* pass) {
  const uint32_t count = pass->log->recordCount;
  if (StartProgress(ProgressTask::ReorganiseLog, count) != 0) return -1;
  int result = 0;
  for (uint32_t row = 0; result == 0 && row < count; row += kBlockRecords) {
    result = CompactBlock(pass, row, std::min(kBlockRecords, count - row));
    // The disk starts on what is written while the pass goes on: the sync at the end waits less.
    if (pass->file != nullptr && row / kBlockRecords % kBlocksPerWriteback == kBlocksPerWriteback - 1) {
      FileStartWriteback(pass->file);
    }
  }
  FinishProgress(ProgressTask::ReorganiseLog);
  // A cut-off save after the last row stays where it was unless rows went, as a set end would.
  if (result == 0 && pass->file != nullptr && pass->outcome->droppedRows.empty()) {
    result = CopyTrailingBytes(pass->log, pass->file, pass->path);
  }
  return result;
}

// The new file takes the log's name, with the index kept from ever describing moved rows.
int TakeOver(Pass* pass) {
  LogFile* log = pass->log;
  const bool rowsMoved = !pass->outcome->droppedRows.empty();
  // Whatever the index still holds is written while it matches the old log; a failed flush
  // has emptied it, so that it is rebuilt.
  const bool indexed = HasIndex(log) && FlushIndex(log) == 0;
  // The disk takes the new log while its index is derived; the sync then waits for the rest.
  FileStartWriteback(pass->file);
  std::u16string derivedPath;
  PlatformFile* derived =
      rowsMoved && indexed ? DeriveCompactedIndex(log, pass->outcome->droppedRows, pass->file, &derivedPath) : nullptr;
  if (rowsMoved && indexed) CloseIndex(log);
  if (TakeOverRewriteFile(log, pass->file, pass->path, pass->written) != 0) {
    if (derived != nullptr) DiscardRewriteFile(derived, derivedPath);
    if (rowsMoved && indexed) (void)OpenIndex(log, INDEX_OPEN);  // stamped for the old log: taken as it is
    return -1;
  }
  // A failed build or flush has told why and left the log without an index. A log that keeps
  // no index (an add log) is given none: the name beside it may be another log's index.
  if (derived != nullptr) (void)InstallDerivedIndex(log, derived, derivedPath);
  else if (rowsMoved && IndexWanted(log)) (void)OpenIndex(log, INDEX_CREATE);
  else if (HasIndex(log)) (void)FlushIndex(log);
  return 0;
}

}  // namespace

int CompactLog(LogFile* log, bool forced, CompactionOutcome* outcome) {
  *outcome = CompactionOutcome{};
  if (log == nullptr || log->path.empty()) return 0;
  LockGuard guard(log->lock);
  if (CheckLogWritable(log) != 0) return -1;
  Pass pass{log, forced, {}, nullptr, {}, 0, outcome};
  const size_t blockBytes = static_cast<size_t>(std::min(log->recordCount, kBlockRecords)) * kRecordBytes;
  if (!ResizeBuffer(&pass.block, blockBytes)) {
    ReportMessage(MSG_NO_MEMORY, SEVERITY_ERROR, blockBytes);
    return -1;
  }
  if (WriteCompactedLog(&pass) != 0) {
    if (pass.file != nullptr) DiscardRewriteFile(pass.file, pass.path);
    outcome->droppedRows.clear();
    log->rowPosition = 0;
    return -1;
  }
  outcome->keptRows = log->recordCount - static_cast<uint32_t>(outcome->droppedRows.size());
  if (pass.file == nullptr) {
    log->rowPosition = outcome->keptRows;
    return 0;
  }
  if (TakeOver(&pass) != 0) {
    outcome->droppedRows.clear();
    outcome->keptRows = log->recordCount;
    return -1;
  }
  outcome->written = true;
  return 0;
}

int64_t RowAfterCompaction(const CompactionOutcome& outcome, uint32_t oldRow) {
  const auto& dropped = outcome.droppedRows;
  const auto at = std::lower_bound(dropped.begin(), dropped.end(), oldRow);
  if (at != dropped.end() && *at == oldRow) return -1;
  return static_cast<int64_t>(oldRow) - (at - dropped.begin());
}

}  // namespace zelb
