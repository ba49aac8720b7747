// The dialog manager: navigation, Enter and the default button, Esc, radio groups, mnemonics,
// pages, modal loops and where the keys go first.
#include "platform/ui/stand_in_fixture.h"

namespace zelb::test {
namespace {

enum : int { kDialog = 500, kNameEdit = 10, kCallEdit = 11, kFind = 12, kRadioA = 20, kRadioB = 21, kRadioC = 22,
             kLabel = 30, kPageDialog = 501, kPageEdit = 40, kTabs = 41 };

uint32_t Tab() { return WS_TABSTOP; }

DialogTemplate SearchTemplate(uint32_t findStyle) {
  return {kDialog, u"Search", 4, 2, 160, 64, WS_CAPTION,
          {
              {WC_STATIC, u"&Name", kLabel, 0, 0, 20, 8, SS_LEFT, 0},
              {WC_EDIT, u"", kNameEdit, 24, 0, 40, 8, Tab(), 0},
              {WC_EDIT, u"", kCallEdit, 24, 8, 40, 8, Tab(), 0},
              {WC_STATIC, u"not a stop", -1, 0, 16, 40, 8, SS_LEFT, 0},
              {WC_BUTTON, u"&Find", kFind, 0, 24, 30, 8, findStyle | Tab(), 0},
              {WC_BUTTON, u"A", kRadioA, 0, 32, 20, 8, BS_AUTORADIOBUTTON | Tab() | WS_GROUP, 0},
              {WC_BUTTON, u"B", kRadioB, 24, 32, 20, 8, BS_AUTORADIOBUTTON, 0},
              {WC_BUTTON, u"C", kRadioC, 48, 32, 20, 8, BS_AUTORADIOBUTTON, 0},
              {WC_BUTTON, u"OK", IDC_OK, 0, 48, 30, 8, BS_PUSHBUTTON | Tab() | WS_GROUP, 0},
              {WC_BUTTON, u"Cancel", IDC_CANCEL, 40, 48, 30, 8, BS_PUSHBUTTON | Tab(), 0},
          }};
}

std::vector<int> commands;

intptr_t RecordingDialog(HWND, uint32_t message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return 1;
  if (message == WM_COMMAND) {
    commands.push_back(LOWORD(wParam));
    return 1;
  }
  return 0;
}

class DialogTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    commands.clear();
    main_ = CreateLogged("main", WS_VISIBLE, nullptr, 0, {0, 0, CW_USEDEFAULT, 0});
  }
  HWND Open(uint32_t findStyle = BS_PUSHBUTTON) {
    RegisterDialogTemplate(SearchTemplate(findStyle));
    HWND dialog = CreateDialogFrom(kDialog, main_, RecordingDialog);
    ShowWindow(dialog, true);
    loop_.dialogs = {dialog};
    loop_.main = main_;
    return dialog;
  }
  void Keys(std::initializer_list<const char*> names) {
    for (const char* name : names) ASSERT_TRUE(PressKey(name)) << name;
    loop_.Run();
  }
  HWND main_ = nullptr;
  MainLoop loop_;
};

TEST_F(DialogTest, TabWalksTheTabStopsBothWaysAndSelectsEdits) {
  HWND dialog = Open();
  // WM_INITDIALOG answered nonzero: the first tab stop has the focus.
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kNameEdit));
  const struct {
    const char* key;
    int expected;
  } steps[] = {
      {"Tab", kCallEdit}, {"Tab", kFind},        {"Tab", kRadioA},         {"Tab", IDC_OK},
      {"Tab", IDC_CANCEL}, {"Tab", kNameEdit},   {"Shift+Tab", IDC_CANCEL}, {"Shift+Tab", IDC_OK},
  };
  for (const auto& step : steps) {
    Keys({step.key});
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), step.expected) << step.key;
  }
  // Arriving in an edit by Tab selects all of its text.
  SetWindowData(GetDlgItem(dialog, kCallEdit), kSlotSelection, 0);
  Keys({"Shift+Tab", "Shift+Tab", "Shift+Tab"});
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kCallEdit));
  EXPECT_EQ(GetWindowData(GetDlgItem(dialog, kCallEdit), kSlotSelection), static_cast<intptr_t>(MAKEWPARAM(0, 0xFFFF)));
  // Disabled and hidden controls are passed over.
  EnableWindow(GetDlgItem(dialog, kFind), false);
  ShowWindow(GetDlgItem(dialog, kRadioA), false);
  Keys({"Tab"});
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_OK);
  EXPECT_TRUE(commands.empty());
}

TEST_F(DialogTest, EnterGoesToTheFocusedButtonElseTheDefaultElseOk) {
  struct Case {
    const char* name;
    uint32_t findStyle;
    int focus;
    int setDefault;
    int expected;  // 0: no command
  };
  const Case cases[] = {
      {"in an edit, no default button: IDOK", BS_PUSHBUTTON, kNameEdit, 0, IDC_OK},
      {"in an edit, Find is the default push button", BS_DEFPUSHBUTTON, kNameEdit, 0, kFind},
      {"on a push button: that button", BS_DEFPUSHBUTTON, IDC_CANCEL, 0, IDC_CANCEL},
      {"DM_SETDEFID chose Cancel", BS_DEFPUSHBUTTON, kCallEdit, IDC_CANCEL, IDC_CANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND dialog = Open(c.findStyle);
    if (c.setDefault != 0) SendMessage(dialog, DM_SETDEFID, static_cast<WPARAM>(c.setDefault));
    SetFocus(GetDlgItem(dialog, c.focus));
    commands.clear();
    Keys({"Enter"});
    EXPECT_EQ(commands, std::vector<int>{c.expected});
    // The edit never saw the Enter as a character.
    EXPECT_EQ(GetDlgItemText(dialog, kNameEdit), u"");
    DestroyWindow(dialog);
  }
  // DM_SETDEFID makes the new default a default push button and the old one a plain one.
  HWND dialog = Open(BS_DEFPUSHBUTTON);
  SendMessage(dialog, DM_SETDEFID, IDC_OK);
  EXPECT_EQ(SendMessage(dialog, DM_GETDEFID), static_cast<LRESULT>(MAKEWPARAM(IDC_OK, DC_HASDEFID)));
  EXPECT_EQ(GetWindowStyle(GetDlgItem(dialog, kFind)) & BS_TYPEMASK, static_cast<uint32_t>(BS_PUSHBUTTON));
  EXPECT_EQ(GetWindowStyle(GetDlgItem(dialog, IDC_OK)) & BS_TYPEMASK, static_cast<uint32_t>(BS_DEFPUSHBUTTON));
}

TEST_F(DialogTest, EscAndTheCloseBoxGiveIdCancel) {
  HWND dialog = Open();
  Keys({"Esc"});
  SendMessage(dialog, WM_CLOSE);
  EXPECT_EQ(commands, (std::vector<int>{IDC_CANCEL, IDC_CANCEL}));
  EXPECT_TRUE(IsWindow(dialog));  // closing is the procedure's decision
}

TEST_F(DialogTest, TypingReachesTheFocusedEdit) {
  HWND dialog = Open();
  TypeText("JA1ABC");
  Keys({"Tab"});
  TypeText("東京");
  loop_.Run();
  EXPECT_EQ(GetDlgItemText(dialog, kNameEdit), u"JA1ABC");
  EXPECT_EQ(GetDlgItemText(dialog, kCallEdit), u"東京");
  char16_t buffer[4];
  EXPECT_EQ(GetDlgItemTextLimited(dialog, kNameEdit, buffer, 4), 3);
  EXPECT_EQ(std::u16string(buffer), u"JA1");
}

TEST_F(DialogTest, ArrowsMoveWithinARadioGroupAndCheck) {
  HWND dialog = Open();
  CheckDlgButton(dialog, kRadioB, true);
  SetFocus(GetDlgItem(dialog, kFind));
  Keys({"Tab"});  // a group is entered at its checked button
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), kRadioB);
  Keys({"Right"});
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), kRadioC);
  EXPECT_TRUE(IsDlgButtonChecked(dialog, kRadioC));
  EXPECT_FALSE(IsDlgButtonChecked(dialog, kRadioB));
  Keys({"Down"});  // wraps inside the group, never to OK
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), kRadioA);
  Keys({"Up"});
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), kRadioC);
  // Tab either way leaves the group from any of its buttons.
  Keys({"Shift+Tab"});
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), kFind);
  Keys({"Tab", "Right", "Tab"});
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_OK);
  Keys({"Shift+Tab"});
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), kRadioA);
  // An edit wants its arrows: they do not move the focus.
  SetFocus(GetDlgItem(dialog, kNameEdit));
  Keys({"Down"});
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), kNameEdit);
}

TEST_F(DialogTest, AltMnemonicClicksButtonsAndLabelsFocusTheirField) {
  HWND dialog = Open();
  SetFocus(GetDlgItem(dialog, kCallEdit));
  Keys({"Alt+F"});
  EXPECT_EQ(commands, std::vector<int>{kFind});
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), kCallEdit);  // a push button is clicked, not focused
  Keys({"Alt+N"});
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), kNameEdit);
  EXPECT_EQ(GetDlgItemText(dialog, kCallEdit), u"");  // no stray character
}

// A page (a child dialog inside a tab control) is reached by the outer dialog's Tab.
intptr_t PageHost(HWND dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    HWND page = CreateDialogFrom(kPageDialog, GetDlgItem(dialog, kTabs), RecordingDialog);
    EXPECT_NE(page, nullptr);
    ShowWindow(page, true);
    return 1;
  }
  return RecordingDialog(dialog, message, wParam, lParam);
}

TEST_F(DialogTest, PagesInsideATabControlAreNavigable) {
  RegisterDialogTemplate({kDialog, u"Settings", 0, 0, 160, 80, WS_CAPTION,
                          {
                              {u"LOGGED", u"tabs", kTabs, 0, 0, 160, 56, Tab(), 0},
                              {WC_BUTTON, u"OK", IDC_OK, 0, 64, 30, 8, BS_DEFPUSHBUTTON | Tab(), 0},
                          }});
  RegisterDialogTemplate({kPageDialog, u"", 2, 8, 150, 40, WS_CHILD,
                          {{WC_EDIT, u"", kPageEdit, 0, 0, 40, 8, Tab(), 0}}});
  HWND dialog = CreateDialogFrom(kDialog, main_, PageHost);
  ShowWindow(dialog, true);
  loop_.dialogs = {dialog};
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), kTabs);
  Keys({"Tab"});
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), kPageEdit);
  EXPECT_NE(GetWindowExStyle(GetParent(GetFocus())) & WS_EX_CONTROLPARENT, 0u);
  Keys({"Tab"});
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_OK);
  // Enter inside the page goes to the outer dialog's default button.
  Keys({"Shift+Tab", "Enter"});
  EXPECT_EQ(commands, std::vector<int>{IDC_OK});
  EXPECT_EQ(GetDlgItem(dialog, kPageEdit), nullptr);  // item lookup stays with direct children
}

// ---- Modal loops ---------------------------------------------------------------------------------

HWND outerDialog = nullptr;
HWND mainWindow = nullptr;
intptr_t modalResult = 0;
bool ownerWasDisabled = false;

intptr_t ModalProc(HWND dialog, uint32_t message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    ownerWasDisabled = !IsWindowEnabled(outerDialog);
    // A message posted to another window is still dispatched while the modal loop runs.
    PostMessage(mainWindow, WM_USER + 5);
    return 1;
  }
  if (message == WM_COMMAND) {
    commands.push_back(LOWORD(wParam));
    if (LOWORD(wParam) == IDC_OK || LOWORD(wParam) == IDC_CANCEL) EndDialog(dialog, LOWORD(wParam) == IDC_OK ? 42 : 0);
    return 1;
  }
  return 0;
}

intptr_t OuterProc(HWND dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == kFind) {
    modalResult = DialogBox(kPageDialog, dialog, ModalProc);
    return 1;
  }
  return RecordingDialog(dialog, message, wParam, lParam);
}

TEST_F(DialogTest, ModalLoopInsideAModelessDialogOffersKeysOnlyToItself) {
  RegisterDialogTemplate(SearchTemplate(BS_DEFPUSHBUTTON));
  RegisterDialogTemplate({kPageDialog, u"Confirm", 0, 0, 80, 24, WS_CAPTION,
                          {{WC_EDIT, u"", kPageEdit, 0, 0, 40, 8, Tab(), 0},
                           {WC_BUTTON, u"OK", IDC_OK, 0, 8, 30, 8, BS_DEFPUSHBUTTON | Tab(), 0}}});
  outerDialog = CreateDialogFrom(kDialog, main_, OuterProc);
  mainWindow = main_;
  ShowWindow(outerDialog, true);
  loop_.dialogs = {outerDialog};
  loop_.main = main_;
  loop_.accelerators = {{MOD_CONTROL, '1', 40011}};
  SetFocus(GetDlgItem(outerDialog, kFind));

  // Enter opens the modal dialog; inside it Ctrl+1 must not reach the main accelerators, typed
  // text goes to its edit, and Enter ends it.
  PressKey("Enter");
  AddIdleStep([] {
    EXPECT_EQ(GetActiveWindow(), GetTopLevelWindows().back());
    EXPECT_TRUE(ownerWasDisabled);
    PressKey("Ctrl+1");
    TypeText("ok");
  });
  AddIdleStep([] {
    EXPECT_EQ(GetDlgItemText(GetActiveWindow(), kPageEdit), u"ok");
    PressKey("Enter");
  });
  loop_.Run();

  EXPECT_EQ(modalResult, 42);
  EXPECT_TRUE(IsWindowEnabled(outerDialog));
  EXPECT_EQ(GetActiveWindow(), outerDialog);
  EXPECT_EQ(GetFocus(), GetDlgItem(outerDialog, kFind));
  const std::vector<int> expected{IDC_OK};
  EXPECT_EQ(commands, expected);                      // the modal dialog's OK only
  EXPECT_TRUE(LoggedNames(WM_COMMAND).empty());       // no accelerator reached the main window
  EXPECT_EQ(LoggedNames(WM_USER + 5), std::vector<std::string>{"main"});

  // Back in the main loop, Ctrl+1 with the focus in the dialog is still the dialog's key...
  Keys({"Ctrl+1"});
  EXPECT_TRUE(LoggedNames(WM_COMMAND).empty());
  // ...and once the main window has the focus, the dialogs decline it and the accelerator runs.
  SetFocus(main_);
  Keys({"Ctrl+1"});
  ASSERT_EQ(LoggedNames(WM_COMMAND), std::vector<std::string>{"main"});
  const auto command = std::find_if(MessageLog().begin(), MessageLog().end(),
                                    [](const LoggedMessage& m) { return m.message == WM_COMMAND; });
  EXPECT_EQ(command->wParam, MAKEWPARAM(40011, 1));
}

TEST_F(DialogTest, ModalLoopEndsWhenInputRunsOutOrOnQuit) {
  RegisterDialogTemplate({kPageDialog, u"Confirm", 0, 0, 80, 24, WS_CAPTION,
                          {{WC_BUTTON, u"OK", IDC_OK, 0, 8, 30, 8, BS_DEFPUSHBUTTON | Tab(), 0}}});
  outerDialog = main_;
  mainWindow = main_;
  EXPECT_EQ(DialogBox(kPageDialog, main_, ModalProc), IDC_CANCEL);
  EXPECT_TRUE(IsWindowEnabled(main_));
  EXPECT_EQ(GetTopLevelWindows().size(), 1u);

  AddIdleStep([] { PostQuitMessage(3); });
  EXPECT_EQ(DialogBox(kPageDialog, main_, ModalProc), IDC_CANCEL);
  Message message;
  EXPECT_FALSE(GetMessage(&message));  // the quit is there for the outer loop
  EXPECT_EQ(message.message, static_cast<uint32_t>(WM_QUIT));
  EXPECT_EQ(message.wParam, 3u);
  EXPECT_EQ(DialogBox(999, main_, ModalProc), -1);
}

}  // namespace
}  // namespace zelb::test
