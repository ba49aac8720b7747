// The reorganisation's compaction: what it writes, what it leaves alone, its index, and that a
// failure at any step leaves the old log or the new one, whole.
#include "storage/log_compaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/index_checker.h"
#include "storage/index_fixture.h"

namespace zelb::test {
namespace {

struct Line {
  std::string call;
  char mark = '\r';
};

std::string LogOf(const std::vector<Line>& lines, const std::string& tail = "") {
  std::string bytes;
  for (const Line& line : lines) bytes += HamlogLine(line.call, line.mark);
  return bytes + tail;
}

constexpr uint64_t kOldTime = 130000000000000000;  // 2012: any time our writes cannot give

class LogCompactionTest : public IndexTest {
 protected:
  // Writes the log with an old last-write time and opens it, without an index.
  void OpenPlain(const std::string& bytes) {
    WriteBytes(logPath_, bytes);
    ASSERT_TRUE(SetPathLastWriteTime(Utf16(logPath_), kOldTime));
    log_ = OpenLogFile(Utf16(logPath_));
    ASSERT_NE(log_, nullptr);
  }
  uint64_t LogTime() const {
    uint64_t time = 0;
    EXPECT_TRUE(PathLastWriteTime(Utf16(logPath_), &time));
    return time;
  }
  CompactionOutcome outcome_;
};

TEST_F(LogCompactionTest, DropsDeletedRowsClearsMarksAndWritesOnlyWhenNeeded) {
  const std::string cut = std::string(50, 'x');  // a cut-off save after the last row
  struct Case {
    const char* name;
    std::string before;
    bool forced;
    std::string after;
    bool written;
    std::vector<uint32_t> dropped;
  };
  const std::vector<Case> cases = {
      {"row 1 deleted, row 3 changed", LogOf({{"R0"}, {"R1", 'D'}, {"R2"}, {"R3", 'U'}, {"R4"}}), false,
       LogOf({{"R0"}, {"R2"}, {"R3"}, {"R4"}}), true, {1}},
      {"plain, not forced", LogOf({{"R0"}, {"R1"}}), false, LogOf({{"R0"}, {"R1"}}), false, {}},
      {"plain, forced", LogOf({{"R0"}, {"R1"}}), true, LogOf({{"R0"}, {"R1"}}), true, {}},
      {"added and changed only", LogOf({{"R0", 'I'}, {"R1"}, {"R2", 'U'}}), false,
       LogOf({{"R0"}, {"R1"}, {"R2"}}), true, {}},
      {"a NUL where the mark belongs", LogOf({{"R0"}, {"R1", '\0'}}), false, LogOf({{"R0"}, {"R1"}}), true, {}},
      {"every row deleted", LogOf({{"R0", 'D'}, {"R1", 'D'}}), false, "", true, {0, 1}},
      {"a cut-off save stays without deletes", LogOf({{"R0", 'U'}}, cut), false, LogOf({{"R0"}}, cut), true, {}},
      {"a cut-off save goes with the deleted rows", LogOf({{"R0"}, {"R1", 'D'}}, cut), false, LogOf({{"R0"}}),
       true, {1}},
      {"the last rows deleted", LogOf({{"R0"}, {"R1"}, {"R2", 'D'}}), false, LogOf({{"R0"}, {"R1"}}), true, {2}},
      {"an empty log", "", true, "", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenPlain(c.before);
    ASSERT_EQ(CompactLog(log_, c.forced, &outcome_), 0);
    EXPECT_EQ(ReadBytes(logPath_), c.after);
    EXPECT_EQ(outcome_.written, c.written);
    EXPECT_EQ(outcome_.droppedRows, c.dropped);
    EXPECT_EQ(log_->recordCount, c.after.size() / kRecordBytes);
    EXPECT_EQ(outcome_.keptRows, log_->recordCount);
    EXPECT_EQ(LogTime() != kOldTime, c.written);
    EXPECT_FALSE(PathExists(ShiftFilePath(Utf16(logPath_))));
    // The open log reads the new file and takes further writes in the right place.
    if (log_->recordCount > 0) {
      QsoRecord last;
      ASSERT_EQ(GetRecord(log_, log_->recordCount - 1, &last), 0);
      EXPECT_EQ(FieldText(last, FIELD_CALL), FieldText(RecordFromLine(c.after.substr(c.after.size() / kRecordBytes * kRecordBytes - kRecordBytes, kRecordBytes)), FIELD_CALL));
    }
    QsoRecord added = CallRecord("NEW", -1);
    ASSERT_EQ(AppendRecord(log_, &added), 0);
    EXPECT_EQ(ReadBytes(logPath_).substr(static_cast<size_t>(log_->recordCount - 1) * kRecordBytes, kRecordBytes),
              HamlogLine("NEW"));
    CloseLogFile(log_);
    log_ = nullptr;
  }
}

TEST_F(LogCompactionTest, RowsMapToTheirNewPlaces) {
  CompactionOutcome outcome;
  outcome.droppedRows = {1, 4, 5};
  const std::vector<std::pair<uint32_t, int64_t>> cases = {{0, 0}, {1, -1}, {2, 1}, {3, 2}, {4, -1},
                                                           {5, -1}, {6, 3}, {100, 97}};
  for (const auto& [before, after] : cases) EXPECT_EQ(RowAfterCompaction(outcome, before), after) << before;
}

TEST_F(LogCompactionTest, DroppedRowsRebuildTheIndexAndItsSearchFindsTheNewRows) {
  ASSERT_NE(OpenIndexed(LogOf({{"JA1AAA"}, {"JA1BBB", 'D'}, {"JA1AAA"}, {"JA1CCC", 'U'}, {"JA1BBB"}})), nullptr);
  ASSERT_EQ(openResult_, 0);
  ASSERT_EQ(CompactLog(log_, false, &outcome_), 0);
  EXPECT_EQ(ReadBytes(logPath_).size(), 808u);
  ASSERT_TRUE(HasIndex(log_));
  EXPECT_EQ(Find("JA1AAA"), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(Find("JA1BBB"), (std::vector<int32_t>{3}));
  EXPECT_EQ(Find("JA1CCC"), (std::vector<int32_t>{2}));
  EXPECT_EQ(CheckIndexFile(IndexBytes()).error, "");
  // The index on disk belongs to the new log: the next start takes it as it is.
  const std::string index = IndexBytes();
  Reopen();
  EXPECT_EQ(IndexBytes(), index);
  EXPECT_EQ(Find("JA1BBB"), (std::vector<int32_t>{3}));
}

// A log that keeps no index (an add log) is given none, and no file beside it is touched: for
// an add log BACKUP.ADD the index its name would have is BACKUP.ZBI, the base log's.
TEST_F(LogCompactionTest, DroppedRowsGiveALogWithoutAnIndexNone) {
  OpenPlain(LogOf({{"JA1AAA", 'D'}, {"JA1BBB"}}));
  ASSERT_EQ(CompactLog(log_, false, &outcome_), 0);
  EXPECT_FALSE(HasIndex(log_));
  EXPECT_FALSE(PathExists(Utf16(indexPath_)));

  WriteBytes(indexPath_, "the base log's index");
  const std::string addPath = dir_.File("BACKUP.ADD");
  WriteBytes(addPath, LogOf({{"JA1AAA", 'D'}, {"JA1BBB"}, {"JA1CCC", 'D'}}));
  LogFile* add = OpenLogFile(Utf16(addPath));
  ASSERT_NE(add, nullptr);
  ASSERT_EQ(CompactLog(add, false, &outcome_), 0);
  EXPECT_FALSE(HasIndex(add));
  CloseLogFile(add);
  EXPECT_EQ(ReadBytes(addPath), LogOf({{"JA1BBB"}}));
  EXPECT_EQ(ReadBytes(indexPath_), "the base log's index");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"BACKUP.ADD", "BACKUP.TXT", "BACKUP.ZBI"}));
}

TEST_F(LogCompactionTest, ClearedMarksKeepTheIndexStampedForTheNewFile) {
  ASSERT_NE(OpenIndexed(LogOf({{"JA1AAA", 'I'}, {"JA1BBB", 'U'}})), nullptr);
  const std::string before = IndexBytes();
  ASSERT_EQ(CompactLog(log_, false, &outcome_), 0);
  const std::string after = IndexBytes();
  ASSERT_EQ(after.size(), before.size());
  // Only the log's stamp (its write time, bytes 8..15) differs: the pages are the same.
  EXPECT_EQ(after.substr(0, 8), before.substr(0, 8));
  EXPECT_EQ(after.substr(16), before.substr(16));
  Reopen();
  EXPECT_EQ(IndexBytes(), after);  // not rebuilt
  EXPECT_EQ(Find("JA1BBB"), (std::vector<int32_t>{1}));
}

TEST_F(LogCompactionTest, ALogAnotherProgramChangedIsNotReorganised) {
  OpenPlain(LogOf({{"R0", 'D'}, {"R1"}}));
  const std::string theirs = LogOf({{"R0", 'D'}, {"R1"}, {"THEIRS"}});
  WriteBytes(logPath_, theirs);
  ClearRecordedMessageBoxes();
  EXPECT_EQ(CompactLog(log_, false, &outcome_), -1);
  EXPECT_EQ(MessageCodes(), (std::vector<int32_t>{17}));
  EXPECT_EQ(ReadBytes(logPath_), theirs);
  EXPECT_FALSE(outcome_.written);
}

TEST_F(LogCompactionTest, AFullCardNamesTheFileAndLeavesTheOldLog) {
  const std::string before = LogOf({{"R0", 'D'}, {"R1"}, {"R2"}});
  OpenPlain(before);
  ClearRecordedMessageBoxes();
  FileFault full;
  full.op = FileOp::Write;
  full.error = ERROR_DISK_FULL;
  full.limit = kRecordBytes;  // the card takes one row
  InjectFileFault(full);
  EXPECT_EQ(CompactLog(log_, false, &outcome_), -1);
  ClearFileFaults();
  EXPECT_EQ(ReadBytes(logPath_), before);
  EXPECT_EQ(log_->recordCount, 3u);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  const std::u16string text = RecordedMessageBoxes()[0].text;
  EXPECT_EQ(MessageCodes(), (std::vector<int32_t>{5}));
  EXPECT_NE(text.find(u"BACKUP.TXT"), std::u16string::npos) << Utf8(text);
  EXPECT_FALSE(PathExists(ShiftFilePath(Utf16(logPath_))));
}

// A failure at any open, read, write, sync or rename of a reorganisation leaves the log byte
// for byte old or new, the open log in step with the file, and an index that finds the right
// rows.
TEST_F(LogCompactionTest, EveryFailedStepLeavesTheOldOrTheNewLog) {
  std::vector<Line> lines;
  std::vector<Line> kept;
  for (int i = 0; i < 9000; ++i) {  // three blocks
    const Line line{"R" + std::to_string(i % 700), i % 10 == 3 ? 'D' : i % 10 == 4 ? 'U' : '\r'};
    lines.push_back(line);
    if (line.mark != 'D') kept.push_back({line.call});
  }
  const std::string before = LogOf(lines);
  const std::string after = LogOf(kept);
  const FileOp ops[] = {FileOp::Open, FileOp::Read, FileOp::Write, FileOp::Seek, FileOp::SetEnd,
                        FileOp::Size, FileOp::Flush, FileOp::Replace, FileOp::LastWriteTime};
  for (FileOp op : ops) {
    for (int skip = 0;; ++skip) {
      SCOPED_TRACE(testing::Message() << "op " << static_cast<int>(op) << ", skip " << skip);
      ASSERT_NE(OpenIndexed(before), nullptr);
      ASSERT_EQ(openResult_, 0);
      FileFault fault;
      fault.op = op;
      fault.error = op == FileOp::Write ? ERROR_DISK_FULL : ERROR_GEN_FAILURE;
      fault.skip = skip;
      InjectFileFault(fault);
      const int result = CompactLog(log_, false, &outcome_);
      ClearFileFaults();
      const std::string now = ReadBytes(logPath_);
      ASSERT_TRUE(now == before || now == after) << now.size();
      EXPECT_EQ(log_->recordCount, now.size() / kRecordBytes);
      EXPECT_EQ(outcome_.written, now == after);
      EXPECT_FALSE(PathExists(ShiftFilePath(Utf16(logPath_))));
      // Whatever index the log has, now or at the next start, finds the rows the file holds:
      // the second "R0" stands at row 700 of the old log and at row 630 of the new.
      const std::vector<int32_t> expected = {0, now == after ? 630 : 700};
      auto firstTwo = [this] {
        std::vector<int32_t> rows = Find("R0");
        EXPECT_EQ(rows.size(), 13u);
        rows.resize(2);
        return rows;
      };
      if (HasIndex(log_)) {
        EXPECT_EQ(firstTwo(), expected);
      }
      Reopen();
      ASSERT_EQ(openResult_, 0);
      EXPECT_EQ(CheckIndexFile(IndexBytes()).error, "");
      EXPECT_EQ(firstTwo(), expected);
      CloseLogFile(log_);
      log_ = nullptr;
      if (result == 0) break;  // the fault no longer reaches the reorganisation
      ASSERT_LT(skip, 200);
    }
  }
}

TEST_F(LogCompactionTest, ReportsEveryRowAndACancelLeavesTheLog) {
  const std::string before = LogOf({{"R0", 'D'}, {"R1"}, {"R2"}});
  OpenPlain(before);
  std::vector<ProgressReport> reports;
  SetProgressCallback([&reports](const ProgressReport& report) {
    reports.push_back(report);
    return report.stage == ProgressStage::Advance && report.done == 2 ? ProgressAnswer::Cancelled
                                                                      : ProgressAnswer::GoOn;
  });
  EXPECT_EQ(CompactLog(log_, false, &outcome_), -1);
  SetProgressCallback({});
  const std::vector<ProgressReport> expected = {
      {ProgressStage::Start, ProgressTask::ReorganiseLog, 0, 3},
      {ProgressStage::Advance, ProgressTask::ReorganiseLog, 1, 3},
      {ProgressStage::Advance, ProgressTask::ReorganiseLog, 2, 3},
      {ProgressStage::Finish, ProgressTask::ReorganiseLog, 0, 0}};
  EXPECT_EQ(reports, expected);
  EXPECT_EQ(ReadBytes(logPath_), before);
  EXPECT_EQ(log_->recordCount, 3u);
}

}  // namespace
}  // namespace zelb::test
