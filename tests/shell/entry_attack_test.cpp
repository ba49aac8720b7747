// Entry dialogs in a hostile setting: the log changed, replaced or cut short by another program
// while a dialog is open, a disk that takes part of a line or will not sync, and rows whose
// bytes are not clean text. Whatever happens, no QSO already in the log is written over, a
// QSO the dialog keeps is not half in the log, and the index says what the log says, in this
// run and at the next start.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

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

// The log is moved away while a new-entry dialog is open (a card taken out, a file manager)
// and then comes back. While it is away a save says the file is missing and keeps the QSO;
// once it is back the QSO is saved, and no message ever says that a line of it is broken.
TEST_F(EntryAttackTest, ALogThatWasAwayAndCameBackTakesTheKeptQso) {
  StartWithLines(kLog, kIndexFlags);
  HWND dialog = OpenSlot(1);
  SetEntryField(dialog, 1, u"JA5NEW");
  ASSERT_EQ(std::rename(logPath_.c_str(), (logPath_ + ".away").c_str()), 0);
  SaveNew(dialog);
  ASSERT_EQ(MessageCodes().back(), 2);
  ASSERT_EQ(Field(dialog, 1), "JA5NEW");
  ASSERT_EQ(std::rename((logPath_ + ".away").c_str(), logPath_.c_str()), 0);
  ClearRecordedMessageBoxes();
  for (int attempt = 0; attempt < 2 && Field(dialog, 1) == "JA5NEW"; ++attempt) SaveNew(dialog);
  EXPECT_EQ(Field(dialog, 1), "");
  EXPECT_EQ(ReadBytes(logPath_).size(), 5u * 202);
  for (int code : MessageCodes()) EXPECT_NE(code, 16);
}

// Save in a new-entry dialog where nothing was typed (only the date, the time and the default
// values stand in it) stores no QSO without a call sign: not when Save is pressed in the empty
// dialog, and not when the save key, pressed twice, reaches the dialog just cleared by the
// first press.
TEST_F(EntryAttackTest, ANewEntryDialogWithNothingTypedSavesNoQso) {
  struct Case {
    const char* what;
    const char* typed;
    int pressesOfAltS;
  };
  const Case cases[] = {
      {"Save in the untouched dialog", "", 1},
      {"Alt+S twice after a call was typed", "JA5NEW", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartWithLines(kLog, kIndexFlags);
    OpenSlot(1);
    Type(c.typed);
    for (int press = 0; press < c.pressesOfAltS; ++press) {
      QueueMessageBoxAnswer(IDYES);
      PressKey("Alt+S");
    }
    Run();
    const std::string log = ReadBytes(logPath_);
    EXPECT_EQ(log.size(), (kLog.size() + (*c.typed != '\0' ? 1 : 0)) * 202);
    for (size_t at = 0; at + 202 <= log.size(); at += 202) EXPECT_NE(log.substr(at, 7), "       ") << at / 202;
    EndRun();
  }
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

// A row whose bytes are not clean Shift-JIS text (written by an older program or damaged), or
// that holds a character in the code the code page does not write, is opened and Save (Enter)
// pressed without a change: nothing was edited, so nothing is written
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
      {"a kanji in the second of its two codes (row ED)", "\xED\x40"},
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

// ---- A kill at any moment ---------------------------------------------------------------------

// What the killed program said it had done, one line per step: "B <op> <call> [name]" before a
// step, "E" once it was done. Ops: S a new QSO saved, N a row's NAME written back, D a row
// deleted, R a deleted row brought back.
struct Step {
  char op = 0;
  std::string call;
  std::string name;
  bool done = false;
};

std::vector<Step> ParseSteps(const std::string& said) {
  std::vector<Step> steps;
  std::istringstream in(said);
  std::string word;
  while (in >> word) {
    if (word == "E") {
      if (!steps.empty()) steps.back().done = true;
    } else if (word == "B") {
      Step step;
      std::string op;
      in >> op >> step.call;
      step.op = op[0];
      if (step.op == 'N') in >> step.name;
      steps.push_back(step);
    }
  }
  return steps;
}

std::string BaseCall(int row) {
  static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string call = "JA";
  for (int div : {36 * 36 * 36, 36 * 36, 36, 1}) call += kDigits[(row / div) % 36];
  return call;
}

std::string TrimmedField(const std::string& line, FieldSpan field) {
  std::string text = line.substr(field.offset, field.width);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

class KillTest : public EntryAttackTest {
 protected:
  static constexpr int kBaseRows = 3000;

  void Say(const std::string& text) {
    const std::string line = text + "\n";
    (void)!write(pipe_, line.data(), line.size());
  }

  // A live base row at random (or a deleted one for R), with its call; -1 when none was met.
  int PickRow(std::mt19937& random, bool deleted, std::string* call) {
    LogFile* log = GetSettings().BaseLog;
    for (int tries = 0; tries < 50 && log->recordCount > 0; ++tries) {
      const auto row = static_cast<uint32_t>(random() % log->recordCount);
      QsoRecord record;
      if (GetRecord(log, row, &record) != 0) return -1;
      *call = TrimmedField(std::string(record.bytes, 200), FIELD_CALL);
      if (call->rfind("JA", 0) == 0 && (record.bytes[kMarkOffset] == MARK_DELETED) == deleted) {
        return static_cast<int>(row);
      }
    }
    return -1;
  }

  // The program as a user drives it, step after step until it is killed.
  [[noreturn]] void Work(int round, bool indexed) {
    if (StartProgram() != -1) _exit(3);
    Run();
    std::mt19937 random(static_cast<uint32_t>(round));
    for (int i = 0;; ++i) {
      const int op = static_cast<int>(random() % (indexed ? 4 : 3));
      std::string call;
      if (op == 0) {
        call = std::string("7") + static_cast<char>('A' + round % 26) + static_cast<char>('A' + round / 26 % 26) +
               std::to_string(100 + i % 900);
        HWND dialog = OpenSlot(1);
        SetEntryField(dialog, 1, Utf16(call));
        Say("B S " + call);
        SaveNew(dialog);
        if (Field(dialog, 1).empty()) Say("E");
      } else if (op == 1) {
        const int row = PickRow(random, false, &call);
        if (row < 0) continue;
        const std::string name = "N" + std::to_string(round) + "x" + std::to_string(i);
        HWND dialog = OpenRow(LIST_BASE, row);
        SetEntryField(dialog, 12, Utf16(name));
        Say("B N " + call + " " + name);
        SaveRow(dialog);
        if (!IsWindow(dialog)) Say("E");
      } else if (op == 2) {
        const int row = PickRow(random, false, &call);
        if (row < 0) continue;
        SelectItem(LIST_BASE, row);
        Say("B D " + call);
        QueueMessageBoxAnswer(IDYES);
        DeleteInShownList();
        Run();
        Say("E");
      } else {
        const int row = PickRow(random, true, &call);
        if (row < 0) continue;
        HWND dialog = OpenRow(LIST_BASE, row);
        Say("B R " + call);
        SaveRow(dialog);
        if (!IsWindow(dialog)) Say("E");
      }
    }
  }

  // Runs the program in a child process and kills it after `delayMs`; what it said it did.
  std::string RunAndKill(int round, bool indexed, int delayMs) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      pipe_ = fds[1];
      Work(round, indexed);
    }
    close(fds[1]);
    usleep(static_cast<useconds_t>(delayMs) * 1000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    std::string said;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    return said;
  }

  int pipe_ = -1;
};

// Saves, write-backs, deletes and restores run in a program killed at a random moment, again
// and again on the same files. Each start after a kill finds whole lines (or one cut-off line,
// message 13), every step the program finished as it left it, and an index that agrees with
// the log.
TEST_F(KillTest, AKillAtAnyMomentLosesNothingThatWasSaved) {
  for (bool indexed : {true, false}) {
    SCOPED_TRACE(indexed ? "indexed" : "no index");
    Configure({}, indexed ? kIndexFlags : kPlainFlags);
    std::string bytes;
    for (int row = 0; row < kBaseRows; ++row) bytes += Qso(BaseCall(row));
    WriteBytes(logPath_, bytes);
    std::map<std::string, Step> last;  // the last finished step of each call
    std::mt19937 delays(indexed ? 11 : 12);
    for (int round = 0; round < 12; ++round) {
      SCOPED_TRACE(round);
      const std::vector<Step> steps = ParseSteps(RunAndKill(round, indexed, 20 + static_cast<int>(delays() % 200)));
      // A step cut off by the kill may or may not have reached the log: its call is left
      // unchecked from then on.
      for (const Step& step : steps) {
        if (step.done) last[step.call] = step;
        else last.erase(step.call);
      }
      const std::string log = ReadBytes(logPath_);
      std::map<std::string, std::vector<std::string>> lines;
      for (size_t at = 0; at + 202 <= log.size(); at += 202) {
        const std::string line = log.substr(at, 202);
        ASSERT_EQ(line[201], '\n') << at / 202;
        ASSERT_NE(std::string("\rIUD").find(line[200]), std::string::npos) << at / 202;
        lines[TrimmedField(line, FIELD_CALL)].push_back(line);
      }
      for (const auto& [call, step] : last) {
        const std::vector<std::string>& found = lines[call];
        if (step.op == 'D' && !indexed) {
          EXPECT_TRUE(found.empty()) << call;
          continue;
        }
        ASSERT_EQ(found.size(), 1u) << call << " after " << step.op;
        EXPECT_EQ(found[0][200] == 'D', step.op == 'D') << call << " after " << step.op;
        if (step.op == 'N') {
          EXPECT_EQ(TrimmedField(found[0], FIELD_NAME), step.name) << call;
        }
      }
      ClearRecordedMessageBoxes();
      ASSERT_EQ(StartProgram(), -1);
      Run();
      for (int code : MessageCodes()) EXPECT_EQ(code, log.size() % 202 != 0 ? 13 : -1);
      if (indexed) ExpectIndexAgreesWithLog(GetSettings().BaseLog);
      EndProgram();
      ResetSettingsForTests();
    }
    EndRun();
  }
}

}  // namespace
}  // namespace zelb::test
