// The program's commands that write a log, run whole and cut at every step: the change export
// and the contest registration into the add log, the reorganisation from the menu. After the
// cut the files are opened as at the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "powercut/power_cut_fixture.h"
#include "resources/resources.h"
#include "shell/change_export.h"
#include "shell/entry_fixture.h"
#include "shell/reorganise.h"

namespace zelb::test {
namespace {

const std::string kContestFile = std::string(ZELB_CONTEST_DATA) + "/ALLJA1.ZBC";
constexpr uint32_t kIndexedFlags = (kPlainFlags | WF_USE_INDEX) & ~WF_CONFIRM_UPDATE;

class ShellPathTest : public PowerCutFixture<EntryTest> {
 protected:
  void TearDown() override {
    if (running_) EndProgram();
    EntryTest::TearDown();
  }
  // The program started afresh on `base`, with an add log of `add` open.
  void StartOn(const std::string& base, const std::string& add, const std::string& contest = "") {
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) std::filesystem::remove(entry.path());
    Configure({}, kIndexedFlags);
    WriteBytes(logPath_, base);
    if (!contest.empty()) SetSettingText(u"Contest", Utf16(contest));
    ASSERT_EQ(StartProgram(), -1);
    running_ = true;
    Run();
    WriteBytes(addPath_, add);
    AddLogCommand(IDM_OPEN_ADD_LOG, addPath_);
    ASSERT_NE(FindLogList(LIST_ADD), nullptr);
    ClearRecordedMessageBoxes();
  }
  // The program ends as the user quits it; the next run starts with settings of its own.
  void Quit() {
    EndRun();
    running_ = false;
  }
  // Both logs as the next start finds them: the base log as it was, or as the command left it.
  std::string ExpectBothLogs(const std::string& baseBefore, const std::string& baseAfter) {
    const std::string add = ExpectOldOrNewIndexed();
    const std::string base = ReadBytes(logPath_);
    EXPECT_TRUE(base == baseBefore || base == baseAfter) << "the base log is neither";
    return add;
  }

  std::string addPath_ = dir_.File("ADD.TXT");
  bool running_ = false;
};

const std::vector<std::string> kMarkedBase = {HamlogLine("JA1AAA"), HamlogLine("JA1III", MARK_ADDED),
                                              HamlogLine("JA1UUU", MARK_UPDATED), HamlogLine("JA1DDD", MARK_DELETED),
                                              HamlogLine("JA2III", MARK_ADDED)};

std::string Joined(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line;
  return bytes;
}

// The base log's marked records appended to the add log in one write, synced, indexed.
TEST_F(ShellPathTest, ExportingTheChanges) {
  watchedLog_ = addPath_;
  const std::string base = Joined(kMarkedBase);
  CutEverywhere(
      "change export", [&] { StartOn(base, HamlogLine("JE1OLD")); },
      [this] {
        AddIdleStep([] { PressKey("Enter"); });
        promised_ = ExportChanges(MainWindow()) == 0;
        Quit();
      },
      [&] { return ExpectBothLogs(base, base); });
}

// A contact registered in the contest dialog: appended to the add log, synced, indexed.
TEST_F(ShellPathTest, RegisteringAContestQso) {
  watchedLog_ = addPath_;
  const std::string base = HamlogLine("JA1ABC") + HamlogLine("JA1XYZ");
  CutEverywhere(
      "contest registration", [&] { StartOn(base, HamlogLine("JE1OLD"), kContestFile); },
      [this] {
        Keys({"Ctrl+0"});
        const EntryDialogInfo* entry = FindEntryDialogByKey(ENTRY_CONTEST, EntryKey{});
        ASSERT_NE(entry, nullptr);
        HWND dialog = entry->window;
        SetFocus(GetDlgItem(dialog, IDC_CONTEST_ECAL));
        Type("JA1ABC");
        SetFocus(GetDlgItem(dialog, IDC_CONTEST_ECD1));
        Keys({"Enter"});
        // A contact that could not be made lasting stays in the dialog for another try.
        promised_ = Utf8(GetDlgItemText(dialog, IDC_CONTEST_ECAL)).empty();
        Quit();
      },
      [&] { return ExpectBothLogs(base, base); });
}

// The reorganisation of the base log from the program: compacted, its index derived.
TEST_F(ShellPathTest, ReorganisingTheBaseLog) {
  const std::string add = HamlogLine("JE1OLD");
  CutEverywhere(
      "reorganisation (program)", [&] { StartOn(Joined(kMarkedBase), add); },
      [this] {
        promised_ = ReorganiseLog(FindLogList(LIST_BASE), false) == 0;
        Quit();
      },
      [&] {
        const std::string left = ExpectOldOrNewIndexed();
        EXPECT_EQ(ReadBytes(addPath_), add);
        return left;
      });
}

}  // namespace
}  // namespace zelb::test
