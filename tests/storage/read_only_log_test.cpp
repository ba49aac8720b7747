// Logs that may be read but not written: a file without write permission, a folder that takes
// no new files, a medium mounted read-only. Root ignores permission bits, so the tests make
// the refusal with the file seam (an open asking for write access fails as the system would
// fail it); the last test uses a real read-only mount where the sandbox allows one.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "storage/callsign_index.h"
#include "storage/index_file.h"
#include "storage/log_compaction.h"
#include "storage/log_file.h"
#include "storage/log_fixture.h"
#include "storage/row_list.h"

namespace zelb {
namespace {

using test::HamlogFile;
using test::HamlogLine;
using test::ReadBytes;
using test::WriteBytes;

// Every open of files whose path holds `part` that asks to write fails with `error`.
void RefuseWriting(const std::u16string& part, WinError error) {
  InjectFileFault({.op = FileOp::Open, .error = error, .count = -1, .pathPart = part, .access = ACCESS_WRITE});
}

std::vector<std::u16string> Boxes() {
  std::vector<std::u16string> boxes;
  for (const auto& box : RecordedMessageBoxes()) boxes.push_back(box.caption + u"|" + box.text);
  return boxes;
}

class ReadOnlyLogTest : public testing::Test {
 protected:
  LogFile* Open() {
    log_ = OpenLogFile(test::Utf16(path_));
    return log_;
  }
  void TearDown() override { CloseLogFile(log_); }

  test::TempDir dir_;
  std::string path_ = dir_.File("BACKUP.TXT");
  std::string bytes_ = HamlogFile({"JA1ABC", "JH2XYZ", "JA1ABC", "7K1AAA"});
  LogFile* log_ = nullptr;
};

// The log opens at once for reading, says why once, reads and searches, and refuses every
// write naming the file, the file left byte for byte as it was.
TEST_F(ReadOnlyLogTest, OpensForReadingAndRefusesEveryWrite) {
  struct Case {
    const char* name;
    WinError error;
    const char16_t* reason;
  };
  const Case cases[] = {
      {"no write permission", ERROR_ACCESS_DENIED, u"アクセスが拒否されました"},
      {"read-only file system", ERROR_WRITE_PROTECT, u"読み取り専用のファイルシステムです"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(path_, bytes_);
    ClearRecordedMessageBoxes();
    ResetSleepCount();
    RefuseWriting(u"BACKUP.TXT", c.error);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(log_->readOnlyError, c.error);
    EXPECT_EQ(log_->recordCount, 4u);
    EXPECT_EQ(SleepCount(), 0u);  // permissions do not change by waiting
    const std::u16string file = u"「" + test::Utf16(path_) + u"」";
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], u"ZELB0018-W|ファイル" + file + u"は書き込めないため、読み取り専用で開きました（" +
                              c.reason + u"）。\n表示・検索・出力はできますが、QSOの保存・変更・削除はできません。");

    QsoRecord record;
    ASSERT_EQ(GetRecord(log_, 1, &record), 0);
    EXPECT_EQ(test::FieldText(record, FIELD_CALL), "JH2XYZ ");
    ASSERT_EQ(SearchByCall(SEARCH_START | SEARCH_EXACT, "JA1ABC", log_, &record), 0);
    ASSERT_EQ(SearchByCall(SEARCH_CONTINUE | SEARCH_EXACT, "JA1ABC", log_, &record), 0);
    EXPECT_EQ(record.row, 2);

    ClearRecordedMessageBoxes();
    QsoRecord added = test::RecordFromLine(HamlogLine("JR3NEW"));
    QsoRecord changed = test::RecordFromLine(HamlogLine("JH2XYZ", 'U'));
    changed.row = 1;
    CompactionOutcome outcome;
    const int results[] = {AppendRecord(log_, &added), AppendRecords(log_, &added, 1),
                           RewriteRecord(log_, &changed), MarkRecord(log_, 0, MARK_DELETED),
                           MarkRecord(log_, 1, MARK_UPDATED), DeleteRecord(log_, 0),
                           CompactLog(log_, true, &outcome)};
    for (int result : results) EXPECT_EQ(result, -1);
    const std::u16string refusal = u"ZELB0019-E|ファイル" + file + u"は読み取り専用で開いているため、書き込みません（" +
                                   c.reason + u"）。";
    EXPECT_EQ(Boxes(), std::vector<std::u16string>(std::size(results), refusal));
    EXPECT_EQ(ReadBytes(path_), bytes_);
    EXPECT_EQ(log_->recordCount, 4u);
    EXPECT_FALSE(outcome.written);

    CloseLogFile(log_);
    log_ = nullptr;
    ClearFileFaults();
  }
}

// A card that refuses reading as well is a card not ready yet: waited for, then opened for
// writing as ever.
TEST_F(ReadOnlyLogTest, ACardRefusingEveryAccessIsWaitedForAndWritable) {
  WriteBytes(path_, bytes_);
  InjectFileFault({.op = FileOp::Open, .error = ERROR_ACCESS_DENIED, .count = 4});
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(log_->readOnlyError, ERROR_SUCCESS);
  EXPECT_EQ(SleepCount(), 2u);  // read-write, read-only, read-write, read-only, then read-write
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  QsoRecord added = test::RecordFromLine(HamlogLine("JR3NEW"));
  EXPECT_EQ(AppendRecord(log_, &added), 0);
}

// Another program may not write a log we show read-only, and we may still read one that
// another program reads.
TEST_F(ReadOnlyLogTest, KeepsItsShareLocks) {
  WriteBytes(path_, bytes_);
  RefuseWriting(u"BACKUP.TXT", ERROR_ACCESS_DENIED);
  ASSERT_NE(Open(), nullptr);
  const std::u16string path = test::Utf16(path_);
  EXPECT_TRUE(test::InOtherProcess([&] {
    ClearFileFaults();
    PlatformFile* writer = FileOpen(path, ACCESS_READ_WRITE, SHARE_READ, FileDisposition::OpenExisting);
    const bool refused = writer == nullptr && GetLastError() == ERROR_SHARING_VIOLATION;
    FileClose(writer);
    PlatformFile* reader = FileOpen(path, ACCESS_READ, SHARE_READ, FileDisposition::OpenExisting);
    const bool read = reader != nullptr;
    FileClose(reader);
    return refused && read;
  }));
}

uint32_t RowsOf(LogFile* log, const char* call) {
  RowList* rows = FindCallSign(log, call);
  const uint32_t count = RowListCount(rows);
  FreeRowList(rows);
  return count;
}

// The index of a read-only log: built where the folder takes it, used where one that matches
// the log can be read, and otherwise done without, the searches scanning the log, said once.
TEST_F(ReadOnlyLogTest, IndexesWhereItCanAndScansWhereItCannot) {
  const std::u16string index = u"「" + test::Utf16(dir_.File("BACKUP.ZBI")) + u"」";
  WriteBytes(path_, bytes_);
  RefuseWriting(u"BACKUP.TXT", ERROR_ACCESS_DENIED);
  ASSERT_NE(Open(), nullptr);
  ClearRecordedMessageBoxes();

  // The folder takes files: the index is built beside the log and serves.
  ASSERT_EQ(OpenIndex(log_, INDEX_OPEN), 0);
  EXPECT_EQ(RowsOf(log_, "JA1ABC"), 2u);
  CloseIndex(log_);

  // The folder takes nothing now: the matching index is read as it is.
  RefuseWriting(u"BACKUP.ZBI", ERROR_WRITE_PROTECT);
  const std::string built = ReadBytes(dir_.File("BACKUP.ZBI"));
  ASSERT_EQ(OpenIndex(log_, INDEX_OPEN), 0);
  EXPECT_TRUE(HasIndex(log_));
  EXPECT_EQ(RowsOf(log_, "JA1ABC"), 2u);
  CloseIndex(log_);
  EXPECT_EQ(ReadBytes(dir_.File("BACKUP.ZBI")), built);
  EXPECT_TRUE(RecordedMessageBoxes().empty());

  // An index that no longer matches the log cannot be rebuilt: the log is searched by scanning.
  WriteBytes(dir_.File("BACKUP.ZBI"), built.substr(0, 1024));
  const std::u16string scan = u"ZELB0023-W|読み取り専用のログのインデクスファイル" + index +
                              u"を作れないため、インデクスを使わずに検索します（ログと合いません）。";
  EXPECT_EQ(OpenIndex(log_, INDEX_OPEN), -1);
  EXPECT_FALSE(HasIndex(log_));
  EXPECT_EQ(Boxes(), std::vector<std::u16string>{scan});

  // No index file at all, and none can be made: once more a scan, and no second message.
  std::remove(dir_.File("BACKUP.ZBI").c_str());
  EXPECT_EQ(OpenIndex(log_, INDEX_OPEN), -1);
  EXPECT_EQ(OpenIndex(log_, INDEX_CREATE), -1);
  EXPECT_EQ(Boxes().size(), 1u);
  QsoRecord record;
  EXPECT_EQ(SearchByCall(SEARCH_START | SEARCH_EXACT, "7K1AAA", log_, &record), 0);
}

// A medium really mounted read-only (a private mount namespace, where the sandbox grants one):
// the system's own refusal, not the seam's, makes the log read-only.
TEST_F(ReadOnlyLogTest, OpensALogOnAReadOnlyMount) {
  WriteBytes(path_, bytes_);
  const std::string folder = dir_.path();
  const std::u16string path = test::Utf16(path_);
  // 0: passed, 1: failed, 2: no private read-only mount to be had here.
  const auto run = [&]() -> int {
    if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return 2;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
      return 2;
    }
    LogFile* log = OpenLogFile(path);
    QsoRecord record = test::RecordFromLine(HamlogLine("JR3NEW"));
    const bool passed = log != nullptr && log->readOnlyError == ERROR_WRITE_PROTECT &&
                        log->recordCount == 4 && AppendRecord(log, &record) == -1 &&
                        OpenIndex(log, INDEX_OPEN) == -1 && RecordedMessageBoxes().size() == 3;
    CloseLogFile(log);
    return passed ? 0 : 1;
  };
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(run());
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "no private read-only mount in this sandbox";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadBytes(path_), bytes_);
}

}  // namespace
}  // namespace zelb
