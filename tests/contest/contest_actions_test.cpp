// Running a definition against a headless contest dialog: refresh, reset, commands, and the
// loops a user's file can build, which must all end.
#include "contest/contest_actions.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/message_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "resources/contest_controls.h"

namespace zelb {
namespace {

constexpr int kTemplate = 9140;
constexpr int kBrs0 = IDC_CONTEST_BRS0;
constexpr int kBrs5 = IDC_CONTEST_BRS0 + 5;
constexpr int kBcl1 = IDC_CONTEST_BCL0 + 1;

// The dialog's controls: the table's edits and buttons, and one button the table does not name.
DialogTemplate ContestTemplate() {
  DialogTemplate dialog{kTemplate, u"Contest", 0, 0, 300, 120, WS_CAPTION | WS_VISIBLE, {}};
  int x = 0;
  for (const ContestControl& control : ContestControlTable) {
    const bool edit = control.name[0] == 'E';
    dialog.controls.push_back({edit ? WC_EDIT : WC_BUTTON, u"", control.id, (x % 10) * 28, (x / 10) * 10, 24, 8,
                               WS_TABSTOP | (edit ? ES_AUTOHSCROLL : BS_PUSHBUTTON), 0});
    ++x;
  }
  dialog.controls.push_back({WC_BUTTON, u"", IDC_CONTEST_BUTTON, 0, 100, 24, 8, BS_PUSHBUTTON, 0});
  return dialog;
}

ContestDefinition* shown = nullptr;
std::vector<std::pair<int, int>> commands;  // (control, notification) as the dialog got them

// What the contest dialog does with commands, as far as the runner is concerned: FCLR resets,
// every other control runs its command actions.
intptr_t ContestTestDialog(HWND dialog, uint32_t message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return 1;
  if (message != WM_COMMAND || shown == nullptr) return 0;
  const int id = LOWORD(wParam);
  commands.emplace_back(id, HIWORD(wParam));
  if (id == IDC_CONTEST_FCLR) {
    const ContestCommandGuard guard(shown, id);
    if (guard.entered) ResetContestDialog(dialog, shown);
    return 1;
  }
  RunContestCommand(dialog, shown, id);
  return 1;
}

class ContestActionsTest : public testing::Test {
 protected:
  void SetUp() override {
    SetScreenSize(100 * kPixelsPerColumn, 30 * kPixelsPerRow);
    RegisterControlClasses();
    RegisterDialogTemplate(ContestTemplate());
    commands.clear();
    shown = nullptr;
    dialog_ = CreateDialogFrom(kTemplate, nullptr, ContestTestDialog);
    ASSERT_NE(dialog_, nullptr);
  }
  void TearDown() override { shown = nullptr; }

  // Parses `bytes` into the shown definition, its slots bound to this test's.
  void Use(const std::string& bytes) {
    ContestSyntax syntax;
    ASSERT_EQ(ParseContestDefinition(bytes, &definition_, &syntax), 0) << syntax.line;
    for (size_t i = 0; i < slots_.size(); ++i) definition_.searchSlots[i] = &slots_[i];
    shown = &definition_;
  }
  void Click(int id) {
    SendMessage(dialog_, WM_COMMAND, MAKEWPARAM(static_cast<uint16_t>(id), BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog_, id)));
  }
  std::u16string Text(int id) const { return GetDlgItemText(dialog_, id); }
  int Clicks(int id) const {
    int count = 0;
    for (const auto& command : commands) count += command.first == id && command.second == BN_CLICKED ? 1 : 0;
    return count;
  }

  HWND dialog_ = nullptr;
  ContestDefinition definition_;
  std::array<SearchSlot, kContestSlotCount> slots_;
};

TEST_F(ContestActionsTest, ResetRefreshesThenRunsInitThenSetsTheTitle) {
  // INIT runs after the refresh and so wins over ERSS's refresh text; "\x82\xB3\x82\xF1" is さん.
  Use("ERSS \"5NN\"\n"
      "ECDS \"\x82\xB3\x82\xF1\"\n"
      "BCL0 SEARCH 0\n"
      "BCL1 SEARCH 5\n"
      "INIT ERSS \"599\"; ECAL FOCUS\n"
      "TITLE \"ALL JA1\"\n");
  slots_[0].call = u"JA1ABC";
  SetDlgItemText(dialog_, kBcl1, u"old");
  ResetContestDialog(dialog_, &definition_);
  EXPECT_EQ(Text(IDC_CONTEST_ERSS), u"599");
  EXPECT_EQ(Text(IDC_CONTEST_ECDS), u"\u3055\u3093");
  EXPECT_EQ(Text(IDC_CONTEST_BCL0), u"JA1ABC");
  EXPECT_EQ(Text(kBcl1), u"");
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog_, IDC_CONTEST_ECAL));
  EXPECT_EQ(GetWindowText(dialog_), u"ALL JA1");

  // A refresh alone shows the slots as they are now.
  slots_[5].call = u"JR2XYZ";
  RefreshContestDialog(dialog_, &definition_);
  EXPECT_EQ(Text(kBcl1), u"JR2XYZ");
  EXPECT_EQ(Text(IDC_CONTEST_ERSS), u"5NN");
  EXPECT_FALSE(ContestActionsRunning(definition_));
}

TEST_F(ContestActionsTest, ATitleWithoutAStringEmptiesTheCaption) {
  Use("TITLE\n");
  ResetContestDialog(dialog_, &definition_);
  EXPECT_EQ(GetWindowText(dialog_), u"");
}

TEST_F(ContestActionsTest, AClickRunsTheControlsCommandActions) {
  Use("BRS5 \"5\"; ERSR MASK \"@@@\"; ECD1 FOCUS\n");
  ResetContestDialog(dialog_, &definition_);
  EXPECT_EQ(Text(kBrs5), u"5");
  HWND brs5 = GetDlgItem(dialog_, kBrs5);
  SendMessage(brs5, BM_SETSTYLE, BS_DEFPUSHBUTTON, 1);
  SetFocus(brs5);
  SetDlgItemText(dialog_, IDC_CONTEST_ERSR, u"5 9 9 9");
  Click(kBrs5);
  EXPECT_EQ(Text(IDC_CONTEST_ERSR), u"599");
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog_, IDC_CONTEST_ECD1));
  EXPECT_EQ(GetWindowStyle(brs5) & BS_TYPEMASK, BS_PUSHBUTTON);

  EXPECT_EQ(RunContestCommand(dialog_, &definition_, IDC_CONTEST_BUTTON), 1);
  EXPECT_EQ(RunContestCommand(dialog_, &definition_, IDC_CONTEST_BCL0), 0);  // no actions: nothing
}

TEST_F(ContestActionsTest, ExecIsAClickOfTheNamedControl) {
  Use("BOT0 \"go\"; BOT1 EXEC; FCLR EXEC\nBOT1 \"\"; ECD2 \"from BOT1\"\nINIT ECD1 \"reset\"\n");
  Click(IDC_CONTEST_BOT0);
  EXPECT_EQ(Text(IDC_CONTEST_ECD2), u"from BOT1");
  EXPECT_EQ(Text(IDC_CONTEST_ECD1), u"reset");
  EXPECT_EQ(Clicks(IDC_CONTEST_FCLR), 1);
}

TEST_F(ContestActionsTest, ActionsThatComeBackToThemselvesEnd) {
  // Each row: a definition and the click that starts it; every loop must end, each control
  // running its actions once per click that reaches it from outside.
  const struct {
    const char* file;
    int clicked;
    int clicksOfClicked;
  } loops[] = {
      {"BRS0 \"x\"; BRS0 EXEC\n", kBrs0, 2},                               // EXEC of itself
      {"BRS0 \"a\"; BRS1 EXEC\nBRS1 \"b\"; BRS0 EXEC\n", kBrs0, 2},        // two that EXEC each other
      {"FCLR \"\"\nINIT FCLR EXEC\n", IDC_CONTEST_FCLR, 2},               // a reset that resets
      {"BRS0 \"\"; FCLR EXEC\nINIT BRS0 EXEC\n", kBrs0, 2},                // a reset that clicks back
  };
  for (const auto& loop : loops) {
    definition_ = ContestDefinition{};
    commands.clear();
    Use(loop.file);
    Click(loop.clicked);
    EXPECT_EQ(Clicks(loop.clicked), loop.clicksOfClicked) << loop.file;
    EXPECT_FALSE(ContestActionsRunning(definition_)) << loop.file;
  }
}

TEST_F(ContestActionsTest, AnEditWhoseActionsChangeItsOwnTextRunsThemOnce) {
  // Setting ECAL's text notifies the dialog again, which must not run ECAL's actions again.
  Use("ECAL \"\"; ECAL MASK \"@@@@\"; ECD1 \"seen\"\n");
  SetDlgItemText(dialog_, IDC_CONTEST_ECAL, u"1a2b3");
  EXPECT_EQ(Text(IDC_CONTEST_ECAL), u"123");
  EXPECT_EQ(Text(IDC_CONTEST_ECD1), u"seen");
  EXPECT_FALSE(ContestActionsRunning(definition_));
}

TEST_F(ContestActionsTest, AChainLongerThanTheNestingCapStops) {
  // BRS0 clicks BRS1, which clicks BRS2, and so on through 20 controls; the last one marks ECD2.
  auto chain = [](int links) {
    std::string file;
    for (int i = 0; i < links; ++i) {
      file += std::string(ContestControlTable[static_cast<size_t>(7 + i)].name) + " \"\"; " +
              ContestControlTable[static_cast<size_t>(8 + i)].name + " EXEC\n";
    }
    return file + ContestControlTable[static_cast<size_t>(7 + links)].name + " \"\"; ECD2 \"end\"\n";
  };
  Use(chain(3));
  Click(kBrs0);
  EXPECT_EQ(Text(IDC_CONTEST_ECD2), u"end");

  definition_ = ContestDefinition{};
  SetDlgItemText(dialog_, IDC_CONTEST_ECD2, u"");
  Use(chain(20));
  Click(kBrs0);
  EXPECT_EQ(Text(IDC_CONTEST_ECD2), u"");
  EXPECT_FALSE(ContestActionsRunning(definition_));
}

TEST_F(ContestActionsTest, AFanOutOfExecsStopsAtTheBudgetWithOneMessage) {
  // Eight buttons, each clicking the other seven: within the nesting cap that is 8^15 runs, so
  // only the budget can end it. The click after it works again with a budget of its own.
  std::string file;
  for (int i = 0; i < 8; ++i) {
    file += std::string(ContestControlTable[static_cast<size_t>(7 + i)].name) + " \"\"";
    for (int j = 0; j < 8; ++j) {
      if (j != i) file += std::string("; ") + ContestControlTable[static_cast<size_t>(7 + j)].name + " EXEC";
    }
    file += "\n";
  }
  file += "ECD1 \"\"; ECD1 \"seen\"\n";
  Use(file);
  definition_.fileName = u"/tmp/FAN.ZBC";
  ClearRecordedMessageBoxes();
  Click(kBrs0);
  EXPECT_FALSE(ContestActionsRunning(definition_));
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(RecordedMessageBoxes()[0].caption, u"ZELB1141-E");
  EXPECT_NE(RecordedMessageBoxes()[0].text.find(u"/tmp/FAN.ZBC"), std::u16string::npos);

  Click(IDC_CONTEST_ECD1);
  EXPECT_EQ(Text(IDC_CONTEST_ECD1), u"seen");
  EXPECT_EQ(RecordedMessageBoxes().size(), 1u);
}

}  // namespace
}  // namespace zelb
