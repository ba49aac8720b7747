// A log with an index in a scratch folder, with the storage options reset around each test.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/message_box.h"
#include "storage/callsign_index.h"
#include "storage/index_file.h"
#include "storage/log_file.h"
#include "storage/log_fixture.h"
#include "storage/progress.h"
#include "storage/storage_options.h"

namespace zelb::test {

// The rows of an answer, sorted, and the list freed.
inline std::vector<int32_t> TakeRows(RowList* list) {
  std::vector<int32_t> rows;
  // The answer is a chain of blocks, each holding `count` rows.
  for (const RowList* block = list; block != nullptr; block = block->next) {
    rows.insert(rows.end(), block->rows, block->rows + block->count);
  }
  FreeRowList(list);
  // Sorted so that answers can be compared whatever order the blocks hold.
  std::sort(rows.begin(), rows.end());
  return rows;
}

inline QsoRecord CallRecord(const std::string& call, int32_t row, char mark = '\r') {
  // Builds a record from a log line, then sets its row, so tests can use rows the log does not
  // have.
  QsoRecord record = RecordFromLine(HamlogLine(call, mark));
  record.row = row;
  return record;
}

// The next call of `op` on the index file fails with `error`.
inline void InjectIndexFault(FileOp op, WinError error) {
  FileFault fault;
  fault.op = op;
  fault.error = error;
  // Matches the index file's extension, as in indexPath_.
  fault.pathPart = u".ZBI";
  InjectFileFault(fault);
}

inline std::vector<int32_t> MessageCodes() {
  std::vector<int32_t> codes;
  for (const auto& box : RecordedMessageBoxes()) {
    // The code is read as a number from characters 4 to 7 of the caption; std::stoi throws if they
    // do not start with a number.
    codes.push_back(std::stoi(Utf8(box.caption).substr(4, 4)));
  }
  return codes;
}

class IndexTest : public testing::Test {
 protected:
  void TearDown() override { CloseLogFile(log_); }
  // Writes the log, opens it and its index (mode 2).
  LogFile* OpenIndexed(const std::string& bytes, int mode = INDEX_OPEN) {
    // Overwrites the log with `bytes` each time; openResult_ changes only when the log opens.
    WriteBytes(logPath_, bytes);
    log_ = OpenLogFile(Utf16(logPath_));
    if (log_ != nullptr) openResult_ = OpenIndex(log_, mode);
    return log_;
  }
  void Reopen(int mode = INDEX_OPEN) {
    CloseLogFile(log_);
    log_ = OpenLogFile(Utf16(logPath_));
    openResult_ = OpenIndex(log_, mode);
  }
  int Insert(const std::string& call, int32_t row) {
    QsoRecord record = CallRecord(call, row);
    const int result = InsertCallSign(log_, &record);
    // Flushes after a successful insert so that IndexBytes sees the change; an insert error is
    // returned without flushing.
    return result != 0 ? result : FlushIndex(log_);
  }
  int Remove(const std::string& call, int32_t row) {
    QsoRecord record = CallRecord(call, row);
    const int result = RemoveCallSign(log_, &record);
    return result != 0 ? result : FlushIndex(log_);
  }
  std::vector<int32_t> Find(const std::string& call) { return TakeRows(FindCallSign(log_, call.c_str())); }
  std::vector<int32_t> Search(int mode, const std::string& text) {
    return TakeRows(SearchCallSigns(mode, log_, text.c_str()));
  }
  std::string IndexBytes() const { return ReadBytes(indexPath_); }

  TempDir dir_;
  std::string logPath_ = dir_.File("BACKUP.TXT");
  // The log and the index share a base name in the same folder.
  std::string indexPath_ = dir_.File("BACKUP.ZBI");
  LogFile* log_ = nullptr;
  int openResult_ = 0;
};

}  // namespace zelb::test
