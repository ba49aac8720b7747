// The settings dialog walked page by page from the keyboard, in both layouts: one value of every
// kind changed on each of the eight pages. OK writes them all to the settings file and the
// default-values file and the program follows them; キャンセル and Esc leave every file as it was
// and the program as it ran.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace zelb {
namespace {

using test::DemoHome;
using test::TmuxSession;

// The option bits of the walk: every box of the Index, Option and LogClear pages is toggled.
// Single instance, use index, index cache.
constexpr uint32_t kIndexBits = 0x00000800 | 0x00000008 | 0x00000010;
// Dup check, log search, set time, base-log update, no move to last, descending, DX in UTC.
constexpr uint32_t kOption1Bits = 0x00000002 | 0x00000004 | 0x00001000 | 0x00010000 | 0x00002000 | 0x00040000 |
                                  0x00080000;
// Auto IME, confirm update, copy log info, show W/C, to half-width, first JAALL (TmpFlag: always copy).
constexpr uint32_t kOption2WinBits = 0x00000020 | 0x00000040 | 0x00000080 | 0x00000200 | 0x00000400 | 0x01000000;
constexpr uint32_t kAlwaysCopy = 0x4;
constexpr uint32_t kFirstClear = 0x2;
constexpr uint32_t kAllClearBits = 0x7FFF;  // the fourteen boxes, Date/Time standing for two bits
constexpr uint32_t kMenuHidden = 0x00000001;
constexpr uint32_t kUseIndex = 0x00000008;
constexpr uint32_t kDescending = 0x00040000;
constexpr uint32_t kPortrait = 0x00100000;

uint32_t DwordValue(const std::string& registry, const std::string& name) {
  std::smatch match;
  if (!std::regex_search(registry, match, std::regex("\"" + name + "\"=dword:([0-9a-fA-F]{8})"))) return 0xDEADBEEF;
  return static_cast<uint32_t>(std::stoul(match[1].str(), nullptr, 16));
}

std::string TextValue(const std::string& registry, const std::string& name) {
  std::smatch match;
  if (!std::regex_search(registry, match, std::regex("\"" + name + "\"=\"([^\"]*)\""))) return "<none>";
  return match[1].str();
}

// The values of one key of a default-values file, in file order (newest first).
std::vector<std::string> DefaultValues(const std::string& file, const std::string& key) {
  std::vector<std::string> values;
  for (std::string line : test::SplitLines(file)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(key + ":", 0) == 0) values.push_back(line.substr(key.size() + 1));
  }
  return values;
}

// The "No." of the list rows on the screen, top down.
std::vector<std::string> RowNumbers(const std::string& screen) {
  std::vector<std::string> numbers;
  for (const std::string& line : test::SplitLines(screen)) {
    const std::string word = test::FirstWord(line);
    if (!word.empty() && word.find_first_not_of("0123456789") == std::string::npos) numbers.push_back(word);
  }
  return numbers;
}

// The files the walk names on the Files page, made beside the demo's.
struct WalkFiles {
  explicit WalkFiles(const DemoHome& home)
      : baseLog(home.MakeLog("SMALL.TXT", 5)),
        defaults(home.File("OTHER.ZBE")),
        master(home.File("master2.txt")),
        contest(home.File("PREF.ZBC")),
        jaall(home.File("JAALL2.ZBJ")) {
    test::WriteBytes(defaults,
                     "# Zelbook for WindowsCE Default File\n# Create : ZelbCE Ver. 1.00\n"
                     "FREQ:28\nMODE:AM\nREM1:fromother\nRSTH:55\nRSTM:56\nQSL-:Q\nREMK:QRP 5W\n");
    test::WriteBytes(master, test::ReadBytes(home.File("master.txt")));
    test::WriteBytes(jaall, test::ReadBytes(home.File("JAALL.ZBJ")));
  }
  std::string baseLog, defaults, master, contest, jaall;
};

void OpenSettings(TmuxSession& session, bool portrait) {
  if (portrait) {
    session.Keys("M-m");
    ASSERT_TRUE(session.WaitFor("ﾂｰﾙ")) << session.Screen();
    session.Keys("t");
  } else {
    session.Keys("M-t");
  }
  ASSERT_TRUE(session.WaitFor("Index再構築")) << session.Screen();
  session.Keys("Enter");
  ASSERT_TRUE(session.WaitFor("LogClear")) << session.Screen();
  ASSERT_TRUE(session.WaitFor("─ RST")) << session.Screen();  // the Default page comes first
}

// From the row of tabs: `moves` (Left or Right) to the page whose text `shows`.
void GoToPage(TmuxSession& session, const std::string& moves, const std::string& shows) {
  session.Keys(moves);
  ASSERT_TRUE(session.WaitFor(shows)) << session.Screen();
}

// Tab into the page and Space on each of its `boxes` check boxes, then back to the tabs.
void ToggleEveryBox(TmuxSession& session, int boxes) {
  for (int i = 0; i < boxes; ++i) session.Keys("Tab Space");
  for (int i = 0; i < boxes; ++i) session.Keys("BTab");
}

// Presses the Browse button that has the focus and picks `name` in the file dialog, which must
// start in the folder of the name shown.
void BrowseTo(TmuxSession& session, const std::string& folder, const std::string& name) {
  session.Keys("Space");
  ASSERT_TRUE(session.WaitFor("ファイル名:")) << session.Screen();
  EXPECT_TRUE(session.WaitFor("│" + folder + " ")) << session.Screen();  // the dialog's folder line
  session.Text(name);
  session.Keys("Enter");
  ASSERT_TRUE(session.WaitForGone("ファイル名:")) << session.Screen();
}

// Every page once, from the dialog as it opens (Default page, tabs focused) back to the tabs.
void ChangeEveryPage(TmuxSession& session, const DemoHome& home, const WalkFiles& files) {
  // Files first, so that the Default page then edits the values of the file named there.
  ASSERT_NO_FATAL_FAILURE(GoToPage(session, "Right Right Right Right Right Right Right", "Default FILE"));
  session.Keys("Tab Tab");  // the base log's Browse
  ASSERT_NO_FATAL_FAILURE(BrowseTo(session, home.path(), "SMALL.TXT"));
  session.Keys("Tab");
  session.Text(files.defaults);
  session.Keys("Tab Tab");
  session.Text(files.master);
  session.Keys("Tab Tab Tab");  // the contest file's Browse
  ASSERT_NO_FATAL_FAILURE(BrowseTo(session, home.path(), "PREF.ZBC"));
  session.Keys("Tab");
  session.Text(files.jaall);
  session.Keys("BTab BTab BTab BTab BTab BTab BTab BTab BTab");

  // Leaving the Files page shows the values of the default-values file just named.
  ASSERT_NO_FATAL_FAILURE(GoToPage(session, "Left Left Left Left Left Left Left", "fromother"));
  const char* typed[] = {"1.9", "RTTY", "walked", "second", "57", "58", "Z"};
  for (const char* text : typed) {
    session.Keys("Tab");
    session.Text(text);
  }
  session.Keys("BTab BTab BTab BTab BTab BTab BTab");

  ASSERT_NO_FATAL_FAILURE(GoToPage(session, "Right", "非表示"));
  ASSERT_TRUE(session.WaitFor("(*) 表示")) << session.Screen();
  session.Keys("Tab Down");
  ASSERT_TRUE(session.WaitFor("(*) 非表示")) << session.Screen();
  session.Keys("BTab");

  ASSERT_NO_FATAL_FAILURE(GoToPage(session, "Right", "Index使用"));
  ToggleEveryBox(session, 3);
  ASSERT_NO_FATAL_FAILURE(GoToPage(session, "Right", "二重交信CK"));
  ToggleEveryBox(session, 7);
  ASSERT_NO_FATAL_FAILURE(GoToPage(session, "Right", "自動IME起動"));
  ToggleEveryBox(session, 7);
  ASSERT_NO_FATAL_FAILURE(GoToPage(session, "Right", "ﾌｧｰｽﾄｸﾘｱ"));
  ToggleEveryBox(session, 1);
  ASSERT_NO_FATAL_FAILURE(GoToPage(session, "Right", "Date/Time"));
  ToggleEveryBox(session, 14);
}

enum class Close { kOk, kCancelButton, kEscape };

struct Walk {
  const char* name;
  bool portrait;
  bool indexAtStart;
  Close close;
};

// The demo started in the walk's layout, with the walk's files beside it and what it held before.
class SettingsWalk : public testing::TestWithParam<Walk> {
 protected:
  void SetUp() override {
    const Walk& walk = GetParam();
    winFlag_ = DwordValue(home_.Registry(), "WinFlag");
    ASSERT_NE(winFlag_, 0xDEADBEEFu) << home_.Registry();
    if (walk.portrait) winFlag_ |= kPortrait;
    if (!walk.indexAtStart) winFlag_ &= ~kUseIndex;
    ASSERT_EQ(winFlag_ & (kMenuHidden | kDescending), 0u);
    char flag[20];
    std::snprintf(flag, sizeof flag, "dword:%08x", winFlag_);
    home_.SetValue("WinFlag", flag);
    demoDefaults_ = test::ReadBytes(home_.File("ZelbCE.ZBE"));
    otherDefaults_ = test::ReadBytes(files_.defaults);
    menuText_ = walk.portrait ? "メニュー" : "ﾂｰﾙ";

    session_ = test::StartZelbce(home_.path());
    ASSERT_TRUE(test::WaitForSelected(*session_, "3000")) << session_->Screen();
    ASSERT_TRUE(session_->WaitFor(menuText_)) << session_->Screen();
    // Start-up is over once the list is drawn: a first start has added the key bindings by then.
    registry_ = home_.Registry();
  }

  // OK: the settings file holds every page's values, the default values went into the file named
  // on the Files page, and the program follows them.
  void ExpectApplied() {
    ASSERT_TRUE(test::WaitUntil([&] { return home_.Registry() != registry_; })) << home_.Registry();
    const std::string saved = home_.Registry();
    EXPECT_EQ(DwordValue(saved, "WinFlag"), (winFlag_ ^ kIndexBits ^ kOption1Bits ^ kOption2WinBits) | kMenuHidden);
    EXPECT_EQ(DwordValue(saved, "TmpFlag"), DwordValue(registry_, "TmpFlag") ^ kAlwaysCopy ^ kFirstClear);
    EXPECT_EQ(DwordValue(saved, "ClrFlag"), DwordValue(registry_, "ClrFlag") ^ kAllClearBits);
    EXPECT_EQ(TextValue(saved, "BakFile"), files_.baseLog);
    EXPECT_EQ(TextValue(saved, "DefFile"), files_.defaults);
    EXPECT_EQ(TextValue(saved, "MstFile"), files_.master);  // written only once it loaded
    EXPECT_EQ(TextValue(saved, "Contest"), files_.contest);
    EXPECT_EQ(TextValue(saved, "JaAll"), files_.jaall);

    const std::string written = test::ReadBytes(files_.defaults);
    const std::pair<const char*, const char*> newest[] = {{"FREQ", "1.9"}, {"MODE", "RTTY"}, {"REM1", "walked"},
                                                          {"REM2", "second"}, {"RSTH", "57"}, {"RSTM", "58"},
                                                          {"QSL-", "Z"}};
    for (const auto& [key, value] : newest) {
      const std::vector<std::string> values = DefaultValues(written, key);
      ASSERT_FALSE(values.empty()) << key << "\n" << written;
      EXPECT_EQ(values.front(), value) << key << "\n" << written;
    }
    EXPECT_EQ(DefaultValues(written, "FREQ"), (std::vector<std::string>{"1.9", "28"}));
    EXPECT_EQ(DefaultValues(written, "REMK"), std::vector<std::string>{"QRP 5W"});  // kept, though no page edits it
    EXPECT_EQ(test::ReadBytes(home_.File("ZelbCE.ZBE")), demoDefaults_);

    // No menu bar, the small log listed newest first, its index as chosen.
    EXPECT_TRUE(session_->WaitForGone(menuText_)) << session_->Screen();
    EXPECT_TRUE(test::WaitUntil([&] {
      return RowNumbers(session_->Screen()) == std::vector<std::string>{"5", "4", "3", "2", "1"};
    })) << session_->Screen();
    EXPECT_EQ(std::filesystem::exists(home_.File("SMALL.ZBI")), !GetParam().indexAtStart);
    // A new entry dialog starts with the new defaults.
    session_->Keys("C-1");
    EXPECT_TRUE(session_->WaitFor("RTTY")) << session_->Screen();
    EXPECT_TRUE(session_->WaitFor("walked")) << session_->Screen();
  }

  // キャンセル or Esc: nothing was written, and the program runs on its old files and options.
  void ExpectUntouched() {
    ASSERT_FALSE(test::WaitUntil([&] { return home_.Registry() != registry_; }, std::chrono::seconds(1)));
    EXPECT_EQ(test::ReadBytes(home_.File("ZelbCE.ZBE")), demoDefaults_);
    EXPECT_EQ(test::ReadBytes(files_.defaults), otherDefaults_);
    EXPECT_TRUE(session_->WaitFor(menuText_)) << session_->Screen();
    EXPECT_TRUE(test::WaitForSelected(*session_, "3000")) << session_->Screen();
    EXPECT_FALSE(std::filesystem::exists(home_.File("SMALL.ZBI")));

    // The dialog opened again shows the old default values and names.
    ASSERT_NO_FATAL_FAILURE(OpenSettings(*session_, GetParam().portrait));
    EXPECT_EQ(session_->Screen().find("fromother"), std::string::npos) << session_->Screen();
    ASSERT_NO_FATAL_FAILURE(GoToPage(*session_, "Right Right Right Right Right Right Right", "Default FILE"));
    // The base log's Browse starts from the name shown, which a narrow edit may not show whole.
    session_->Keys("Tab Tab Space");
    EXPECT_TRUE(session_->WaitFor("ファイル名:BACKUP.TXT")) << session_->Screen();
    test::PressEscape(*session_);
    ASSERT_TRUE(session_->WaitForGone("ファイル名:")) << session_->Screen();
    test::PressEscape(*session_);
    ASSERT_TRUE(session_->WaitForGone("LogClear")) << session_->Screen();

    // The exit writes the layout half from memory, TmpFlag among it: the options are the old ones.
    session_->Keys("M-x");
    int status = -1;
    ASSERT_TRUE(test::WaitForEnd(*session_, &status)) << session_->Screen();
    const std::string after = home_.Registry();
    for (const char* name : {"WinFlag", "TmpFlag", "ClrFlag"}) {
      EXPECT_EQ(DwordValue(after, name), DwordValue(registry_, name)) << name;
    }
    for (const char* name : {"BakFile", "DefFile", "MstFile", "Contest", "JaAll"}) {
      EXPECT_EQ(TextValue(after, name), TextValue(registry_, name)) << name;
    }
  }

  DemoHome home_;
  const WalkFiles files_{home_};
  uint32_t winFlag_ = 0;
  std::string demoDefaults_, otherDefaults_, menuText_, registry_;
  std::unique_ptr<TmuxSession> session_;
};

TEST_P(SettingsWalk, EveryPageChangedThenClosed) {
  ASSERT_NO_FATAL_FAILURE(OpenSettings(*session_, GetParam().portrait));
  ASSERT_NO_FATAL_FAILURE(ChangeEveryPage(*session_, home_, files_));
  switch (GetParam().close) {
    case Close::kOk: session_->Keys("Enter"); break;
    case Close::kCancelButton: session_->Keys("BTab Space"); break;  // from the tabs back to キャンセル
    case Close::kEscape: test::PressEscape(*session_); break;
  }
  ASSERT_TRUE(session_->WaitForGone("LogClear")) << session_->Screen();
  if (GetParam().close == Close::kOk) {
    ExpectApplied();
  } else {
    ExpectUntouched();
  }
}

const Walk kWalks[] = {
    {"LandscapeOk", false, true, Close::kOk},
    {"PortraitOkTurningTheIndexOn", true, false, Close::kOk},
    {"LandscapeCancelButton", false, true, Close::kCancelButton},
    {"PortraitEscape", true, true, Close::kEscape},
};

INSTANTIATE_TEST_SUITE_P(EndToEnd, SettingsWalk, testing::ValuesIn(kWalks),
                         [](const testing::TestParamInfo<Walk>& walk) { return std::string(walk.param.name); });

}  // namespace
}  // namespace zelb
