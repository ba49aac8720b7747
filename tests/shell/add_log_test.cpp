#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "diag/messages.h"

#include "shell/add_log_commands.h"
#include "shell/shell_probe.h"

namespace zelb {
namespace {

using test::ShellTest;

std::string AddLogPath() {
  LogFile* log = GetSettings().AddLog;
  return log == nullptr ? "<none>" : test::Utf8(log->path);
}

TEST_F(ShellTest, TheFileDialogOffersTheOpenAddLogOnlyWhenOpening) {
  Start({"JA1AAA"});
  const std::string first = MakeLog("FIRST.TXT", {"JA1BBB"});
  AddLogCommand(IDM_OPEN_ADD_LOG, first);
  AddLogCommand(IDM_OPEN_ADD_LOG, "");  // cancelled
  AddLogCommand(IDM_NEW_ADD_LOG, "");   // cancelled
  const std::vector<FileDialogRequest>& asked = RecordedFileDialogs();
  ASSERT_EQ(asked.size(), 3u);
  // The default name in the base log's folder, so the dialog starts there.
  const std::u16string besideTheBaseLog = test::Utf16(logPath_.substr(0, logPath_.rfind('/') + 1)) + u"BAK0001.TXT";
  EXPECT_EQ(asked[0].fileName, besideTheBaseLog);
  EXPECT_EQ(test::Utf8(asked[1].fileName), first);  // open: the add log that is open
  EXPECT_EQ(asked[2].fileName, besideTheBaseLog);   // new: always the default name
  for (const FileDialogRequest& request : asked) {
    EXPECT_EQ(request.owner, MainWindow());
    EXPECT_EQ(request.filterIndex, 1);
    EXPECT_EQ(request.defaultExtension, u"TXT");
    EXPECT_EQ(request.flags, 0x00200800u);
    using Filters = std::vector<std::pair<std::u16string, std::u16string>>;
    EXPECT_EQ(request.filters, (Filters{{u"Add BackUp File", u"*.TXT"}, {u"All Files", u"*.*"}}));
  }
  // Cancelling changed nothing.
  EXPECT_EQ(AddLogPath(), first);
  EXPECT_EQ(test::ShownListId(), LIST_ADD);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

TEST_F(ShellTest, NewCreatesAnEmptyAddLogButNeverOverwritesAFile) {
  Start({"JA1AAA"});
  const std::string fresh = dir_.File("BAK0001.TXT");
  AddLogCommand(IDM_NEW_ADD_LOG, fresh);
  EXPECT_EQ(AddLogPath(), fresh);
  EXPECT_EQ(test::ReadBytes(fresh), "");
  EXPECT_EQ(test::ShownListId(), LIST_ADD);
  EXPECT_EQ(test::ItemCount(LIST_ADD), 0);

  const std::string existing = MakeLog("OLD.TXT", {"JA1OLD", "JA2OLD"});
  AddLogCommand(IDM_NEW_ADD_LOG, existing);
  EXPECT_EQ(test::MessageCodes(), std::vector<int>{12});
  ASSERT_FALSE(RecordedMessageBoxes().empty());
  EXPECT_NE(test::Utf8(RecordedMessageBoxes()[0].text).find(existing), std::string::npos);
  EXPECT_EQ(test::ReadBytes(existing), test::HamlogFile({"JA1OLD", "JA2OLD"}));
  EXPECT_EQ(AddLogPath(), fresh);
  EXPECT_EQ(test::ShownListId(), LIST_ADD);
}

TEST_F(ShellTest, OpenShowsTheAddLogAtItsNewestRow) {
  struct Case {
    const char* name;
    std::vector<std::string> calls;
    int selected;
  };
  const Case cases[] = {{"three records", {"JA1A", "JA1B", "JA1C"}, 2}, {"empty file", {}, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start({"JA1AAA"});
    const std::string path = MakeLog("ADD.TXT", c.calls);
    AddLogCommand(IDM_OPEN_ADD_LOG, path);
    EXPECT_EQ(AddLogPath(), path);
    EXPECT_EQ(test::ShownListId(), LIST_ADD);
    EXPECT_EQ(test::ItemCount(LIST_ADD), static_cast<int>(c.calls.size()));
    EXPECT_EQ(SendMessage(FindLogList(LIST_ADD)->window, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED),
              c.selected);
    EXPECT_EQ(GetFocus(), FindLogList(LIST_ADD)->window);
    // With no row selected Delete has nothing to ask about.
    if (c.selected < 0) PressKey("Delete");
    Run();
    EXPECT_TRUE(RecordedMessageBoxes().empty());
    EndRun();
  }
}

// Mode 4 is what saving a contact uses when no add log is open.
TEST_F(ShellTest, OpenOrCreateMakesAMissingFile) {
  Start({"JA1AAA"});
  const std::string missing = dir_.File("NEW.TXT");
  QueueFileDialogAnswer(test::Utf16(missing));
  EXPECT_EQ(AddLogFileCommand(MainWindow(), ADDLOG_OPEN_OR_CREATE), 0);
  EXPECT_EQ(test::ReadBytes(missing), "");
  EXPECT_EQ(AddLogPath(), missing);
  EXPECT_EQ(test::ShownListId(), LIST_ADD);

  const std::string existing = MakeLog("OLD.TXT", {"JA1OLD"});
  QueueFileDialogAnswer(test::Utf16(existing));
  EXPECT_EQ(AddLogFileCommand(MainWindow(), ADDLOG_OPEN_OR_CREATE), 0);
  EXPECT_EQ(test::ReadBytes(existing), test::HamlogFile({"JA1OLD"}));
  EXPECT_EQ(test::ItemCount(LIST_ADD), 1);

  EXPECT_EQ(AddLogFileCommand(MainWindow(), ADDLOG_SELECT_OPEN), -1);
  EXPECT_EQ(test::MessageCodes(), std::vector<int>{9800});
  EXPECT_EQ(AddLogPath(), existing);
}

TEST_F(ShellTest, CloseGoesBackToTheBaseList) {
  struct Case {
    const char* name;
    bool baseLog;
  };
  for (const Case& c : {Case{"with a base log", true}, Case{"without a base log", false}}) {
    SCOPED_TRACE(c.name);
    if (c.baseLog) Start({"JA1AAA"});
    else ASSERT_EQ(StartProgram(), -1);  // first start: no base log
    AddLogCommand(IDM_NEW_ADD_LOG, dir_.File("ADD.TXT"));
    ASSERT_EQ(test::ShownListId(), LIST_ADD);
    test::Command(IDM_CLOSE_ADD_LOG);
    Run();
    EXPECT_EQ(GetSettings().AddLog, nullptr);
    EXPECT_EQ(FindLogList(LIST_ADD), nullptr);
    EXPECT_EQ(test::ShownListId(), c.baseLog ? LIST_BASE : 0u);
    // A second close has nothing to do.
    test::Command(IDM_CLOSE_ADD_LOG);
    Run();
    EXPECT_EQ(test::ShownListId(), c.baseLog ? LIST_BASE : 0u);
    EXPECT_TRUE(RecordedMessageBoxes().empty());
    EndRun();
    std::remove(dir_.File("ADD.TXT").c_str());
  }
}

// A file that will not open as a log does not cost the user the add log they had.
TEST_F(ShellTest, AFailedOpenReopensThePreviousAddLog) {
  Start({"JA1AAA"});
  const std::string previous = MakeLog("ADD.TXT", {"JA1BBB", "JA1CCC"});
  AddLogCommand(IDM_OPEN_ADD_LOG, previous);
  // Choosing the open add log again works: it is closed before it is opened.
  AddLogCommand(IDM_OPEN_ADD_LOG, previous);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  EXPECT_EQ(AddLogPath(), previous);

  AddLogCommand(IDM_OPEN_ADD_LOG, dir_.File("MISSING.TXT"));
  EXPECT_EQ(test::MessageCodes(), std::vector<int>{2});
  EXPECT_EQ(AddLogPath(), previous);
  EXPECT_EQ(test::ShownListId(), LIST_ADD);
  EXPECT_EQ(test::ItemCount(LIST_ADD), 2);

  // When the previous one is gone too, no add log is left and the base list is shown.
  ClearRecordedMessageBoxes();
  std::remove(previous.c_str());
  AddLogCommand(IDM_OPEN_ADD_LOG, dir_.File("MISSING.TXT"));
  EXPECT_EQ(test::MessageCodes(), (std::vector<int>{2, 2}));
  EXPECT_EQ(GetSettings().AddLog, nullptr);
  EXPECT_EQ(FindLogList(LIST_ADD), nullptr);
  EXPECT_EQ(test::ShownListId(), LIST_BASE);
}

// The base log chosen as the add log, by its name or another spelling, is said to be in use
// as the base log, whichever way the add log is asked for; the add log that was open stays.
TEST_F(ShellTest, TheBaseLogChosenAsTheAddLogIsInUse) {
  Start({"JA1AAA"});
  const std::string previous = MakeLog("ADD.TXT", {"JA1BBB"});
  AddLogCommand(IDM_OPEN_ADD_LOG, previous);
  ASSERT_EQ(symlink("BACKUP.TXT", dir_.File("LINK.TXT").c_str()), 0);
  const std::string baseBytes = test::ReadBytes(logPath_);
  const std::string folderName = dir_.path().substr(dir_.path().rfind('/') + 1);
  const std::string spellings[] = {logPath_, dir_.File("LINK.TXT"), dir_.File("../" + folderName + "/BACKUP.TXT")};
  for (const std::string& chosen : spellings) {
    for (const uint32_t mode : {ADDLOG_NEW, ADDLOG_OPEN, ADDLOG_OPEN_OR_CREATE}) {
      SCOPED_TRACE(chosen + " mode " + std::to_string(mode));
      ClearRecordedMessageBoxes();
      QueueFileDialogAnswer(test::Utf16(chosen));
      EXPECT_EQ(AddLogFileCommand(MainWindow(), mode), -1);
      ASSERT_EQ(test::MessageCodes(), std::vector<int>{MSG_ADD_LOG_IS_BASE_LOG});
      EXPECT_NE(test::Utf8(RecordedMessageBoxes()[0].text).find(chosen + "」はベースログとして使用中です"),
                std::string::npos);
      EXPECT_EQ(AddLogPath(), previous);
      EXPECT_EQ(test::ReadBytes(logPath_), baseBytes);
    }
  }
}

}  // namespace
}  // namespace zelb
