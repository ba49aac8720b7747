// "環境設定" from the menu: what each page shows and writes on OK, what OK opens again, and that
// Cancel leaves the settings, the default values and every file as they were.
#include "shell/settings_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "diag/messages.h"
#include "entry/default_values.h"
#include "platform/memory.h"
#include "platform/ui/controls.h"
#include "resources/resources.h"
#include "shell/entry_dialogs.h"
#include "shell/list_actions.h"
#include "shell/settings_pages.h"
#include "shell/entry_fixture.h"
#include "storage/log_file.h"

namespace zelb {
namespace {

using test::ItemCount;
using test::Utf16;
using test::ReadBytes;
using test::Utf8;
using test::WriteBytes;

using Step = std::function<void(HWND dialog)>;

HWND Tabs(HWND dialog) { return GetDlgItem(dialog, IDC_SETTINGS_TABS); }
HWND PageOf(HWND dialog, int index) { return GetChildren(Tabs(dialog)).at(static_cast<size_t>(index)); }
void Click(HWND page, int id) { SendDlgItemMessage(page, id, BM_CLICK); }

std::vector<std::u16string> DefaultList(int list) {
  const DefaultValueList& values = GetDefaultValueList(list);
  return {values.begin(), values.end()};
}

std::vector<std::u16string> DropDownItems(HWND page, int id) {
  std::vector<std::u16string> items;
  const auto count = static_cast<int>(SendDlgItemMessage(page, id, CB_GETCOUNT));
  for (int i = 0; i < count; ++i) {
    char16_t text[80] = {};
    SendDlgItemMessage(page, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items.emplace_back(text);
  }
  return items;
}

class SettingsDialogTest : public test::EntryTest {
 protected:
  // Starts on a base log whose settings name `defaults` as the default-values file.
  void StartWithDefaults(const std::string& defaults, uint32_t winFlag = test::kPlainFlags) {
    Configure({"JA1AAA", "JA1BBB", "JA1CCC"}, winFlag);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(kSettingsKey, &key), ERROR_SUCCESS);
    const std::u16string name = Utf16(defaults);
    RegSetString(key, u"DefFile", name.c_str(), static_cast<uint32_t>(name.size() * 2));
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    ASSERT_EQ(StartProgram(), -1);
    Run();
  }

  // Opens the dialog from the menu and runs the steps one at a time while it is up: a step that
  // presses keys has them handled before the next one runs. The last step closes the dialog.
  void WithDialog(const std::vector<Step>& steps) {
    test::Command(IDM_SETTINGS);
    for (const Step& step : steps) {
      AddIdleStep([step] {
        HWND dialog = GetActiveWindow();
        ASSERT_EQ(GetWindowText(dialog), u"環境設定");
        step(dialog);
      });
    }
    Run();
    EXPECT_EQ(PendingIdleSteps(), 0u);
    EXPECT_NE(GetWindowText(GetActiveWindow()), u"環境設定");
  }

  // A step that moves to page `index` as the user does, with the arrows on the tabs.
  static Step GoToPage(int index) {
    return [index](HWND dialog) {
      SetFocus(Tabs(dialog));
      const auto at = static_cast<int>(SendMessage(Tabs(dialog), TCM_GETCURSEL));
      for (int i = at; i < index; ++i) PressKey("Right");
      for (int i = at; i > index; --i) PressKey("Left");
    };
  }
  static Step Press(const char* key) {
    return [key](HWND) { PressKey(key); };
  }

  std::string defaultsA_ = dir_.File("A.ZBE");
  std::string defaultsB_ = dir_.File("B.ZBE");
};

const std::string kHeader = "# Zelbook for WindowsCE Default File\n# Create : ZelbCE Ver. 1.00\n";

// The check boxes of the option pages: each shows its bits and OK writes only them.
TEST_F(SettingsDialogTest, CheckBoxesShowTheirBitsAndOkWritesOnlyThose) {
  struct Case {
    const char* name;
    int page;
    int control;
    uint32_t Settings::*word;
    uint32_t before;  // the word's value before
    bool shown;       // checked when the dialog opens
    uint32_t after;   // after a click and OK
  };
  const uint32_t plain = test::kPlainFlags;
  const Case cases[] = {
      {"single instance on", PAGE_INDEX, IDC_OPT_SINGLE_INSTANCE, &Settings::WinFlag, plain, false, plain | WF_SINGLE_INSTANCE},
      {"dup check off", PAGE_OPTION1, IDC_OPT_DUP_CHECK, &Settings::WinFlag, plain, true, plain & ~WF_DUP_CHECK},
      {"descending on", PAGE_OPTION1, IDC_OPT_DESCENDING, &Settings::WinFlag, plain, false, plain | WF_DESCENDING},
      {"first JAALL on", PAGE_OPTION2, IDC_OPT_FIRST_JAALL, &Settings::WinFlag, plain, false, plain | WF_FIRST_JAALL},
      {"always copy on", PAGE_OPTION2, IDC_OPT_ALWAYS_COPY, &Settings::TmpFlag, TF_FIRST_CLEAR, false, TF_FIRST_CLEAR | TF_ALWAYS_COPY},
      {"first clear off", PAGE_OPTION3, IDC_OPT_FIRST_CLEAR, &Settings::TmpFlag, TF_FIRST_CLEAR | TF_ALWAYS_COPY, true, TF_ALWAYS_COPY},
      // Date/Time stands for two bits: shown when either is set, and both go.
      {"date/time off", PAGE_LOG_CLEAR, IDC_CLEAR_FIRST + 2, &Settings::ClrFlag, CF_CALL | CF_TIME, true, CF_CALL},
      {"date/time on", PAGE_LOG_CLEAR, IDC_CLEAR_FIRST + 2, &Settings::ClrFlag, CF_CALL, false, CF_CALL | CF_DATE | CF_TIME},
      {"remarks2 on", PAGE_LOG_CLEAR, IDC_CLEAR_LAST, &Settings::ClrFlag, 0, false, CF_REMARKS2},
  };
  Start({"JA1AAA"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings& s = GetSettings();
    s.WinFlag = plain;
    s.TmpFlag = TF_FIRST_CLEAR;
    s.ClrFlag = 0x7FFF;
    s.*c.word = c.before;
    const Settings before = s;
    WithDialog({[&c](HWND dialog) {
      HWND page = PageOf(dialog, c.page);
      EXPECT_EQ(IsDlgButtonChecked(page, c.control), c.shown);
      Click(page, c.control);
      PressKey("Enter");
    }});
    EXPECT_EQ(s.*c.word, c.after);
    // The other words stay.
    for (uint32_t Settings::*word : {&Settings::WinFlag, &Settings::TmpFlag, &Settings::ClrFlag}) {
      if (word != c.word) {
        EXPECT_EQ(s.*word, before.*word);
      }
    }
    // Every word the pages set is in the settings file after OK, not only after a clean exit.
    EXPECT_EQ(test::RegistryDword(u"WinFlag"), s.WinFlag);
    EXPECT_EQ(test::RegistryDword(u"TmpFlag"), s.TmpFlag);
    EXPECT_EQ(test::RegistryDword(u"ClrFlag"), s.ClrFlag);
  }
}

TEST_F(SettingsDialogTest, MenuHiddenMovesTheMainWindowUpAtOnceAndShownBringsItBack) {
  Start({"JA1AAA"});
  const int barHeight = GetSettings().CommandBarHeight;
  ASSERT_GT(barHeight, 0);
  for (const bool hide : {true, false}) {
    SCOPED_TRACE(hide ? "hide" : "show");
    WithDialog({GoToPage(PAGE_MENU), [hide](HWND dialog) {
                  HWND page = PageOf(dialog, PAGE_MENU);
                  EXPECT_TRUE(IsWindowVisible(page));
                  EXPECT_EQ(IsDlgButtonChecked(page, IDC_MENU_SHOWN), hide);
                  Click(page, hide ? IDC_MENU_HIDDEN : IDC_MENU_SHOWN);
                  PressKey("Enter");
                }});
    EXPECT_EQ((GetSettings().WinFlag & WF_MENU_HIDDEN) != 0, hide);
    EXPECT_EQ(GetWindowRect(MainWindow()).top, hide ? -barHeight : 0);
  }
}

TEST_F(SettingsDialogTest, OkWithoutChangeOpensTheBaseLogAgainWithFreshLists) {
  Start({"JA1AAA", "JA1BBB", "JA1CCC"});
  ASSERT_EQ(AddListRow(GetLogListWindow(LIST_HISTORY), 0, test::RecordFromLine(test::HamlogLine("JA1BBB")), true), 0);
  ASSERT_EQ(ItemCount(LIST_HISTORY), 1);
  WithDialog({Press("Enter")});
  const Settings& s = GetSettings();
  ASSERT_NE(s.BaseLog, nullptr);
  EXPECT_EQ(Utf8(s.BaseLog->path), logPath_);
  EXPECT_EQ(ItemCount(LIST_BASE), 3);
  EXPECT_EQ(ItemCount(LIST_HISTORY), 0);
  EXPECT_EQ(test::ShownListId(), LIST_BASE);
  EXPECT_EQ(test::MessageCodes(), std::vector<int>{});
}

// A row dialog of the base log must not keep the list and log that OK closed.
TEST_F(SettingsDialogTest, ARowDialogOfTheBaseLogIsLetGoWhenTheLogIsOpenedAgain) {
  Start({"JA1AAA", "JA1BBB"});
  test::SelectItem(LIST_BASE, 1);
  OpenSelectedRecord(MainWindow(), FindLogList(LIST_BASE));
  Run();
  const EntryDialogInfo* row = nullptr;
  for (HWND window : GetTopLevelWindows()) {
    if (const EntryDialogInfo* info = FindEntryDialog(window)) row = info;
  }
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->list, FindLogList(LIST_BASE));
  WithDialog({Press("Enter")});
  EXPECT_EQ(row->list, nullptr);
  EXPECT_EQ(row->log, nullptr);
  EXPECT_NE(FindLogList(LIST_BASE), nullptr);
}

TEST_F(SettingsDialogTest, UseIndexAndOkOpensTheIndexAtOnce) {
  Start({"JA1AAA", "JA1BBB"});
  ASSERT_EQ(GetSettings().BaseLog->index, nullptr);
  WithDialog({[](HWND dialog) {
    Click(PageOf(dialog, PAGE_INDEX), IDC_OPT_USE_INDEX);
    PressKey("Enter");
  }});
  ASSERT_NE(GetSettings().BaseLog, nullptr);
  EXPECT_NE(GetSettings().BaseLog->index, nullptr);
  EXPECT_FALSE(ReadBytes(dir_.File("BACKUP.ZBI")).empty());
  EXPECT_NE(test::RegistryDword(u"WinFlag") & WF_USE_INDEX, 0u);
}

TEST_F(SettingsDialogTest, ABaseLogThatCannotBeOpenedKeepsTheOpenOneAndTheRestApplies) {
  Start({"JA1AAA"});
  const std::string missing = dir_.File("GONE.TXT");
  WithDialog({[&](HWND dialog) {
    HWND files = PageOf(dialog, PAGE_FILES);
    SetDlgItemText(files, IDC_FILE_BASE_LOG, Utf16(missing));
    SetDlgItemText(files, IDC_FILE_CONTEST, Utf16(dir_.File("TEST.ZBC")));
    Click(PageOf(dialog, PAGE_OPTION1), IDC_OPT_DESCENDING);
    PressKey("Enter");
  }});
  const Settings& s = GetSettings();
  EXPECT_EQ(test::MessageCodes(), (std::vector<int>{MSG_OPEN_FAILED, MSG_BASE_LOG_KEPT}));
  ASSERT_NE(s.BaseLog, nullptr);
  EXPECT_EQ(Utf8(s.BaseLog->path), logPath_);
  EXPECT_EQ(ItemCount(LIST_BASE), 1);
  EXPECT_NE(FindLogList(LIST_HISTORY), nullptr);
  EXPECT_EQ(Utf8(test::RegistryString(u"BakFile")), logPath_);
  EXPECT_EQ(Utf8(s.Contest), dir_.File("TEST.ZBC"));
  EXPECT_NE(s.WinFlag & WF_DESCENDING, 0u);
  EXPECT_NE(test::RegistryDword(u"WinFlag") & WF_DESCENDING, 0u);
}

TEST_F(SettingsDialogTest, TheDefaultPageListsValuesNewestFirstWithTheRemarksOffered) {
  WriteBytes(defaultsA_, kHeader + "FREQ:7\nFREQ:14\nMODE:CW\nREM1:r1\nREMK:k1\nREMK:k2\nRSTH:599\nQSL-:J\n");
  StartWithDefaults(defaultsA_);
  WithDialog({[](HWND dialog) {
    HWND page = PageOf(dialog, PAGE_DEFAULT);
    EXPECT_EQ(DropDownItems(page, IDC_DEFAULT_FREQ), (std::vector<std::u16string>{u"7", u"14"}));
    EXPECT_EQ(GetDlgItemText(page, IDC_DEFAULT_FREQ), u"7");
    EXPECT_EQ(DropDownItems(page, IDC_DEFAULT_REMARKS1), (std::vector<std::u16string>{u"r1", u"k1", u"k2"}));
    EXPECT_EQ(GetDlgItemText(page, IDC_DEFAULT_REMARKS1), u"r1");
    EXPECT_EQ(DropDownItems(page, IDC_DEFAULT_REMARKS2), (std::vector<std::u16string>{u"k1", u"k2"}));
    EXPECT_EQ(GetDlgItemText(page, IDC_DEFAULT_REMARKS2), u"");
    EXPECT_EQ(GetDlgItemText(page, IDC_DEFAULT_HIS), u"599");
    EXPECT_EQ(GetDlgItemText(page, IDC_DEFAULT_MY), u"");
    EXPECT_EQ(GetDlgItemText(page, IDC_DEFAULT_QSL), u"J");
    PressKey("Esc");
  }});
}

// An empty Freq is the empty default for this run; the file keeps only the values with text.
TEST_F(SettingsDialogTest, OkMakesEachTextTheNewestValueAndWritesTheFile) {
  WriteBytes(defaultsA_, kHeader + "FREQ:7\nFREQ:14\nMODE:CW\nREMK:k1\n");
  StartWithDefaults(defaultsA_);
  WithDialog({[](HWND dialog) {
    HWND page = PageOf(dialog, PAGE_DEFAULT);
    SetDlgItemText(page, IDC_DEFAULT_FREQ, u"");
    SetDlgItemText(page, IDC_DEFAULT_MODE, u"SSB");
    SetDlgItemText(page, IDC_DEFAULT_MY, u"59");
    PressKey("Enter");
  }});
  EXPECT_EQ(DefaultList(DEFAULT_FREQ), (std::vector<std::u16string>{u"", u"7", u"14"}));
  EXPECT_EQ(DefaultList(DEFAULT_MODE), (std::vector<std::u16string>{u"SSB", u"CW"}));
  EXPECT_EQ(DefaultList(DEFAULT_RSTM), (std::vector<std::u16string>{u"59"}));
  EXPECT_EQ(ReadBytes(defaultsA_), kHeader + "FREQ:7\nFREQ:14\nMODE:SSB\nMODE:CW\nREMK:k1\nRSTM:59\n");
}

TEST_F(SettingsDialogTest, ValuesThatCannotBeSetAsideKeepTheDialogClosed) {
  WriteBytes(defaultsA_, kHeader + "FREQ:7\n");
  StartWithDefaults(defaultsA_);
  bool opened = false;
  AddIdleStep([&opened] {
    opened = GetWindowText(GetActiveWindow()) == u"環境設定";
    if (opened) PressKey("Esc");
  });
  InjectAllocFailure(0);
  test::Command(IDM_SETTINGS);
  Run();
  ClearAllocFailures();
  EXPECT_FALSE(opened);
  EXPECT_EQ(test::MessageCodes(), std::vector<int>{static_cast<int>(MSG_NO_MEMORY)});
  EXPECT_EQ(DefaultList(DEFAULT_FREQ), std::vector<std::u16string>{u"7"});
  EXPECT_TRUE(GetSettings().PreviousDefFile.empty());
}

// Leaving the Files page with another file named shows that file's values; Cancel then puts the
// old name and values back and writes nothing.
TEST_F(SettingsDialogTest, ANewDefaultFileShowsItsValuesAndCancelRestoresTheOld) {
  WriteBytes(defaultsA_, kHeader + "FREQ:7\nMODE:CW\n");
  WriteBytes(defaultsB_, kHeader + "FREQ:14\nMODE:SSB\n");
  StartWithDefaults(defaultsA_);
  const std::string registry = ReadBytes(RegistryFilePath());
  WithDialog({GoToPage(PAGE_FILES),
              [this](HWND dialog) {
                HWND files = PageOf(dialog, PAGE_FILES);
                EXPECT_EQ(Utf8(GetDlgItemText(files, IDC_FILE_DEFAULTS)), defaultsA_);
                SetDlgItemText(files, IDC_FILE_DEFAULTS, Utf16(defaultsB_));
              },
              GoToPage(PAGE_DEFAULT),
              [](HWND dialog) {
                HWND page = PageOf(dialog, PAGE_DEFAULT);
                EXPECT_TRUE(IsWindowVisible(page));
                EXPECT_FALSE(IsWindowVisible(PageOf(dialog, PAGE_FILES)));
                EXPECT_EQ(GetDlgItemText(page, IDC_DEFAULT_FREQ), u"14");
                EXPECT_EQ(DropDownItems(page, IDC_DEFAULT_MODE), std::vector<std::u16string>{u"SSB"});
                Click(PageOf(dialog, PAGE_OPTION1), IDC_OPT_DESCENDING);
                PressKey("Esc");
              }});
  EXPECT_EQ(Utf8(DefaultsFileName()), defaultsA_);
  EXPECT_EQ(DefaultList(DEFAULT_FREQ), std::vector<std::u16string>{u"7"});
  EXPECT_EQ(GetSettings().WinFlag, test::kPlainFlags);
  EXPECT_EQ(ReadBytes(RegistryFilePath()), registry);
  EXPECT_EQ(ReadBytes(defaultsA_), kHeader + "FREQ:7\nMODE:CW\n");
  EXPECT_EQ(ReadBytes(defaultsB_), kHeader + "FREQ:14\nMODE:SSB\n");
  EXPECT_TRUE(GetSettings().PreviousDefFile.empty());
  // Cancel with no file change, after edits on the Default page, also leaves the lists.
  WithDialog({[](HWND dialog) {
    SetDlgItemText(PageOf(dialog, PAGE_DEFAULT), IDC_DEFAULT_FREQ, u"21");
    PressKey("Esc");
  }});
  EXPECT_EQ(DefaultList(DEFAULT_FREQ), std::vector<std::u16string>{u"7"});
  EXPECT_EQ(ReadBytes(defaultsA_), kHeader + "FREQ:7\nMODE:CW\n");
}

// OK on the Files page with a new name: the Default page's values go to the new file, and the
// old one keeps what it had.
TEST_F(SettingsDialogTest, OkOnTheFilesPageWithANewDefaultFileWritesThatFile) {
  WriteBytes(defaultsA_, kHeader + "FREQ:7\n");
  WriteBytes(defaultsB_, kHeader + "FREQ:14\n");
  StartWithDefaults(defaultsA_);
  WithDialog({GoToPage(PAGE_FILES), [this](HWND dialog) {
                SetDlgItemText(PageOf(dialog, PAGE_FILES), IDC_FILE_DEFAULTS, Utf16(defaultsB_));
                PressKey("Enter");
              }});
  EXPECT_EQ(Utf8(DefaultsFileName()), defaultsB_);
  EXPECT_EQ(DefaultList(DEFAULT_FREQ), std::vector<std::u16string>{u"14"});
  EXPECT_EQ(ReadBytes(defaultsA_), kHeader + "FREQ:7\n");
  EXPECT_EQ(ReadBytes(defaultsB_), kHeader + "FREQ:14\n");
}

TEST_F(SettingsDialogTest, ChangingTheJaallFileKeepsTheContestName) {
  Start({"JA1AAA"});
  Settings& s = GetSettings();
  s.Contest = Utf16(dir_.File("TEST.ZBC"));
  const std::string directory = dir_.File("NONE.ZBJ");
  WithDialog({[&](HWND dialog) {
    HWND files = PageOf(dialog, PAGE_FILES);
    EXPECT_EQ(Utf8(GetDlgItemText(files, IDC_FILE_CONTEST)), dir_.File("TEST.ZBC"));
    SetDlgItemText(files, IDC_FILE_JAALL, Utf16(directory));
    PressKey("Enter");
  }});
  EXPECT_EQ(Utf8(s.Contest), dir_.File("TEST.ZBC"));
  EXPECT_EQ(Utf8(s.JaAll), directory);
  EXPECT_EQ(s.JaAllDirectory, nullptr);  // no such file: said by the directory
}

// Browse starts from the edit's name (so in its folder) with the page's filter, and puts the
// choice into the edit; a cancelled dialog leaves it.
TEST_F(SettingsDialogTest, BrowseStartsFromTheNameAndPutsTheChoiceInTheEdit) {
  Start({"JA1AAA"});
  ClearRecordedFileDialogs();
  const std::string chosen = dir_.File("OTHER");
  WithDialog({[&](HWND dialog) {
    HWND files = PageOf(dialog, PAGE_FILES);
    QueueFileDialogAnswer(Utf16(chosen));
    Click(files, IDC_BROWSE_BASE_LOG);
    EXPECT_EQ(Utf8(GetDlgItemText(files, IDC_FILE_BASE_LOG)), chosen + ".txt");
    // Names not set show the usual files, the default values beside the base log.
    EXPECT_EQ(Utf8(GetDlgItemText(files, IDC_FILE_DEFAULTS)), dir_.File("ZelbCE.ZBE"));
    EXPECT_EQ(GetDlgItemText(files, IDC_FILE_CONTEST), u"");
    Click(files, IDC_BROWSE_MASTER);  // nothing queued: cancelled
    EXPECT_EQ(GetDlgItemText(files, IDC_FILE_MASTER), u"master.txt");
    PressKey("Esc");
  }});
  const std::vector<FileDialogRequest>& asked = RecordedFileDialogs();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].fileName, Utf16(logPath_));
  EXPECT_EQ(asked[0].defaultExtension, u"txt");
  EXPECT_EQ(asked[0].flags, 0x00200800u);
  EXPECT_EQ(asked[0].filters.at(0), (std::pair<std::u16string, std::u16string>{u"Turbo HAMLOG Backup File", u"*.TXT"}));
  EXPECT_EQ(asked[0].filters.at(1), (std::pair<std::u16string, std::u16string>{u"All Files", u"*.*"}));
  EXPECT_EQ(asked[1].filters.at(0).first, u"Master File");
  // Cancel: the base log stays the one that was open.
  EXPECT_EQ(Utf8(GetSettings().BaseLog->path), logPath_);
}

TEST_F(SettingsDialogTest, PortraitUsesThePortraitTemplates) {
  AttachHeadless(40, 30);
  Start({"JA1AAA"});
  ASSERT_NE(GetSettings().WinFlag & WF_PORTRAIT, 0u);
  WithDialog({[](HWND dialog) {
    EXPECT_LE(GetWindowRect(dialog).Width(), 30 * kPixelsPerColumn);
    EXPECT_EQ(GetWindowText(GetDlgItem(PageOf(dialog, PAGE_INDEX), IDC_OPT_SINGLE_INSTANCE)), u"起動CK");
    EXPECT_EQ(SendMessage(Tabs(dialog), TCM_GETITEMCOUNT), kSettingsPageCount);
    PressKey("Esc");
  }});
}

}  // namespace
}  // namespace zelb
