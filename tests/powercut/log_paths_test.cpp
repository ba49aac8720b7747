// The log's writing paths cut at every step, driven as the program drives them: after the cut
// the log opens as the old or the new file, a QSO the program called saved is there, and the
// index opened at start is right.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "interchange/adif_import.h"
#include "powercut/power_cut_fixture.h"
#include "storage/callsign_index.h"
#include "storage/log_compaction.h"
#include "storage/rewrite_journal.h"

namespace zelb::test {
namespace {

QsoRecord CallRecord(const std::string& call, int32_t row, char mark) {
  QsoRecord record = RecordFromLine(HamlogLine(call, mark));
  record.row = row;
  return record;
}

class LogPathTest : public PowerCutTest {
 protected:
  // A small base log: a call worked twice, a deleted row, an updated one.
  static std::string BaseLog() {
    return HamlogLine("JA1AAA") + HamlogLine("JA1BBB", MARK_ADDED) + HamlogLine("JA1AAA") +
           HamlogLine("JA2CCC", MARK_DELETED) + HamlogLine("JA3DDD", MARK_UPDATED) + HamlogLine("JH1EEE");
  }
  // Only the log (and its index, when `indexed`) in the folder.
  void Prepare(bool indexed) {
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) std::filesystem::remove(entry.path());
    WriteBytes(logPath_, BaseLog());
    if (!indexed) return;
    LogFile* log = OpenLogFile(Utf16(logPath_));
    ASSERT_NE(log, nullptr);
    ASSERT_EQ(OpenIndex(log, INDEX_CREATE), 0);
    CloseLogFile(log);
  }
  // The log opened with its index, as at start.
  LogFile* Open() {
    LogFile* log = OpenLogFile(Utf16(logPath_));
    if (log != nullptr) (void)OpenIndex(log, INDEX_OPEN);
    return log;
  }
  static bool Index(LogFile* log, const QsoRecord& record) {
    return !HasIndex(log) || (InsertCallSign(log, &record) == 0 && FlushIndex(log) == 0);
  }
  void CutIndexedPath(const std::string& name, const std::function<void(LogFile*)>& work) {
    CutEverywhere(
        name, [this] { Prepare(true); },
        [this, &work] {
          LogFile* log = Open();
          ASSERT_NE(log, nullptr);
          work(log);
          CloseLogFile(log);
        },
        [this] { return ExpectOldOrNewIndexed(); });
  }
};

// A new QSO as the entry dialog saves it: appended, synced (taken back when the sync fails),
// then indexed.
TEST_F(LogPathTest, SavingANewQso) {
  CutIndexedPath("new QSO save", [this](LogFile* log) {
    QsoRecord record = CallRecord("JR1NEW", static_cast<int32_t>(log->recordCount), MARK_ADDED);
    if (AppendRecord(log, &record) != 0) return;
    record.row = static_cast<int32_t>(log->recordCount - 1);
    if (SyncLogData(log) != 0) {
      (void)TakeBackAppend(log, static_cast<uint32_t>(record.row));
      return;
    }
    promised_ = true;
    (void)Index(log, record);
  });
}

// A changed row written back: rewritten, its call moved in the index, then synced.
TEST_F(LogPathTest, WritingBackAChangedRow) {
  CutIndexedPath("write-back", [this](LogFile* log) {
    QsoRecord old;
    ASSERT_EQ(GetRecord(log, 1, &old), 0);
    QsoRecord changed = CallRecord("JA1CHG", 1, MARK_UPDATED);
    if (BeginRowRewrite(log, 1) != 0 || RewriteRecord(log, &changed) != 0) return;
    const bool indexed = !HasIndex(log) || (RemoveCallSign(log, &old) == 0 && Index(log, changed));
    promised_ = SyncLogData(log) == 0 && EndRowRewrite(log) == 0 && indexed;
  });
}

// A delete in a log with an index: the row marked and synced, then its call leaves the index.
TEST_F(LogPathTest, MarkingARowDeleted) {
  CutIndexedPath("delete (mark)", [this](LogFile* log) {
    QsoRecord record;
    ASSERT_EQ(GetRecord(log, 2, &record), 0);
    if (MarkRecord(log, 2, MARK_DELETED) != 0 || SyncLogData(log) != 0) return;
    promised_ = true;
    if (HasIndex(log) && RemoveCallSign(log, &record) == 0) (void)FlushIndex(log);
  });
}

// A deleted row brought back: marked, indexed, then synced.
TEST_F(LogPathTest, RestoringADeletedRow) {
  CutIndexedPath("restore", [this](LogFile* log) {
    QsoRecord record;
    ASSERT_EQ(GetRecord(log, 3, &record), 0);
    if (MarkRecord(log, 3, MARK_UPDATED) != 0) return;
    const bool indexed = Index(log, record);
    promised_ = SyncLogData(log) == 0 && indexed;
  });
}

// A log without an index deletes for good: the rest is written to a new file that takes the
// log's name. The next open clears what a cut run left beside the log.
TEST_F(LogPathTest, DeletingARowForGood) {
  CutEverywhere(
      "delete (physical)", [this] { Prepare(false); },
      [this] {
        LogFile* log = OpenLogFile(Utf16(logPath_));
        ASSERT_NE(log, nullptr);
        promised_ = DeleteRecord(log, 2) == 0;
        CloseLogFile(log);
      },
      [this] {
        const std::string left = ExpectLogOneOf(logPath_, {oldLog_, newLog_}, {"old log", "new log"});
        EXPECT_FALSE(PathExists(ShiftFilePath(Utf16(logPath_))));
        return left;
      });
}

// The reorganisation: the deleted rows dropped, the marks cleared, the index derived and moved
// over the old one.
TEST_F(LogPathTest, CompactingTheLog) {
  for (bool forced : {false, true}) {
    CutIndexedPath(forced ? "reorganisation (forced)" : "reorganisation", [this, forced](LogFile* log) {
      CompactionOutcome outcome;
      promised_ = CompactLog(log, forced, &outcome) == 0;
    });
  }
}

// The index built: from nothing, and over an index that no longer fits the log.
TEST_F(LogPathTest, BuildingTheIndex) {
  for (bool over : {false, true}) {
    CutEverywhere(
        over ? "index rebuild" : "index build",
        [this, over] {
          Prepare(over);
          if (over) WriteBytes(logPath_, BaseLog() + HamlogLine("JA9NEW"));
        },
        [this, over] {
          LogFile* log = OpenLogFile(Utf16(logPath_));
          ASSERT_NE(log, nullptr);
          (void)OpenIndex(log, over ? INDEX_OPEN : INDEX_CREATE);
          CloseLogFile(log);
        },
        [this] { return ExpectOldOrNewIndexed(); });
  }
}

// A build cut off after its first page: the page went with its header, so the next open
// takes the file for ours and builds it again rather than leaving the index off for good.
TEST_F(LogPathTest, ABuildCutAfterItsFirstPageIsBuiltAgainAtTheNextOpen) {
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    Prepare(true);
    WriteBytes(logPath_, BaseLog() + HamlogLine("JA9NEW"));
    oldLog_ = newLog_ = ReadBytes(logPath_);
    // The open finds the stamp changed and builds: the file emptied, then its first page.
    StartPowerCutRun(PowerCutPlan{Utf16(dir_.path()), 3, PowerCutTear::LastWrite, seed});
    LogFile* log = OpenLogFile(Utf16(logPath_));
    ASSERT_NE(log, nullptr);
    (void)OpenIndex(log, INDEX_OPEN);
    CloseLogFile(log);
    ApplyPowerCut();
    ClearRecordedMessageBoxes();
    EXPECT_EQ(ExpectOldOrNewIndexed(), "new log, index rebuilt");
  }
}

// An ADIF file's QSOs appended in one write, indexed, synced once.
TEST_F(LogPathTest, ImportingAnAdifFile) {
  const std::string adif = dir_.File("import.adi");
  const std::string text =
      "<ADIF_VER:5>3.1.4 <EOH>\n"
      "<CALL:6>JA7ADF <QSO_DATE:8>20240301 <TIME_ON:4>0100 <BAND:3>40m <MODE:2>CW <EOR>\n"
      "<CALL:6>JA1AAA <QSO_DATE:8>20240302 <TIME_ON:4>0200 <BAND:3>20m <MODE:3>SSB <EOR>\n"
      "<CALL:5>K1ABC <QSO_DATE:8>20240303 <TIME_ON:4>0300 <BAND:3>15m <MODE:3>FT8 <EOR>\n";
  CutEverywhere(
      "ADIF import",
      [&] {
        Prepare(true);
        WriteBytes(adif, text);
      },
      [&] {
        LogFile* log = Open();
        ASSERT_NE(log, nullptr);
        AdifImportSummary summary;
        promised_ = ImportAdifFile(Utf16(adif), log, AdifImportOptions{.intoBaseLog = true}, &summary) == 0 &&
                    summary.added == 3;
        CloseLogFile(log);
      },
      [this] { return ExpectOldOrNewIndexed(); });
}

}  // namespace
}  // namespace zelb::test
