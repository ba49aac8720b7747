// An entry dialog from Ctrl+1 to a saved QSO: the call-sign steps and their titles, the Enter
// walk, saving into either log with the data on disk, and a save that fails keeping the QSO.
#include <gtest/gtest.h>

#include <cstdio>

#include "diag/messages.h"
#include "platform/files.h"
#include "shell/entry_fixture.h"

namespace zelb::test {
namespace {

constexpr uint32_t kIndexFlags = kPlainFlags | WF_USE_INDEX;

// JA1XYZ worked three times, two cards; the latest by row is 040301 1230, though not the
// latest by date (the title follows the log's order, as the history does).
const std::vector<std::string> kWorkedThreeTimes = {
    Qso("JA1XYZ", "030101", "0900J", "J R", "Taro", "Tokyo", "100101"),
    Qso("JA2AAA", "030202"),
    Qso("JA1XYZ", "050505", "1111J", "J  "),
    Qso("JA1XYZ", "040301", "1230J", "J R", "Hanako", "Chiba"),
};

class EntryDialogTest : public EntryTest, public testing::WithParamInterface<bool> {
 protected:
  uint32_t Flags(uint32_t extra = 0) const { return (GetParam() ? kIndexFlags : kPlainFlags) | extra; }
};

TEST_P(EntryDialogTest, EnterInCallTellsHowOftenAndWhenTheStationWasWorked) {
  StartWithLines(kWorkedThreeTimes, Flags());
  HWND dialog = OpenSlot(1);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Title(dialog), "L1: ");
  EXPECT_EQ(Field(dialog, 3), "040301");
  EXPECT_EQ(Field(dialog, 4), "0830J");
  EXPECT_EQ(FocusedId(), IDC_ENTRY_CALL);

  Type("JA1XYZ");
  Keys({"Enter"});
  EXPECT_EQ(Title(dialog), "L1: 4 回目のQSOです(2枚) Last: 040301 1230");
  EXPECT_EQ(Field(dialog, 12), "Hanako");  // copied from the latest QSO into the empty fields
  EXPECT_EQ(Field(dialog, 13), "Chiba");
  EXPECT_EQ(FocusedId(), IDC_ENTRY_PCALL);
  EXPECT_EQ(ShownListId(), LIST_HISTORY);
  EXPECT_EQ(ItemCount(LIST_HISTORY), 3);

  // Enter walks on field by field and saves nothing before REMARKS2.
  for (int id : {IDC_ENTRY_DATE, IDC_ENTRY_TIME, IDC_ENTRY_HIS, IDC_ENTRY_MY, IDC_ENTRY_FREQ, IDC_ENTRY_MODE}) {
    Keys({"Enter"});
    EXPECT_EQ(FocusedId(), id);
  }
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  EXPECT_EQ(GetSettings().BaseLog->recordCount, 4u);
}

TEST_P(EntryDialogTest, AFirstQsoSaysSoAndTheFirstClearResetsAllButTheCall) {
  StartWithLines(kWorkedThreeTimes, Flags());
  GetSettings().TmpFlag |= TF_FIRST_CLEAR;
  HWND dialog = OpenSlot(1);
  Keys({"Alt+N"});
  Type("Someone");
  Keys({"Alt+C"});
  Type("JA9NEW");
  Keys({"Enter"});
  EXPECT_EQ(Title(dialog), "L1: ﾌｧｰｽﾄQSOです");
  EXPECT_EQ(Field(dialog, 1), "JA9NEW");
  EXPECT_EQ(Field(dialog, 12), "");
}

TEST_P(EntryDialogTest, ADuplicateInTheAddLogNamesTheEarlierContactAndSkipsTheHistory) {
  StartWithLines(kWorkedThreeTimes, Flags());
  WriteBytes(dir_.File("ADD.TXT"), Qso("JA1XYZ", "041212", "2200U"));
  AddLogCommand(IDM_OPEN_ADD_LOG, dir_.File("ADD.TXT"));
  HWND dialog = OpenSlot(1);
  Type("JA1XYZ");
  Keys({"Enter"});
  EXPECT_EQ(Title(dialog), "L1: 「041212 2200」に交信しています");
  EXPECT_EQ(ItemCount(LIST_HISTORY), 0);
}

// Enter in REMARKS2 saves: with no add log open the file dialog asks for one, the record is
// appended as a plain 202-byte line, the list shows it, and the dialog is ready for the next
// QSO with its defaults back.
TEST_P(EntryDialogTest, EnterInTheLastFieldSavesIntoTheAddLogAskedFor) {
  StartWithLines(kWorkedThreeTimes, Flags() & ~WF_BASE_LOG_UPDATE);
  ASSERT_EQ(PromoteDefaultValue(DEFAULT_FREQ, u"7"), 0);
  ASSERT_EQ(PromoteDefaultValue(DEFAULT_MODE, u"CW"), 0);
  HWND dialog = OpenSlot(1);
  EXPECT_EQ(Field(dialog, 7), "7");
  Type("JA1XYZ");
  Keys({"Enter", "Alt+H"});
  Type("599");
  Keys({"Alt+K"});
  Type("tnx");
  const std::string addPath = dir_.File("NEW.TXT");
  QueueFileDialogAnswer(Utf16(addPath));
  QueueMessageBoxAnswer(IDYES);
  Keys({"Enter"});

  const std::string bytes = ReadBytes(addPath);
  ASSERT_EQ(bytes.size(), 202u);
  EXPECT_EQ(bytes.substr(0, 7), "JA1XYZ ");
  EXPECT_EQ(bytes.substr(FIELD_HIS.offset, 3), "599");
  EXPECT_EQ(bytes.substr(FIELD_DATE.offset, 11), "0403010830J");
  EXPECT_EQ(bytes.substr(FIELD_NAME.offset, 6), "Hanako");
  EXPECT_EQ(bytes.substr(FIELD_REMARKS2.offset, 4), "tnx ");
  EXPECT_EQ(bytes.substr(200), "\r\n");
  EXPECT_EQ(ShownListId(), LIST_ADD);
  EXPECT_EQ(ItemCount(LIST_ADD), 1);
  // Cleared for the next QSO.
  EXPECT_EQ(Field(dialog, 1), "");
  EXPECT_EQ(Field(dialog, 5), "");
  EXPECT_EQ(Field(dialog, 7), "7");
  EXPECT_EQ(Field(dialog, 8), "CW");
  EXPECT_EQ(Title(dialog), "L1: ");
  EXPECT_EQ(FocusedId(), IDC_ENTRY_CALL);
}

TEST_P(EntryDialogTest, WithoutAnAddLogANewQsoGoesIntoTheBaseLogAndItsIndex) {
  StartWithLines(kWorkedThreeTimes, Flags());
  HWND dialog = OpenSlot(1);
  Type("JA5NEW");
  QueueMessageBoxAnswer(IDYES);
  Keys({"Alt+K", "Enter"});
  LogFile* base = GetSettings().BaseLog;
  ASSERT_EQ(base->recordCount, 5u);
  const std::string bytes = ReadBytes(logPath_);
  EXPECT_EQ(bytes.substr(4 * 202, 7), "JA5NEW ");
  EXPECT_EQ(bytes[4 * 202 + 200], 'I');
  if (GetParam()) {
    EXPECT_EQ(IndexRows(base, "JA5NEW"), std::vector<int32_t>{4});
  }
  EXPECT_EQ(Field(dialog, 1), "");
}

// Every way a save can fail leaves the typed QSO in the dialog and the log as it was.
TEST_P(EntryDialogTest, ASaveThatDidNotReachTheDiskKeepsTheTypedQso) {
  for (FileOp op : {FileOp::Write, FileOp::Flush}) {
    SCOPED_TRACE(static_cast<int>(op));
    StartWithLines(kWorkedThreeTimes, Flags());
    const std::string before = ReadBytes(logPath_);
    HWND dialog = OpenSlot(1);
    Type("JA5NEW");
    Keys({"Alt+K"});
    InjectFileFault({.op = op, .error = ERROR_DISK_FULL, .count = -1, .pathPart = u"BACKUP.TXT"});
    QueueMessageBoxAnswer(IDYES);
    Keys({"Enter"});
    ClearFileFaults();
    EXPECT_EQ(ReadBytes(logPath_), before);
    EXPECT_EQ(GetSettings().BaseLog->recordCount, 4u);
    EXPECT_EQ(Field(dialog, 1), "JA5NEW");
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_NE(MessageCodes(), std::vector<int>{});
    if (GetParam()) {
      EXPECT_TRUE(IndexRows(GetSettings().BaseLog, "JA5NEW").empty());
    }
    // Once the disk takes it, the same QSO is saved once.
    QueueMessageBoxAnswer(IDYES);
    Keys({"Enter"});
    EXPECT_EQ(GetSettings().BaseLog->recordCount, 5u);
    EXPECT_EQ(Field(dialog, 1), "");
    EndRun();
  }
}

// A sync that fails and a take-back that fails too: the row may or may not last, so the save
// does not count. The dialog keeps the QSO, and the message names the row the file holds, as
// the list shows it, and the file, so that the user can look before saving again.
TEST_P(EntryDialogTest, ASyncWhoseTakeBackFailsKeepsTheQsoAndNamesTheRow) {
  StartWithLines(kWorkedThreeTimes, Flags());
  HWND dialog = OpenSlot(1);
  Type("JA5NEW");
  Keys({"Alt+K"});
  InjectFileFault({.op = FileOp::Flush, .error = ERROR_WRITE_FAULT, .count = -1, .pathPart = u"BACKUP.TXT"});
  InjectFileFault({.op = FileOp::SetEnd, .error = ERROR_WRITE_FAULT, .count = -1, .pathPart = u"BACKUP.TXT"});
  QueueMessageBoxAnswer(IDYES);
  Keys({"Enter"});
  ClearFileFaults();
  EXPECT_EQ(Field(dialog, 1), "JA5NEW");
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_EQ(MessageCodes(), (std::vector<int>{5, 7, 21}));
  const std::u16string& text = RecordedMessageBoxes().back().text;
  EXPECT_NE(text.find(u"BACKUP.TXT」の5行目"), std::u16string::npos) << Utf8(text);
  // The file holds the row, and the index follows the file.
  EXPECT_EQ(GetSettings().BaseLog->recordCount, 5u);
  EXPECT_EQ(ReadBytes(logPath_).substr(4 * 202, 7), "JA5NEW ");
  if (GetParam()) {
    EXPECT_EQ(IndexRows(GetSettings().BaseLog, "JA5NEW"), std::vector<int32_t>{4});
  }
}

// The record reached the log but the index could not take its call: the QSO is saved (a
// second Save would store it twice), the index is told off and built again at the next start.
TEST_F(EntryTest, AnIndexThatFailsAfterTheAppendStillCountsAsSaved) {
  StartWithLines(kWorkedThreeTimes, kIndexFlags);
  HWND dialog = OpenSlot(1);
  Type("JA5NEW");
  Keys({"Alt+K"});
  InjectFileFault({.op = FileOp::Write, .error = ERROR_DISK_FULL, .count = -1, .pathPart = u"BACKUP.ZBI"});
  QueueMessageBoxAnswer(IDYES);
  Keys({"Enter"});
  ClearFileFaults();
  EXPECT_EQ(GetSettings().BaseLog->recordCount, 5u);
  EXPECT_EQ(ReadBytes(logPath_).substr(4 * 202, 7), "JA5NEW ");
  EXPECT_EQ(Field(dialog, 1), "");
  EXPECT_FALSE(MessageCodes().empty());
}

TEST_P(EntryDialogTest, NoAtTheQuestionDropsTheQsoAndCancelKeepsIt) {
  StartWithLines(kWorkedThreeTimes, Flags());
  HWND dialog = OpenSlot(1);
  Type("JA5NEW");
  Keys({"Alt+K"});
  QueueMessageBoxAnswer(IDCANCEL);
  Keys({"Enter"});
  EXPECT_EQ(Field(dialog, 1), "JA5NEW");
  QueueMessageBoxAnswer(IDNO);
  Keys({"Enter"});
  EXPECT_EQ(Field(dialog, 1), "");
  EXPECT_EQ(GetSettings().BaseLog->recordCount, 4u);
}

TEST_P(EntryDialogTest, WithoutConfirmationASaveClosesTheDialog) {
  StartWithLines(kWorkedThreeTimes, Flags() & ~WF_CONFIRM_UPDATE);
  HWND dialog = OpenSlot(1);
  Type("JA5NEW");
  Keys({"Alt+K", "Enter"});
  EXPECT_EQ(GetSettings().BaseLog->recordCount, 5u);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(FirstEntryDialog(), nullptr);
}

TEST_P(EntryDialogTest, ClosingAsksOnlyWhenTheQsoWasBegun) {
  StartWithLines(kWorkedThreeTimes, Flags());
  HWND dialog = OpenSlot(1);
  Keys({"Esc"});  // date, time and defaults do not count
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_TRUE(RecordedMessageBoxes().empty());

  dialog = OpenSlot(1);
  Type("JA5NEW");
  QueueMessageBoxAnswer(IDNO);
  Keys({"Esc"});
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(RecordedMessageBoxes()[0].text, u"入力ダイアログ終了？");
  EXPECT_TRUE(IsWindow(dialog));
  QueueMessageBoxAnswer(IDYES);
  Keys({"Esc"});
  EXPECT_FALSE(IsWindow(dialog));
}

// A log replaced under the program is opened anew before the save that found it out; the keys
// stay with the dialog, so that Save stores the QSO into the new file.
TEST_P(EntryDialogTest, AfterALogReplacedTheKeysStayWithTheDialog) {
  StartWithLines(kWorkedThreeTimes, Flags());
  HWND dialog = OpenSlot(1);
  Type("JA5NEW");
  Keys({"Alt+K"});
  WriteBytes(logPath_ + ".new", ReadBytes(logPath_));
  ASSERT_EQ(std::rename((logPath_ + ".new").c_str(), logPath_.c_str()), 0);
  QueueMessageBoxAnswer(IDYES);
  Keys({"Alt+S"});
  EXPECT_EQ(MessageCodes(), std::vector<int>{MSG_LOG_REPLACED});
  ASSERT_NE(GetFocus(), nullptr);
  EXPECT_EQ(GetTopLevelWindow(GetFocus()), dialog);
  EXPECT_EQ(Field(dialog, 1), "JA5NEW");
  QueueMessageBoxAnswer(IDYES);
  Keys({"Alt+S"});
  EXPECT_EQ(ReadBytes(logPath_).size(), 5u * 202);
  EXPECT_EQ(Field(dialog, 1), "");
}

// A command from the menu while a dialog has the keys gives them back to it; one that moves
// through the lists leaves them on the list.
TEST_F(EntryTest, AMenuCommandGivesTheKeysBackToTheDialog) {
  StartWithLines(kWorkedThreeTimes, kPlainFlags);
  HWND dialog = OpenSlot(1);
  Type("JA5NEW");
  Command(IDM_ABOUT);
  Run();
  ASSERT_NE(GetFocus(), nullptr);
  EXPECT_EQ(GetTopLevelWindow(GetFocus()), dialog);
  Command(IDM_LAST_ROW);
  Run();
  EXPECT_EQ(GetFocus(), FindLogList(LIST_BASE)->window);
}

INSTANTIATE_TEST_SUITE_P(Index, EntryDialogTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param) { return param.param ? "Indexed" : "Plain"; });

}  // namespace
}  // namespace zelb::test
