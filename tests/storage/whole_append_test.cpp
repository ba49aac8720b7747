// An append of many records is all or none: a failure at any step, a cancel, or a kill -9 at
// any file operation leaves (after the next open) the log as it was or with every record, and
// an index that finds what the log holds. The journal beside the log is read at every open,
// and one that does not fit the log never cuts it.
#include "storage/whole_append.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "storage/append_journal.h"
#include "storage/index_checker.h"
#include "storage/index_fixture.h"

namespace zelb::test {
namespace {

constexpr int kOldRows = 300;
constexpr int kNewRows = 5000;  // two blocks

std::string NewCall(int i) { return "JK" + std::to_string(i % 10) + static_cast<char>('A' + i / 10 % 26) + static_cast<char>('A' + i / 260 % 26); }

std::vector<QsoRecord> NewRecords() {
  std::vector<QsoRecord> records;
  for (int i = 0; i < kNewRows; ++i) records.push_back(RecordFromLine(HamlogLine(NewCall(i))));
  return records;
}

std::string OldLog() {
  std::string bytes;
  for (int i = 0; i < kOldRows; ++i) bytes += HamlogLine(i % 2 == 0 ? "JA1ZZZ" : "JA2" + std::string(1, static_cast<char>('A' + i % 26)) + "AA");
  return bytes;
}

std::string NewLog() {
  std::string bytes = OldLog();
  for (int i = 0; i < kNewRows; ++i) bytes += HamlogLine(NewCall(i));
  return bytes;
}

class WholeAppendTest : public IndexTest {
 protected:
  std::string JournalPath() const { return PathToUtf8(HiddenSiblingPath(ResolvedPath(Utf16(logPath_)), u".append")); }

  int Append() {
    std::vector<QsoRecord> records = NewRecords();
    return AppendRecordsWhole(log_, records.data(), static_cast<uint32_t>(records.size()));
  }

  // After the next open: the log is the old or the new one, no journal is left, and the index
  // finds exactly the rows the log holds.
  void ExpectOldOrNewAfterReopen(bool* isNew) {
    Reopen();
    ASSERT_NE(log_, nullptr);
    ASSERT_EQ(openResult_, 0);
    const std::string now = ReadBytes(logPath_);
    ASSERT_TRUE(now == OldLog() || now == NewLog()) << now.size();
    *isNew = now == NewLog();
    EXPECT_FALSE(PathExists(Utf16(JournalPath())));
    EXPECT_EQ(CheckIndexFile(IndexBytes()).error, "");
    EXPECT_EQ(Find("JA1ZZZ").size(), static_cast<size_t>(kOldRows / 2));
    const std::vector<int32_t> rows = Find(NewCall(kNewRows - 1));
    EXPECT_EQ(rows.empty(), !*isNew);
    if (!rows.empty()) {
      EXPECT_EQ(rows.back(), kOldRows + kNewRows - 1);
    }
  }
};

TEST_F(WholeAppendTest, AWholeAppendIsSyncedIndexedAndLeavesNoJournal) {
  OpenIndexed(OldLog());
  ASSERT_EQ(Append(), 0);
  EXPECT_EQ(ReadBytes(logPath_), NewLog());
  EXPECT_EQ(log_->recordCount, static_cast<uint32_t>(kOldRows + kNewRows));
  EXPECT_FALSE(PathExists(Utf16(JournalPath())));
  EXPECT_TRUE(MessageCodes().empty());
  bool isNew = false;
  ExpectOldOrNewAfterReopen(&isNew);
  EXPECT_TRUE(isNew);
}

// Each step that can fail: the log is as it was, with the failure told, and stays so at the
// next open.
TEST_F(WholeAppendTest, AFailureAtAnyStepLeavesTheLogAsItWas) {
  const auto oldEnd = static_cast<int64_t>(OldLog().size());
  const struct {
    const char* name;
    std::vector<FileFault> faults;
  } cases[] = {
      {"journal not created", {{.op = FileOp::Open, .error = ERROR_ACCESS_DENIED, .pathPart = u".append"}}},
      {"journal not written", {{.op = FileOp::Write, .error = ERROR_DISK_FULL, .pathPart = u".append"}}},
      {"journal not synced", {{.op = FileOp::Flush, .error = ERROR_WRITE_FAULT, .pathPart = u".append"}}},
      {"folder not synced", {{.op = FileOp::Flush, .error = ERROR_WRITE_FAULT, .skip = 1, .pathPart = u".append"}}},
      {"second block meets a full disk",
       {{.op = FileOp::Write, .error = ERROR_DISK_FULL, .pathPart = u"/BACKUP.TXT",
         .limit = oldEnd + 4096 * kRecordBytes + 1000}}},
      {"log not synced", {{.op = FileOp::Flush, .error = ERROR_WRITE_FAULT, .pathPart = u"/BACKUP.TXT"}}},
      {"journal neither removed nor emptied",
       {{.op = FileOp::Delete, .error = ERROR_ACCESS_DENIED, .pathPart = u".append"},
        {.op = FileOp::Open, .error = ERROR_ACCESS_DENIED, .skip = 1, .pathPart = u".append"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenIndexed(OldLog());
    ClearRecordedMessageBoxes();
    for (const FileFault& fault : c.faults) InjectFileFault(fault);
    EXPECT_EQ(Append(), -1);
    ClearFileFaults();
    EXPECT_EQ(ReadBytes(logPath_), OldLog());
    EXPECT_EQ(log_->recordCount, static_cast<uint32_t>(kOldRows));
    EXPECT_FALSE(PathExists(Utf16(JournalPath())));
    EXPECT_GE(MessageCodes().size(), 1u);
    bool isNew = true;
    ExpectOldOrNewAfterReopen(&isNew);
    EXPECT_FALSE(isNew);
    CloseLogFile(log_);
    log_ = nullptr;
  }
}

// A journal that cannot be removed is emptied: it no longer counts, and the append stands.
TEST_F(WholeAppendTest, AJournalThatCannotBeRemovedIsEmptied) {
  OpenIndexed(OldLog());
  InjectFileFault({.op = FileOp::Delete, .error = ERROR_ACCESS_DENIED, .pathPart = u".append"});
  EXPECT_EQ(Append(), 0);
  ClearFileFaults();
  EXPECT_EQ(ReadBytes(JournalPath()), "");
  bool isNew = false;
  ExpectOldOrNewAfterReopen(&isNew);
  EXPECT_TRUE(isNew);
  EXPECT_TRUE(MessageCodes().empty());
}

TEST_F(WholeAppendTest, ACancelTakesTheAppendBackWithoutAMessage) {
  OpenIndexed(OldLog());
  SetProgressCallback([](const ProgressReport& report) {
    return report.stage == ProgressStage::Advance && report.done == 4500 ? ProgressAnswer::Cancelled
                                                                          : ProgressAnswer::GoOn;
  });
  std::vector<QsoRecord> records = NewRecords();
  EXPECT_EQ(AppendRecordsWhole(log_, records.data(), kNewRows, ProgressTask::ImportAdif), -1);
  SetProgressCallback(nullptr);
  EXPECT_EQ(ReadBytes(logPath_), OldLog());
  EXPECT_FALSE(PathExists(Utf16(JournalPath())));
  EXPECT_TRUE(MessageCodes().empty());
}

// Runs `work` in a child process; true when a kill ended it, false when it ran to its end.
template <typename Work>
bool KilledIn(Work work) {
  const pid_t child = fork();
  if (child == 0) {
    work();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// kill -9 at every kind of file operation the append makes, at seeded points along it: the
// journal's creation, its write and sync, the folder's sync, each block of the log, the log's
// sync, the journal's removal and the index's writes after it.
TEST_F(WholeAppendTest, AKillAtAnyFileOperationLeavesTheOldOrTheNewLog) {
  int old = 0;
  int whole = 0;
  for (FileOp op : {FileOp::Open, FileOp::Write, FileOp::Flush, FileOp::Delete}) {
    for (int skip = 0;; skip += 1 + skip / 2) {
      SCOPED_TRACE(testing::Message() << "op " << static_cast<int>(op) << ", skip " << skip);
      WriteBytes(logPath_, OldLog());
      std::filesystem::remove(indexPath_);
      const bool killed = KilledIn([&] {
        LogFile* log = OpenLogFile(Utf16(logPath_));
        (void)OpenIndex(log, INDEX_OPEN);
        InjectFileFault({.op = op, .skip = skip, .kills = true});
        std::vector<QsoRecord> records = NewRecords();
        (void)AppendRecordsWhole(log, records.data(), kNewRows);
        ClearFileFaults();
        CloseLogFile(log);
      });
      bool isNew = false;
      ExpectOldOrNewAfterReopen(&isNew);
      if (HasFailure()) return;
      CloseLogFile(log_);
      log_ = nullptr;
      if (!killed) {
        EXPECT_TRUE(isNew);
        break;
      }
      ++(isNew ? whole : old);
      ASSERT_LT(skip, 100000);
    }
  }
  EXPECT_GT(old, 0);
  EXPECT_GT(whole, 0);
}

// What the open does with a journal it finds: it cuts only a log that is the journal's file
// and no shorter or longer than the append could have left it.
TEST_F(WholeAppendTest, AnOpenCutsOnlyWhatTheJournalFits) {
  const std::string old = OldLog();
  const std::string half = NewLog().substr(0, old.size() + 2 * kRecordBytes + 77);
  const uint64_t cut = old.size();
  const uint64_t end = NewLog().size();
  enum Damage { NONE, FLIPPED, SHORT, LONG, EMPTY, TEXT };
  const struct {
    const char* name;
    std::string log;
    uint64_t inodeShift;
    uint64_t cutSize;
    uint64_t endSize;
    Damage damage;
    std::string after;
    std::vector<int32_t> messages;
  } cases[] = {
      {"half an append", half, 0, cut, end, NONE, old, {20}},
      {"killed before the first byte", old, 0, cut, end, NONE, old, {}},
      {"another file under the name", half, 1, cut, end, NONE, half, {13}},
      {"shorter than the cut", old.substr(0, old.size() - kRecordBytes), 0, cut, end, NONE,
       old.substr(0, old.size() - kRecordBytes), {}},
      {"longer than the append", NewLog() + HamlogLine("JA9LATE"), 0, cut, end, NONE, NewLog() + HamlogLine("JA9LATE"), {}},
      {"a flipped byte", half, 0, cut, end, FLIPPED, half, {13}},
      {"cut short", half, 0, cut, end, SHORT, half, {13}},
      {"a byte more", half, 0, cut, end, LONG, half, {13}},
      {"empty", half, 0, cut, end, EMPTY, half, {13}},
      {"not a journal", half, 0, cut, end, TEXT, half, {13}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(logPath_, c.log);
    AppendJournal journal;
    {
      UniqueFile file(FileOpen(Utf16(logPath_), ACCESS_READ, SHARE_READ_WRITE, FileDisposition::OpenExisting));
      ASSERT_NE(file, nullptr);
      journal.log = IdentityOf(file.get());
    }
    journal.log.inode += c.inodeShift;
    journal.cutSize = c.cutSize;
    journal.sizeAtStart = c.cutSize;
    journal.endSize = c.endSize;
    ASSERT_EQ(WriteAppendJournal(Utf16(JournalPath()), journal), 0);
    std::string bytes = ReadBytes(JournalPath());
    ASSERT_EQ(bytes.size(), kAppendJournalBytes);
    switch (c.damage) {
      case NONE: break;
      case FLIPPED: bytes[30] ^= 1; break;
      case SHORT: bytes.pop_back(); break;
      case LONG: bytes += '\0'; break;
      case EMPTY: bytes.clear(); break;
      case TEXT: bytes = "ZELBAPND but written by hand\n"; break;
    }
    WriteBytes(JournalPath(), bytes);
    ClearRecordedMessageBoxes();
    log_ = OpenLogFile(Utf16(logPath_));
    ASSERT_NE(log_, nullptr);
    EXPECT_EQ(ReadBytes(logPath_), c.after);
    EXPECT_FALSE(PathExists(Utf16(JournalPath())));
    EXPECT_EQ(MessageCodes(), c.messages);
    CloseLogFile(log_);
    log_ = nullptr;
  }
}

// A handle that cannot write leaves the journal and the log for the next open that can.
TEST_F(WholeAppendTest, AReadOnlyHandleLeavesTheJournal) {
  const std::string half = NewLog().substr(0, OldLog().size() + kRecordBytes);
  WriteBytes(logPath_, half);
  UniqueFile file(FileOpen(Utf16(logPath_), ACCESS_READ, SHARE_READ_WRITE, FileDisposition::OpenExisting));
  ASSERT_NE(file, nullptr);
  const AppendJournal journal{IdentityOf(file.get()), OldLog().size(), OldLog().size(), NewLog().size()};
  ASSERT_EQ(WriteAppendJournal(Utf16(JournalPath()), journal), 0);
  EXPECT_EQ(UndoInterruptedAppend(file.get(), Utf16(logPath_)), 0);
  file.reset();
  EXPECT_EQ(ReadBytes(logPath_), half);
  EXPECT_TRUE(PathExists(Utf16(JournalPath())));
  log_ = OpenLogFile(Utf16(logPath_));
  ASSERT_NE(log_, nullptr);
  EXPECT_EQ(ReadBytes(logPath_), OldLog());
  EXPECT_FALSE(PathExists(Utf16(JournalPath())));
}

}  // namespace
}  // namespace zelb::test
