/*
 * Tests the log file layer, which keeps 202-byte lines with the row's mark at byte 200. It covers
 * reading, appending, rewriting, marking and physically deleting rows, retrying failed file calls,
 * the message boxes shown on failure, progress reports and call-sign search. Each test writes raw
 * bytes to a temporary BACKUP.TXT through the fixture's Open, so the file's exact contents before
 * and after each call can be compared. File faults are injected just before the call under test
 * and cleared with ClearFileFaults before the next step needs the file.
 */
#include "storage/log_file.h"
#include "storage/progress.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/message_box.h"
#include "storage/log_fixture.h"

namespace zelb {
namespace {

using test::HamlogFile;
using test::HamlogLine;
using test::ReadBytes;
using test::WriteBytes;

// Builds a fault as these tests use it: count -1 keeps failing every matching call, skip lets that
// many matching calls through first, and limit is left at -1 unless a write is to land only
// partly.
FileFault Fault(FileOp op, WinError error, int count = 1, int skip = 0, int64_t limit = -1) {
  FileFault fault;
  fault.op = op;
  fault.error = error;
  fault.count = count;
  fault.skip = skip;
  fault.limit = limit;
  return fault;
}

// TearDown closes whatever log_ holds, so a test that closes the log itself sets log_ to nullptr
// before the fixture gets to it.
class LogFileTest : public testing::Test {
 protected:
  // Returns nullptr when the open fails; ASSERT_NE on the result stops the test before log_ is
  // used.
  LogFile* Open(const std::string& bytes) {
    WriteBytes(path_, bytes);
    log_ = OpenLogFile(test::Utf16(path_));
    return log_;
  }
  void TearDown() override { CloseLogFile(log_); }
  // Captions hold the message code, such as "ZELB0004-E", so a test can check which message was
  // shown without matching its whole text.
  std::vector<std::u16string> Captions() const {
    std::vector<std::u16string> captions;
    for (const auto& box : RecordedMessageBoxes()) captions.push_back(box.caption);
    return captions;
  }

  test::TempDir dir_;
  // dir_ is declared before path_, so the directory exists when path_ is built from it; swapping
  // the two declarations would call File on a directory that is not yet built.
  std::string path_ = dir_.File("BACKUP.TXT");
  LogFile* log_ = nullptr;
};

TEST_F(LogFileTest, WritesTurboHamlogLinesByteForByte) {
  ASSERT_NE(Open(""), nullptr);
  for (const char* call : {"JA1ABC", "JH2XYZ", "7K1AAA", "W1AW"}) {
    QsoRecord record = test::RecordFromLine(HamlogLine(call));
    record.bytes[kMarkOffset] = '\0';  // a handed-out plain record is written with its CR
    ASSERT_EQ(AppendRecord(log_, &record), 0);
  }
  QsoRecord changed = test::RecordFromLine(HamlogLine("JH2XYZ", 'U', "250202", "東京都"));
  changed.row = 1;
  ASSERT_EQ(RewriteRecord(log_, &changed), 0);
  // Row 2 is marked deleted before row 0 is removed, so its 'D' moves up to row 1 with it: four
  // rows become JH2XYZ (changed), 7K1AAA (deleted) and W1AW.
  ASSERT_EQ(MarkRecord(log_, 2, MARK_DELETED), 0);
  ASSERT_EQ(DeleteRecord(log_, 0), 0);

  const std::string expected = HamlogLine("JH2XYZ", 'U', "250202", "東京都") +
                               HamlogLine("7K1AAA", 'D') + HamlogLine("W1AW", '\r');
  EXPECT_EQ(ReadBytes(path_), expected);
  EXPECT_EQ(log_->recordCount, 3u);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

TEST_F(LogFileTest, ReadsAHandMadeFileFieldForField) {
  std::string line = HamlogLine("JA1ABC", 'U', "991231", "札幌市");
  // Fields are patched at their own offsets in the raw line, so the read must take each field from
  // exactly that place.
  line.replace(FIELD_PCALL.offset, 2, "/1");
  line.replace(FIELD_FREQ.offset, 4, "7.05");
  line.replace(FIELD_MODE.offset, 3, "SSB");
  line.replace(FIELD_REMARKS2.offset + 50, 4, "TAIL");
  ASSERT_NE(Open(line + HamlogLine("JH1AAA", ' ')), nullptr);

  QsoRecord record;
  ASSERT_EQ(GetRecord(log_, 0, &record), 0);
  // Field text comes back padded to the field's width, so a six-letter call reads "JA1ABC " with
  // its trailing space.
  EXPECT_EQ(test::FieldText(record, FIELD_CALL), "JA1ABC ");
  EXPECT_EQ(test::FieldText(record, FIELD_PCALL), "/1 ");
  EXPECT_EQ(test::FieldText(record, FIELD_DATE), "991231");
  EXPECT_EQ(test::FieldText(record, FIELD_TIME), "1234J");
  EXPECT_EQ(test::FieldText(record, FIELD_FREQ), "7.05   ");
  EXPECT_EQ(test::FieldText(record, FIELD_MODE), "SSB");
  EXPECT_EQ(test::FieldText(record, FIELD_QTH).substr(0, 9), "札幌市");
  EXPECT_EQ(test::FieldText(record, FIELD_REMARKS2).substr(50), "TAIL");
  EXPECT_EQ(record.bytes[kMarkOffset], 'U');
  // The line end is handed out as 0, like the mark of a plain row.
  EXPECT_EQ(record.bytes[kLineEndOffset], '\0');
  EXPECT_EQ(record.row, 0);

  ASSERT_EQ(GetRecord(log_, 1, &record), 0);
  EXPECT_EQ(record.bytes[kMarkOffset], '\0');  // a space at the mark is handed out as 0
  EXPECT_EQ(record.row, 1);
}

TEST_F(LogFileTest, CountsWholeRecordsAndAppendsAligned) {
  // The 12 trailing bytes are not a whole row, so two rows are counted. The append writes at 2 ×
  // 202 = 404 and covers them, leaving three whole lines.
  ASSERT_NE(Open(HamlogFile({"JA1A", "JA1B"}) + "JA1C PARTIAL"), nullptr);
  EXPECT_EQ(log_->recordCount, 2u);
  QsoRecord record = test::RecordFromLine(HamlogLine("JA1D"));
  ASSERT_EQ(AppendRecord(log_, &record), 0);
  EXPECT_EQ(ReadBytes(path_), HamlogFile({"JA1A", "JA1B", "JA1D"}));

  CloseLogFile(log_);
  ASSERT_NE(Open(""), nullptr);
  EXPECT_EQ(log_->recordCount, 0u);
}

// Reads name their offset: no seek goes before them, so a seek that fails stops none.
TEST_F(LogFileTest, ReadsNeedNoSeek) {
  ASSERT_NE(Open(HamlogFile({"R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R9"})), nullptr);
  // Count -1 makes every seek fail, yet rows read in any order, out of sequence and backwards,
  // still succeed.
  InjectFileFault(Fault(FileOp::Seek, ERROR_GEN_FAILURE, -1));
  QsoRecord record;
  for (const uint32_t row : {2u, 3u, 4u, 9u, 0u}) {
    ASSERT_EQ(GetRecord(log_, row, &record), 0);
    EXPECT_EQ(test::FieldText(record, FIELD_CALL), "R" + std::to_string(row) + "     ");
  }
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

TEST_F(LogFileTest, AppendLeavesTheRowPositionAtTheNewCount) {
  ASSERT_NE(Open(HamlogFile({"R0", "R1", "R2"})), nullptr);
  QsoRecord record;
  ASSERT_EQ(GetRecord(log_, 0, &record), 0);
  QsoRecord added = test::RecordFromLine(HamlogLine("R3"));
  ASSERT_EQ(AppendRecord(log_, &added), 0);
  // After the append the count is 4, and the later reads of rows 2 and 3 show that position is
  // right.
  EXPECT_EQ(log_->rowPosition, 4u);
  ASSERT_EQ(GetRecord(log_, 2, &record), 0);
  EXPECT_EQ(test::FieldText(record, FIELD_CALL), "R2     ");
  ASSERT_EQ(GetRecord(log_, 3, &record), 0);
  EXPECT_EQ(test::FieldText(record, FIELD_CALL), "R3     ");
}

// A read cut short by a shrunken file leaves the pointer inside a row: the next read seeks.
TEST_F(LogFileTest, ShortReadForgetsTheRowPosition) {
  ASSERT_NE(Open(HamlogFile({"R0", "R1", "R2"})), nullptr);
  ASSERT_EQ(SeekRow(log_, 0), 0);
  // 2 × 202 + 100 bytes: row 2 keeps only 100 bytes, so a three-row block read falls short and row
  // 2 cannot be read alone.
  std::filesystem::resize_file(path_, 2 * kRecordBytes + 100);
  char block[3 * kRecordBytes];
  EXPECT_EQ(ReadRecords(log_, block, 3), -1);
  QsoRecord record;
  ASSERT_EQ(GetRecord(log_, 0, &record), 0);
  EXPECT_EQ(test::FieldText(record, FIELD_CALL), "R0     ");
  ASSERT_EQ(GetRecord(log_, 2, &record), -1);
  ASSERT_EQ(GetRecord(log_, 1, &record), 0);
  EXPECT_EQ(test::FieldText(record, FIELD_CALL), "R1     ");
}

TEST_F(LogFileTest, DeleteShiftsLaterRowsUpAndKeepsTheirMarks) {
  std::string bytes = HamlogLine("R0") + HamlogLine("R1") + HamlogLine("R2", 'I');
  ASSERT_NE(Open(bytes), nullptr);
  ASSERT_EQ(DeleteRecord(log_, 0), 0);
  const std::string after = ReadBytes(path_);
  // Two rows of 202 bytes: byte 200 is the mark of the first row (a CR for a plain one), and byte
  // 402 is the second row's 'I'.
  ASSERT_EQ(after.size(), 404u);
  EXPECT_EQ(after[200], '\r');
  EXPECT_EQ(after[402], 'I');
  EXPECT_EQ(after, HamlogLine("R1") + HamlogLine("R2", 'I'));

  ASSERT_EQ(DeleteRecord(log_, 1), 0);  // the last row: only a truncation
  EXPECT_EQ(ReadBytes(path_), HamlogLine("R1"));
  EXPECT_EQ(log_->recordCount, 1u);
}

// A log reached through a symbolic link (kept in a synced folder, say): the delete changes
// the file the link leads to, and the link stays, so that later writes reach that file too.
TEST_F(LogFileTest, DeleteThroughASymbolicLinkChangesTheFileItLeadsTo) {
  std::filesystem::create_directory(dir_.File("synced"));
  const std::string real = dir_.File("synced/BACKUP.TXT");
  WriteBytes(real, HamlogFile({"R0", "R1", "R2"}));
  // The link's target is relative, so it resolves from the link's own directory to
  // synced/BACKUP.TXT.
  std::filesystem::create_symlink("synced/BACKUP.TXT", path_);
  log_ = OpenLogFile(test::Utf16(path_));
  ASSERT_NE(log_, nullptr);
  ASSERT_EQ(DeleteRecord(log_, 0), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(path_));
  EXPECT_EQ(ReadBytes(real), HamlogFile({"R1", "R2"}));
  ASSERT_EQ(MarkRecord(log_, 1, MARK_DELETED), 0);
  EXPECT_EQ(ReadBytes(real), HamlogLine("R1") + HamlogLine("R2", 'D'));
  // No shift file is left, neither beside the link nor beside the file it leads to.
  EXPECT_FALSE(std::filesystem::exists(dir_.File(".BACKUP.TXT.shift")));
  EXPECT_FALSE(std::filesystem::exists(dir_.File("synced/.BACKUP.TXT.shift")));
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

TEST_F(LogFileTest, MarkBeyondTheLastRowChangesNothing) {
  const std::string bytes = HamlogFile({"R0", "R1", "R2"});
  ASSERT_NE(Open(bytes), nullptr);
  // With three rows, row 3 is one past the end: the call still returns 0 and no byte changes.
  EXPECT_EQ(MarkRecord(log_, 3, MARK_DELETED), 0);
  EXPECT_EQ(ReadBytes(path_), bytes);
}

TEST_F(LogFileTest, TransientReadErrorsAreRetriedWithinABound) {
  ASSERT_NE(Open(HamlogFile({"R0", "R1"})), nullptr);
  QsoRecord record;
  // Two not-ready failures, each followed by one sleep; the third attempt reads the row and no box
  // is shown.
  InjectFileFault(Fault(FileOp::Read, ERROR_NOT_READY, 2));
  ASSERT_EQ(GetRecord(log_, 1, &record), 0);
  EXPECT_EQ(test::FieldText(record, FIELD_CALL), "R1     ");
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  EXPECT_EQ(SleepCount(), 2u);

  ResetSleepCount();
  // Access denied on every attempt: after kStorageAttempts tries, with a sleep between each pair,
  // one box gives LastError 5 and the path.
  InjectFileFault(Fault(FileOp::Read, ERROR_ACCESS_DENIED, -1));
  EXPECT_EQ(GetRecord(log_, 0, &record), -1);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(RecordedMessageBoxes()[0].text, u"ファイルの読み込みに失敗しました。\nLastError:00000005\n「" + test::Utf16(path_) + u"」: アクセスが拒否されました");
  EXPECT_EQ(SleepCount(), static_cast<uint64_t>(kStorageAttempts - 1));
}

TEST_F(LogFileTest, OtherReadErrorsFailAtOnce) {
  ASSERT_NE(Open(HamlogFile({"R0"})), nullptr);
  QsoRecord record;
  // A read fault is not retried: no sleep, and one box coded ZELB0004-E.
  InjectFileFault(Fault(FileOp::Read, ERROR_READ_FAULT));
  EXPECT_EQ(GetRecord(log_, 0, &record), -1);
  EXPECT_EQ(SleepCount(), 0u);
  EXPECT_EQ(Captions(), std::vector<std::u16string>{u"ZELB0004-E"});
}

TEST_F(LogFileTest, OpenIsRetriedTwentyOneTimes) {
  WriteBytes(path_, HamlogFile({"R0"}));
  // Twenty not-ready failures, then the twenty-first attempt opens the file with no box.
  InjectFileFault(Fault(FileOp::Open, ERROR_NOT_READY, 20));
  log_ = OpenLogFile(test::Utf16(path_));
  ASSERT_NE(log_, nullptr);
  EXPECT_EQ(log_->recordCount, 1u);
  EXPECT_TRUE(RecordedMessageBoxes().empty());

  // A file that does not exist gives nullptr and one box with LastError 2 and the file's name.
  LogFile* missing = OpenLogFile(test::Utf16(dir_.File("NONE.TXT")));
  EXPECT_EQ(missing, nullptr);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_NE(RecordedMessageBoxes()[0].text.find(u"NONE.TXT」のオープンに失敗しました。\nLastError:00000002"),
            std::u16string::npos);
}

TEST_F(LogFileTest, AFileShortenedWhileOpenFailsTheReadInsteadOfLooping) {
  ASSERT_NE(Open(HamlogFile({"R0", "R1", "R2"})), nullptr);
  // 250 bytes hold row 0 whole and 48 bytes of row 1. Row 2 lies wholly past the end.
  std::filesystem::resize_file(path_, 250);
  QsoRecord record;
  EXPECT_EQ(GetRecord(log_, 2, &record), -1);
  EXPECT_EQ(GetRecord(log_, 1, &record), -1);  // 48 bytes, then the end of the file
  ASSERT_EQ(RecordedMessageBoxes().size(), 2u);
  // LastError 0, because the file ending early is not a system error; the box says the file ends
  // part way.
  EXPECT_EQ(RecordedMessageBoxes()[0].text, u"ファイルの読み込みに失敗しました。\nLastError:00000000\n「" + test::Utf16(path_) + u"」: ファイルが途中で終わっています");
  EXPECT_EQ(GetRecord(log_, 0, &record), 0);
}

// A full card that took part of a new line: the part is cut off again, so the log stays
// whole lines, and the next append goes where the line belongs.
TEST_F(LogFileTest, AShortAppendIsTakenBackAndTheNextOneSaved) {
  ASSERT_NE(Open(HamlogFile({"R0"})), nullptr);
  QsoRecord record = test::RecordFromLine(HamlogLine("R1"));
  // 300 bytes lie between one row (202) and two (404), so the new line can only land in part.
  InjectFileFault(Fault(FileOp::Write, ERROR_DISK_FULL, 1, 0, 300));
  EXPECT_EQ(AppendRecord(log_, &record), -1);
  EXPECT_EQ(Captions(), std::vector<std::u16string>{u"ZELB0005-E"});
  EXPECT_EQ(log_->recordCount, 1u);
  EXPECT_EQ(ReadBytes(path_), HamlogFile({"R0"}));

  ClearFileFaults();
  ASSERT_EQ(AppendRecord(log_, &record), 0);
  EXPECT_EQ(ReadBytes(path_), HamlogFile({"R0", "R1"}));
}

// A physical delete that fails anywhere (a full card, a read error, a sync or the final
// rename refused) leaves the log byte for byte as it was, and no new file beside it.
TEST_F(LogFileTest, EveryFailedDeleteStepLeavesTheLogAsItWas) {
  std::vector<std::string> calls;
  for (int i = 0; i < 9000; ++i) calls.push_back("R" + std::to_string(i));  // three blocks
  const std::string before = HamlogFile(calls);
  std::vector<std::string> after = calls;
  after.erase(after.begin() + 5000);
  const std::string deleted = HamlogFile(after);
  for (FileOp op : {FileOp::Open, FileOp::Read, FileOp::Write, FileOp::Seek, FileOp::Flush, FileOp::Replace}) {
    // Each pass lets one more matching call through before the fault fires. The loop ends once the
    // delete gets past every call of that kind, and the bound of 20 stops a loop that never ends.
    for (int skip = 0;; ++skip) {
      SCOPED_TRACE(testing::Message() << "op " << static_cast<int>(op) << ", skip " << skip);
      ASSERT_NE(Open(before), nullptr);
      InjectFileFault(Fault(op, op == FileOp::Write ? ERROR_DISK_FULL : ERROR_GEN_FAILURE, 1, skip));
      const int result = DeleteRecord(log_, 5000);
      ClearFileFaults();
      // The count in memory must match the file: 8999 rows after a delete that succeeded, 9000
      // after one that failed.
      EXPECT_EQ(log_->recordCount, result == 0 ? 8999u : 9000u);
      CloseLogFile(log_);
      log_ = nullptr;
      EXPECT_EQ(ReadBytes(path_), result == 0 ? deleted : before);
      EXPECT_FALSE(PathExists(ShiftFilePath(test::Utf16(path_))));
      if (result == 0) break;  // the fault no longer reaches the delete
      ASSERT_LT(skip, 20);
    }
  }
}

// A long shift reports its progress; a short one reports none.
TEST_F(LogFileTest, ALongPhysicalDeleteShowsItsProgress) {
  std::vector<ProgressStage> stages;
  SetProgressCallback([&stages](const ProgressReport& report) {
    EXPECT_EQ(report.task, ProgressTask::DeleteRecord);
    // Runs of the same stage are folded into one entry, so many Advance reports count as a single
    // Advance.
    if (stages.empty() || stages.back() != report.stage) stages.push_back(report.stage);
    return ProgressAnswer::GoOn;
  });
  // 100 rows move too little to report anything; a shift of 60000 rows reports Start, Advance and
  // Finish.
  for (const auto& [rows, shown] : {std::pair{100, false}, std::pair{60000, true}}) {
    stages.clear();
    ASSERT_NE(Open(HamlogFile(std::vector<std::string>(static_cast<size_t>(rows), "JA1ABC"))), nullptr);
    ASSERT_EQ(DeleteRecord(log_, 3), 0);
    const std::vector<ProgressStage> pass = {ProgressStage::Start, ProgressStage::Advance, ProgressStage::Finish};
    EXPECT_EQ(stages, shown ? pass : std::vector<ProgressStage>());
    // One 202-byte row is gone: 59999 × 202 bytes remain from 60000 rows.
    EXPECT_EQ(ReadBytes(path_).size(), static_cast<size_t>(rows - 1) * kRecordBytes);
    CloseLogFile(log_);
    log_ = nullptr;
  }
  // A cancel leaves the log as it was.
  SetProgressCallback([](const ProgressReport& report) {
    // Cancelling at the first Advance makes the delete fail while the file is still unchanged.
    return report.stage == ProgressStage::Advance ? ProgressAnswer::Cancelled : ProgressAnswer::GoOn;
  });
  const std::string before = HamlogFile(std::vector<std::string>(60000, "JA1ABC"));
  ASSERT_NE(Open(before), nullptr);
  EXPECT_EQ(DeleteRecord(log_, 3), -1);
  EXPECT_EQ(ReadBytes(path_), before);
  EXPECT_FALSE(PathExists(ShiftFilePath(test::Utf16(path_))));
}

struct SearchCase {
  uint32_t mode;
  const char* key;
  std::vector<int> rows;
};

TEST_F(LogFileTest, SearchByCallModes) {
  // Rows: 0 JA1ABC, 1 JA1ABCD (seven characters), 2 JA1AB, 3 XJA1AB, 4 JA1ABC deleted,
  // 5 ZZZJA1 (the key at offset 3), 6 ZZZZJA (offset 4).
  std::string bytes = HamlogLine("JA1ABC") + HamlogLine("JA1ABCD") + HamlogLine("JA1AB") +
                      HamlogLine("XJA1AB") + HamlogLine("JA1ABC", 'D') + HamlogLine("ZZZJA1") +
                      HamlogLine("ZZZZJA1");
  std::string withPortable = HamlogLine("JA1XYZ");
  withPortable.replace(FIELD_PCALL.offset, 2, "/3");
  bytes += withPortable;
  ASSERT_NE(Open(bytes), nullptr);

  // The deleted row 4 is never found. A key longer than six characters is cut to six. Mode 0 finds
  // the same rows as a prefix search. A contained key must end within the first six characters:
  // "JA1" at offset 4 in row 6 ends at 7, so row 6 is not found.
  const SearchCase cases[] = {
      {SEARCH_EXACT, "JA1ABC", {0}},
      {SEARCH_EXACT, "JA1ABCXYZ", {0}},  // cut to six characters
      {SEARCH_PREFIX, "JA1", {0, 1, 2, 7}},
      {0, "JA1AB", {0, 1, 2}},
      {SEARCH_PREFIX, "JA1XYZ /3", {7}},
      {SEARCH_CONTAINS, "JA1", {0, 1, 2, 3, 5, 7}},
      {SEARCH_CONTAINS, "ABCD", {}},  // offset 3 is beyond 6 - 4
      {SEARCH_CONTAINS, "JA1ABCD", {}},
  };
  for (const SearchCase& c : cases) {
    std::vector<int> found;
    QsoRecord record;
    // The first call starts the search and the rest continue it, until -1 says no row is left.
    for (uint32_t mode = c.mode | SEARCH_START; SearchByCall(mode, c.key, log_, &record) == 0;
         mode = c.mode | SEARCH_CONTINUE) {
      found.push_back(record.row);
    }
    EXPECT_EQ(found, c.rows) << c.key;
  }
  QsoRecord record;
  // Continuing a search that has already run out still gives -1 and shows no box.
  EXPECT_EQ(SearchByCall(SEARCH_CONTAINS | SEARCH_CONTINUE, "JA1", log_, &record), -1);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

TEST_F(LogFileTest, SearchOfAnEmptyLogFindsNothing) {
  ASSERT_NE(Open(""), nullptr);
  QsoRecord record;
  // A log with no rows gives -1 on the first call.
  EXPECT_EQ(SearchByCall(SEARCH_EXACT | SEARCH_START, "JA1ABC", log_, &record), -1);
}

}  // namespace
}  // namespace zelb
