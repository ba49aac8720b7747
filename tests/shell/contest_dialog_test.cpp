// The contest dialog on the demo's ALL JA1 file: the search as the call is typed (parts and
// whole calls, with and without the index), the greeting, registration into the add log with
// its on-disk guarantee, and a dialog without a contest file.
#include "shell/contest_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diag/messages.h"
#include "platform/files.h"
#include "platform/ui/dialog.h"
#include "resources/resources.h"
#include "shell/entry_fixture.h"

namespace zelb::test {
namespace {

const std::string kContestFile = std::string(ZELB_CONTEST_DATA) + "/ALLJA1.ZBC";

class ContestDialogTest : public EntryTest {
 protected:
  // The base log: JA1ABC worked as TARO in 1001, and calls holding "JA1".
  void StartContest(uint32_t winFlag = kPlainFlags, const std::string& contest = kContestFile) {
    Configure({}, winFlag);
    WriteBytes(logPath_, Qso("JA1ABC", "240101", "1234J", "   ", "TARO", "", "1001") + Qso("JA1XYZ") +
                             Qso("7K1JA1") + Qso("JH1ABC") + Qso("JA1ABC") + Qso("JR2QQQ"));
    if (!contest.empty()) SetSettingText(u"Contest", Utf16(contest));
    ASSERT_EQ(StartProgram(), -1);
    Run();
    WriteBytes(dir_.File("ADD.TXT"), "");
    AddLogCommand(IDM_OPEN_ADD_LOG, dir_.File("ADD.TXT"));
  }

  HWND OpenContest() {
    Keys({"Ctrl+0"});
    const EntryDialogInfo* entry = FindEntryDialogByKey(ENTRY_CONTEST, EntryKey{});
    return entry != nullptr ? entry->window : nullptr;
  }

  static std::string Text(HWND dialog, int id) { return Utf8(GetDlgItemText(dialog, id)); }
  static std::vector<std::string> CallButtons(HWND dialog) {
    std::vector<std::string> calls;
    for (int i = 0; i < 6; ++i) calls.push_back(Text(dialog, IDC_CONTEST_BCL0 + i));
    return calls;
  }
  void TypeCall(HWND dialog, const std::string& call) {
    SetFocus(GetDlgItem(dialog, IDC_CONTEST_ECAL));
    Type(call);
  }
};

TEST_F(ContestDialogTest, OpensOnTheContestFileReadyForTheFirstCall) {
  StartContest();
  HWND dialog = OpenContest();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Title(dialog), "ALL JA1");
  EXPECT_EQ(Text(dialog, IDC_CONTEST_ERSS), "599");
  EXPECT_EQ(Text(dialog, IDC_CONTEST_ECDS), "10H");
  EXPECT_EQ(Text(dialog, IDC_CONTEST_BFN1), "登録");
  EXPECT_EQ(Text(dialog, IDC_CONTEST_BRS0), "599");
  EXPECT_EQ(FocusedId(), IDC_CONTEST_ECAL);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_CONTEST_FREG))) << "reached only through EXEC";
  EXPECT_TRUE(MessageCodes().empty());
}

// Typing searches at every key: a part lists the calls that hold it, the latest first and each
// once; a whole call greets the station and fills ECD1 with its code. Alike with and without
// the index.
TEST_F(ContestDialogTest, TypingListsMatchingCallsAndAWholeCallGreetsTheStation) {
  for (uint32_t flags : {kPlainFlags, kPlainFlags | WF_USE_INDEX}) {
    SCOPED_TRACE(flags);
    StartContest(flags);
    HWND dialog = OpenContest();
    TypeCall(dialog, "JA1");
    const std::vector<std::string> found = CallButtons(dialog);
    EXPECT_EQ(std::vector<std::string>(found.begin(), found.begin() + 3), (std::vector<std::string>{"7K1JA1", "JA1XYZ", "JA1ABC"}))
        << "latest hit first, JA1ABC once";
    EXPECT_EQ(found[3], "");
    Type("ABC");
    EXPECT_EQ(Title(dialog), " TARO さん");
    EXPECT_EQ(Text(dialog, IDC_CONTEST_ECD1), "1001");
    EXPECT_EQ(CallButtons(dialog)[0], "JA1ABC");
    Keys({"Backspace", "Backspace", "Backspace", "Backspace", "Backspace", "Backspace"});
    TypeCall(dialog, "JA9NEW");
    EXPECT_EQ(Title(dialog), " First QSO");
    EXPECT_EQ(CallButtons(dialog)[0], "");
    EndRun();
  }
}

// Enter registers: the record in the add log, on the disk, REMARKS2 both ways, the date and time
// from the clock; then the dialog is ready for the next call.
TEST_F(ContestDialogTest, EnterRegistersIntoTheAddLogAndResets) {
  StartContest(kPlainFlags & ~WF_CONFIRM_UPDATE);
  HWND dialog = OpenContest();
  TypeCall(dialog, "JA1ABC");
  SetFocus(GetDlgItem(dialog, IDC_CONTEST_ECD1));
  Keys({"Enter"});
  const std::string added = ReadBytes(dir_.File("ADD.TXT"));
  ASSERT_EQ(added.size(), kRecordBytes);
  const QsoRecord record = RecordFromLine(added);
  auto field = [&record](FieldSpan span) { return std::string(record.bytes + span.offset, span.width); };
  EXPECT_EQ(field(FIELD_CALL), "JA1ABC ");
  EXPECT_EQ(field(FIELD_DATE), "040301");
  EXPECT_EQ(field(FIELD_TIME), "0830J");
  EXPECT_EQ(field(FIELD_HIS), "599");
  EXPECT_EQ(field(FIELD_CODE), "1001  ");
  EXPECT_EQ(field(FIELD_REMARKS2).substr(0, 22), "599 10H => 599 1001   ");
  EXPECT_EQ(record.bytes[kMarkOffset], '\r');
  EXPECT_EQ(FindLogList(LIST_ADD)->log->recordCount, 1u);
  EXPECT_EQ(Text(dialog, IDC_CONTEST_ECAL), "");
  EXPECT_EQ(Text(dialog, IDC_CONTEST_ECD1), "");
  EXPECT_EQ(Title(dialog), "ALL JA1");
}

// With the confirmation: No clears without writing; Cancel keeps everything. A write that
// fails keeps the typed contact for another try.
TEST_F(ContestDialogTest, ConfirmationAndAFailedWriteKeepTheContact) {
  StartContest();
  HWND dialog = OpenContest();
  TypeCall(dialog, "JA1ABC");
  QueueMessageBoxAnswer(IDCANCEL);
  Keys({"Enter"});
  EXPECT_EQ(Text(dialog, IDC_CONTEST_ECAL), "JA1ABC");
  QueueMessageBoxAnswer(IDNO);
  Keys({"Enter"});
  EXPECT_EQ(Text(dialog, IDC_CONTEST_ECAL), "");
  EXPECT_EQ(ReadBytes(dir_.File("ADD.TXT")), "");

  TypeCall(dialog, "JA1ABC");
  InjectFileFault({.op = FileOp::Flush, .error = ERROR_NOT_READY, .count = -1, .pathPart = u"ADD.TXT"});
  QueueMessageBoxAnswer(IDYES);
  Keys({"Enter"});
  ClearFileFaults();
  EXPECT_EQ(ReadBytes(dir_.File("ADD.TXT")), "") << "taken back: the contact was not known to last";
  EXPECT_EQ(Text(dialog, IDC_CONTEST_ECAL), "JA1ABC");
  QueueMessageBoxAnswer(IDYES);
  Keys({"Enter"});
  EXPECT_EQ(ReadBytes(dir_.File("ADD.TXT")).size(), kRecordBytes);

  // The sync fails and so does the take-back (the card is gone): the row stays in the file,
  // but the contact is not known to last, so the dialog keeps it.
  TypeCall(dialog, "JA1XYZ");
  InjectFileFault({.op = FileOp::Flush, .error = ERROR_NOT_READY, .count = -1, .pathPart = u"ADD.TXT"});
  InjectFileFault({.op = FileOp::SetEnd, .error = ERROR_NOT_READY, .count = -1, .pathPart = u"ADD.TXT"});
  QueueMessageBoxAnswer(IDYES);
  Keys({"Enter"});
  ClearFileFaults();
  EXPECT_EQ(Text(dialog, IDC_CONTEST_ECAL), "JA1XYZ");
}

// A character the log cannot hold is named with its field, and the contact stays for another try.
TEST_F(ContestDialogTest, TextTheLogCannotHoldKeepsTheContact) {
  StartContest(kPlainFlags & ~WF_CONFIRM_UPDATE);
  HWND dialog = OpenContest();
  TypeCall(dialog, "JA1ABC");
  SetFocus(GetDlgItem(dialog, IDC_CONTEST_ECDS));
  SetDlgItemText(dialog, IDC_CONTEST_ECDS, u"10H😀");
  ClearRecordedMessageBoxes();
  Keys({"Enter"});
  EXPECT_EQ(ReadBytes(dir_.File("ADD.TXT")), "");
  ASSERT_EQ(MessageCodes(), std::vector<int>{MSG_UNSTORABLE_CHARACTER});
  const std::string text = Utf8(RecordedMessageBoxes()[0].text);
  EXPECT_NE(text.find("Sent"), std::string::npos) << text;
  EXPECT_NE(text.find("「😀」(U+1F600)"), std::string::npos) << text;
  EXPECT_EQ(Text(dialog, IDC_CONTEST_ECAL), "JA1ABC");
  // (The focus is put in that field; this contest file's ECAL actions take it back to the call.)
  EXPECT_EQ(Text(dialog, IDC_CONTEST_ECDS), "10H😀");
  SetDlgItemText(dialog, IDC_CONTEST_ECDS, u"10H");
  Keys({"Enter"});
  EXPECT_EQ(ReadBytes(dir_.File("ADD.TXT")).size(), kRecordBytes);
}

// No contest file: a file that does not parse is named with its line; cancelling the file
// dialog and answering No leaves a dialog whose commands do nothing; Yes closes it.
TEST_F(ContestDialogTest, WithoutAContestFileTheDialogOnlyCloses) {
  WriteBytes(dir_.File("BAD.ZBC"), "TITLE \"x\"\nECAL\n");
  StartContest(kPlainFlags, dir_.File("BAD.ZBC"));
  QueueMessageBoxAnswer(IDNO);
  HWND dialog = OpenContest();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(MessageCodes(), (std::vector<int>{1140}));
  EXPECT_NE(Utf8(RecordedMessageBoxes()[0].text).find("2行目"), std::string::npos);
  EXPECT_EQ(RecordedFileDialogs().size(), 2u) << "the add log's, then the contest file's";
  TypeCall(dialog, "JA1ABC");
  Keys({"Enter"});
  EXPECT_EQ(ReadBytes(dir_.File("ADD.TXT")), "");
  QueueMessageBoxAnswer(IDYES);
  Keys({"Esc"});
  EXPECT_EQ(FindEntryDialogByKey(ENTRY_CONTEST, EntryKey{}), nullptr);
  EXPECT_FALSE(IsWindow(dialog));
}

}  // namespace
}  // namespace zelb::test
