// Entry dialogs in a hostile setting: the log changed, replaced or cut short by another program
// while a dialog is open, a disk that takes part of a line or will not sync, and rows whose
// bytes are not clean text. Whatever happens, no QSO already in the log is written over, a
// QSO the dialog keeps is not half in the log, and the index says what the log says, in this
// run and at the next start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>

#include "platform/files.h"
#include "shell/call_history.h"
#include "shell/entry_fixture.h"
#include "shell/list_actions.h"

namespace zelb::test {
namespace {

constexpr uint32_t kIndexFlags = kPlainFlags | WF_USE_INDEX;

const std::vector<std::string> kLog = {
    Qso("JA1AAA", "040101"), Qso("JA1BBB", "040102"), Qso("JA1CCC", "040103"), Qso("JA1DDD", "040104"),
};

std::string Lines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line;
  return bytes;
}

void AppendBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << bytes;
}

// Writes the file in place (same inode), as an editor that saves over its file does.
void OverwriteInPlace(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A fresh copy moved over the file, as a new export from the desktop would be.
void ReplaceByCopy(const std::string& path, const std::string& bytes) {
  WriteBytes(path + ".new", bytes);
  ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
}

class EntryAttackTest : public EntryTest {
 protected:
  HWND OpenRow(uint32_t listId, int item) {
    SelectItem(listId, item);
    OpenSelectedRecord(MainWindow(), FindLogList(listId));
    Run();
    return GetActiveWindow();
  }

  // Save pressed with the focus in the last field, Yes at the question.
  void SaveNew(HWND dialog) {
    SetFocus(GetDlgItem(dialog, IDC_ENTRY_REMARKS2));
    QueueMessageBoxAnswer(IDYES);
    SendEntryCommand(dialog, ECMD_SAVE);
    Run();
  }
  void SaveRow(HWND dialog) {
    QueueMessageBoxAnswer(IDYES);
    SendEntryCommand(dialog, ECMD_SAVE);
    Run();
  }

  // The program ended as a user ends it and started again on the same files.
  void Restart() {
    EndProgram();
    ClearRecordedMessageBoxes();
    ResetSettingsForTests();
    ASSERT_EQ(StartProgram(), -1);
    Run();
  }

  // What the log's own index gives for each call against a scan of the log: every live row
  // under its call, no deleted row, nothing else; `gone` are calls the log may no longer hold.
  static void ExpectIndexAgreesWithLog(LogFile* log, const std::vector<std::string>& gone = {}) {
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(HasIndex(log));
    std::map<std::string, std::vector<int32_t>> scanned;
    for (const std::string& call : gone) scanned[call];
    for (uint32_t row = 0; row < log->recordCount; ++row) {
      QsoRecord record;
      ASSERT_EQ(GetRecord(log, row, &record), 0) << row;
      char call[8] = {};
      IndexKey key;
      MakeRecordKey(&record, &key, call);
      std::vector<int32_t>& rows = scanned[call];
      if (record.bytes[kMarkOffset] != MARK_DELETED) rows.push_back(static_cast<int32_t>(row));
    }
    for (const auto& [call, rows] : scanned) {
      std::vector<int32_t> indexed = IndexRows(log, call.c_str());
      std::sort(indexed.begin(), indexed.end());
      EXPECT_EQ(indexed, rows) << call;
    }
  }

  // Every cell of a list item as a paint would ask for it.
  static std::string ItemText(uint32_t listId, int item) {
    std::string text;
    for (int column = 0; column < ColumnCount(listId); ++column) text += Cell(listId, item, column) + "|";
    return text;
  }
};

// Another program appends a QSO to the log, or cuts the log short, while a new-entry dialog is
// open. The save that finds it out is not made (message 17), the retry is; the index must then
// give every row the log holds and no row it lost, in this run and after a restart (the flush
// of our save must not stamp an index that never saw the other program's change).
TEST_F(EntryAttackTest, AnIndexNeverTakesOverALogAnotherProgramChanged) {
  struct Case {
    const char* what;
    void (*change)(const std::string& path);
    size_t linesAfterSave;
  };
  const Case cases[] = {
      {"JA9EXT appended", [](const std::string& path) { AppendBytes(path, Qso("JA9EXT")); }, 6},
      {"cut to two rows", [](const std::string& path) { OverwriteInPlace(path, Lines({kLog[0], kLog[1]})); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartWithLines(kLog, kIndexFlags);
    HWND dialog = OpenSlot(1);
    c.change(logPath_);
    SetEntryField(dialog, 1, u"JA5NEW");
    SaveNew(dialog);
    ASSERT_EQ(MessageCodes().back(), 17);
    ASSERT_EQ(Field(dialog, 1), "JA5NEW");
    SaveNew(dialog);
    ASSERT_EQ(ReadBytes(logPath_).size(), c.linesAfterSave * 202);
    ExpectIndexAgreesWithLog(GetSettings().BaseLog, {"JA1CCC", "JA1DDD"});
    Restart();
    ExpectIndexAgreesWithLog(GetSettings().BaseLog, {"JA1CCC", "JA1DDD"});
    EndRun();
  }
}

// A row dialog shows JA1CCC of row 2 when the log changes under it. However often Save is
// pressed, the QSO that now stands at row 2 (or any other QSO of the changed log) must not be
// written over with JA1CCC's data.
TEST_F(EntryAttackTest, ARowDialogNeverWritesOverAQsoThatTookItsRow) {
  struct Case {
    const char* what;
    void (*change)(const std::string& path);
  };
  const Case cases[] = {
      {"a fresh copy moved over the log, JA9XXX at row 2",
       [](const std::string& path) { ReplaceByCopy(path, Lines({kLog[0], kLog[1], Qso("JA9XXX"), kLog[3]})); }},
      {"row 0 removed by another program",
       [](const std::string& path) { OverwriteInPlace(path, Lines({kLog[1], kLog[2], kLog[3]})); }},
      {"row 2 changed in place by another program",
       [](const std::string& path) { OverwriteInPlace(path, Lines({kLog[0], kLog[1], Qso("JA9XXX"), kLog[3]})); }},
  };
  for (bool indexed : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (indexed ? ", indexed" : ", no index"));
      StartWithLines(kLog, indexed ? kIndexFlags : kPlainFlags);
      HWND dialog = OpenRow(LIST_BASE, 2);
      ASSERT_EQ(Field(dialog, 1), "JA1CCC");
      SetEntryField(dialog, 12, u"Edited");
      c.change(logPath_);
      const std::string changed = ReadBytes(logPath_);
      for (int attempt = 0; attempt < 2 && IsWindow(dialog); ++attempt) SaveRow(dialog);
      const std::string after = ReadBytes(logPath_);
      for (size_t at = 0; at + 202 <= changed.size(); at += 202) {
        const std::string line = changed.substr(at, 200);
        EXPECT_NE(after.find(line), std::string::npos) << "lost: " << line.substr(0, 7);
      }
      if (IsWindow(dialog)) {
        EXPECT_EQ(Field(dialog, 12), "Edited");
      }
      EndRun();
    }
  }
}

// The row was written but could not be synced: the dialog stays open (Save may be pressed
// again, or the dialog closed), and either way the index must follow what the log holds.
TEST_F(EntryAttackTest, AWriteBackThatCouldNotBeSyncedLeavesTheIndexWithTheLog) {
  struct Case {
    const char* what;
    bool deleteFirst;
    const char16_t* call;  // the CALL typed over JA1CCC; null keeps it
    bool retry;            // Save once more once the disk works, else Esc
  };
  const Case cases[] = {
      {"call changed, saved again", false, u"JA1ZZZ", true},
      {"call changed, closed", false, u"JA1ZZZ", false},
      {"deleted row brought back, saved again", true, nullptr, true},
      {"deleted row brought back, closed", true, nullptr, false},
      {"deleted row changed, saved again", true, u"JA1ZZZ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartWithLines(kLog, kIndexFlags);
    if (c.deleteFirst) {
      SelectItem(LIST_BASE, 2);
      QueueMessageBoxAnswer(IDYES);
      DeleteInShownList();
      ASSERT_EQ(ReadBytes(logPath_)[2 * 202 + 200], 'D');
    }
    HWND dialog = OpenRow(LIST_BASE, 2);
    if (c.call != nullptr) SetEntryField(dialog, 1, c.call);
    InjectFileFault({.op = FileOp::Flush, .error = ERROR_WRITE_FAULT, .count = -1, .pathPart = u"BACKUP.TXT"});
    SaveRow(dialog);
    ClearFileFaults();
    ASSERT_TRUE(IsWindow(dialog));
    EXPECT_EQ(MessageCodes().back(), 5);
    if (c.retry) {
      SaveRow(dialog);
    } else {
      SendEntryCommand(dialog, ECMD_CLOSE);
      Run();
    }
    ExpectIndexAgreesWithLog(GetSettings().BaseLog);
    // A later save flushes the index, with the log's stamp as it is now.
    HWND entry = OpenSlot(1);
    SetEntryField(entry, 1, u"JA5NEW");
    SaveNew(entry);
    Restart();
    ExpectIndexAgreesWithLog(GetSettings().BaseLog);
    EndRun();
  }
}

// A full card takes the first bytes of the new line and refuses the rest. The QSO stays in
// the dialog; the bytes that did reach the log are taken back, so that the log is whole lines
// as before and the next start has nothing to report.
TEST_F(EntryAttackTest, HalfALineWrittenToAFullCardIsTakenBack) {
  StartWithLines(kLog, kIndexFlags);
  const std::string before = ReadBytes(logPath_);
  HWND dialog = OpenSlot(1);
  SetEntryField(dialog, 1, u"JA5NEW");
  InjectFileFault({.op = FileOp::Write,
                   .error = ERROR_DISK_FULL,
                   .count = -1,
                   .pathPart = u"BACKUP.TXT",
                   .limit = static_cast<int64_t>(before.size() + 100)});
  SaveNew(dialog);
  ClearFileFaults();
  EXPECT_EQ(Field(dialog, 1), "JA5NEW");
  EXPECT_EQ(ReadBytes(logPath_), before);
  SendEntryCommand(dialog, ECMD_CLEAR_ALL);
  Restart();
  EXPECT_EQ(MessageCodes(), std::vector<int>{});
}

// A row dialog opened from the history of JA1AAA is saved after the history was filled again
// for JA1BBB: the JA1BBB history must not show the saved JA1AAA QSO in place of one of its rows.
TEST_F(EntryAttackTest, AWriteBackFromAnEarlierHistoryLeavesTheNewHistoryAlone) {
  StartWithLines({Qso("JA1AAA"), Qso("JA1BBB", "040102"), Qso("JA1BBB", "040103")}, kIndexFlags);
  ASSERT_EQ(SearchCallHistory(nullptr, HISTORY_EXACT, "JA1AAA"), 0);
  HWND dialog = OpenRow(LIST_HISTORY, 0);
  ASSERT_EQ(SearchCallHistory(nullptr, HISTORY_EXACT, "JA1BBB"), 0);
  SetEntryField(dialog, 12, u"Edited");
  SaveRow(dialog);
  ASSERT_FALSE(IsWindow(dialog));
  ASSERT_EQ(ItemCount(LIST_HISTORY), 2);
  for (int item = 0; item < 2; ++item) {
    EXPECT_NE(ItemText(LIST_HISTORY, item).find("|JA1BBB|"), std::string::npos) << ItemText(LIST_HISTORY, item);
  }
}

// A row written back through the history list is shown as written in the base list too, also
// when the base list had that row's cells at hand from an earlier paint.
TEST_F(EntryAttackTest, ARowWrittenBackThroughTheHistoryShowsAsWrittenInTheBaseList) {
  StartWithLines(kLog, kIndexFlags);
  ASSERT_NE(ItemText(LIST_BASE, 1).find("|JA1BBB|"), std::string::npos);
  ASSERT_EQ(SearchCallHistory(nullptr, HISTORY_EXACT, "JA1BBB"), 0);
  HWND dialog = OpenRow(LIST_HISTORY, 0);
  SetEntryField(dialog, 12, u"Edited");
  SaveRow(dialog);
  ASSERT_EQ(ReadBytes(logPath_).substr(202 + FIELD_NAME.offset, 6), "Edited");
  ShowLogListById(LIST_BASE);
  Run();
  EXPECT_NE(ItemText(LIST_BASE, 1).find("|Edited|"), std::string::npos) << ItemText(LIST_BASE, 1);
}

// A row whose bytes are not clean Shift-JIS text (written by an older program or damaged) is
// opened and Save (Enter) pressed without a change: nothing was edited, so nothing is written
// and no question asked; the row keeps its bytes and its plain mark.
TEST_F(EntryAttackTest, SavingAnUntouchedRowWithOddBytesWritesNothing) {
  struct Case {
    const char* what;
    std::string name;  // the NAME field's bytes
  };
  const Case cases[] = {
      {"a lead byte cut off at the field's end", "ABCDEFGHIJK\x82"},
      {"a NUL inside the field", std::string("AB\0CD", 5)},
      {"a lead byte before a byte that is no trail byte", "\x81 Z"},
      {"a pair that names no character", "\x85\x40Z"},
  };
  for (bool confirm : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (confirm ? ", asking" : ", not asking"));
      std::string line = Qso("JA1AAA");
      line.replace(FIELD_NAME.offset, c.name.size(), c.name);
      StartWithLines({line, kLog[1]}, confirm ? kIndexFlags : kIndexFlags & ~WF_CONFIRM_UPDATE);
      const std::string before = ReadBytes(logPath_);
      HWND dialog = OpenRow(LIST_BASE, 0);
      SaveRow(dialog);
      EXPECT_FALSE(IsWindow(dialog));
      EXPECT_EQ(RecordedMessageBoxes().size(), 0u);
      EXPECT_EQ(ReadBytes(logPath_), before);
      EndRun();
    }
  }
}

}  // namespace
}  // namespace zelb::test
