// Windows, messages and the queue: order of sent, posted and input messages, destruction,
// subclassing, focus and activation, key state.
#include "platform/ui/stand_in_fixture.h"

namespace zelb::test {
namespace {

using WindowTest = UiTest;

// Entries come out in log order as "name:number", with the message number in decimal. For example,
// WM_DESTROY to "main" gives "main:2" and WM_NCDESTROY gives "main:130"; other messages are
// skipped.
std::vector<std::string> Sequence(std::initializer_list<uint32_t> kinds) {
  std::vector<std::string> out;
  for (const auto& entry : MessageLog()) {
    for (uint32_t kind : kinds) {
      if (entry.message == kind) out.push_back(entry.who + ":" + std::to_string(kind));
    }
  }
  return out;
}

// Posted messages come before input and WM_QUIT only when nothing else is left; a message sent
// from inside a handler runs at once, nested.
TEST_F(WindowTest, QueueOrderIsPostedThenInputThenQuit) {
  HWND main = CreateLogged("main", WS_VISIBLE, nullptr);
  ASSERT_EQ(GetFocus(), main);
  // These are queued as input, then quit, then two posts, yet the loop below sees the posts first
  // and the quit last.
  InjectText(u"x");
  PostQuitMessage(7);
  PostMessage(main, WM_USER + 1);
  PostMessage(main, WM_USER + 2);

  std::vector<uint32_t> order;
  Message message;
  // GetMessage returns false on WM_QUIT and leaves that message, with its exit code, in `message`.
  while (GetMessage(&message)) {
    order.push_back(message.message);
    DispatchMessage(message);
  }
  EXPECT_EQ(order, (std::vector<uint32_t>{WM_USER + 1, WM_USER + 2, WM_CHAR}));
  EXPECT_EQ(message.message, static_cast<uint32_t>(WM_QUIT));
  EXPECT_EQ(message.wParam, 7u);
  // The quit was taken; with no idle handler the empty queue ends the loop with WM_NULL.
  SetIdleHandler(nullptr);
  EXPECT_FALSE(GetMessage(&message));
  EXPECT_EQ(message.message, static_cast<uint32_t>(WM_NULL));
}

LRESULT NestingProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 1) {
    // The markers go straight into the log, so where "main:2" falls between them shows when the
    // nested send ran.
    MessageLog().push_back({"before", message, 0, 0});
    SendMessage(window, WM_USER + 2);  // runs now, inside this handler
    PostMessage(window, WM_USER + 3);  // waits for the loop
    MessageLog().push_back({"after", message, 0, 0});
    return 0;
  }
  // Everything else is handled as a plain LOGGED window, so WM_USER+2 is logged under the name
  // "main".
  return LoggedProc(window, message, wParam, lParam);
}

TEST_F(WindowTest, SentMessagesNestAndPostedOnesWait) {
  HWND main = CreateLogged("main", WS_VISIBLE, nullptr);
  SetWindowProc(main, NestingProc);
  // The log is cleared so the creation messages are left out of the comparison.
  MessageLog().clear();
  SendMessage(main, WM_USER + 1);
  std::vector<std::string> names;
  for (const auto& entry : MessageLog()) names.push_back(entry.who + ":" + std::to_string(entry.message - WM_USER));
  EXPECT_EQ(names, (std::vector<std::string>{"before:1", "main:2", "after:1"}));
  Message message;
  // WM_USER+3 is still queued after SendMessage has returned.
  ASSERT_TRUE(PeekMessage(&message));
  EXPECT_EQ(message.message, WM_USER + 3);
}

TEST_F(WindowTest, TranslateMessageMakesCharacters) {
  struct Case {
    const char* key;
    uint32_t message;
    WPARAM ch;
  };
  // Ctrl with a letter gives that letter's place in the alphabet (W is 23, F is 6), and Alt+S
  // gives a lowercase 's' as WM_SYSCHAR; Ctrl+digit, arrows and F10 give no character.
  const Case cases[] = {
      {"a", WM_CHAR, 'a'},           {"Shift+a", WM_CHAR, 'A'},     {"Ctrl+W", WM_CHAR, 23},
      {"Ctrl+F", WM_CHAR, 6},        {"Enter", WM_CHAR, 13},        {"Esc", WM_CHAR, 27},
      {"Tab", WM_CHAR, 9},           {"Backspace", WM_CHAR, 8},     {"Alt+S", WM_SYSCHAR, 's'},
      {"Ctrl+1", WM_NULL, 0},        {"Down", WM_NULL, 0},          {"F10", WM_NULL, 0},
  };
  HWND main = CreateLogged("main", WS_VISIBLE, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    MessageLog().clear();
    ASSERT_TRUE(PressKey(c.key));
    // Characters appear only once the loop has translated the key messages.
    RunUntilIdle();
    std::vector<LoggedMessage> chars;
    for (const auto& entry : MessageLog()) {
      if (entry.message == WM_CHAR || entry.message == WM_SYSCHAR) chars.push_back(entry);
    }
    if (c.message == WM_NULL) {
      EXPECT_TRUE(chars.empty());
    } else {
      ASSERT_EQ(chars.size(), 1u);
      EXPECT_EQ(chars[0].message, c.message);
      EXPECT_EQ(chars[0].wParam, c.ch);
    }
  }
  // Alt and F10 make system keys.
  MessageLog().clear();
  PressKey("Alt+X");
  PressKey("F10");
  RunUntilIdle();
  EXPECT_EQ(LoggedNames(WM_SYSKEYDOWN).size(), 2u);
  EXPECT_TRUE(LoggedNames(WM_KEYDOWN).empty());
  EXPECT_NE(main, nullptr);
}

// The index is 0 for Ctrl, 1 for 'W' and 2 for Shift. KeyStateProc fills each array as the
// matching message arrives, and a negative value means the key is held.
int16_t stateDuringKeyDown[3];
int16_t stateDuringKeyUp[3];
int16_t stateDuringChar[3];

LRESULT KeyStateProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  int16_t* into = message == WM_KEYDOWN ? stateDuringKeyDown
                  : message == WM_KEYUP ? stateDuringKeyUp
                  : message == WM_CHAR  ? stateDuringChar
                                        : nullptr;
  if (into != nullptr) {
    into[0] = GetKeyState(VK_CONTROL);
    into[1] = GetKeyState('W');
    into[2] = GetKeyState(VK_SHIFT);
  }
  return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(WindowTest, KeyStateIsThatOfTheMessageBeingHandled) {
  HWND main = CreateLogged("main", WS_VISIBLE, nullptr);
  SetWindowProc(main, KeyStateProc);
  PressKey("Ctrl+W");
  RunUntilIdle();
  // During Ctrl+W's key-down both Ctrl and W are held and Shift is not.
  EXPECT_LT(stateDuringKeyDown[0], 0);
  EXPECT_LT(stateDuringKeyDown[1], 0);
  EXPECT_EQ(stateDuringKeyDown[2], 0);
  EXPECT_LT(stateDuringChar[0], 0);  // the character comes before the key is let go
  EXPECT_LT(stateDuringKeyUp[0], 0);
  // By the key-up W is already released while Ctrl is still down.
  EXPECT_EQ(stateDuringKeyUp[1], 0);
  // After the press nothing is held any more.
  EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
  EXPECT_EQ(GetKeyState('W'), 0);
}

// Owned windows and children get WM_DESTROY before the owner's own handling is over, and
// every handle is dead afterwards; messages to dead handles do nothing.
TEST_F(WindowTest, DestroyReachesOwnedWindowsAndChildrenFirst) {
  HWND main = CreateLogged("main", WS_VISIBLE, nullptr);
  HWND list = CreateLogged("list", WS_CHILD | WS_VISIBLE, main, 5);
  HWND entry = CreateLogged("entry", WS_VISIBLE, main);
  HWND field = CreateLogged("field", WS_CHILD | WS_VISIBLE, entry, 7);
  // The window is created with `field` as its parent argument, yet its owner comes out as `entry`,
  // the top-level window above that child.
  HWND popup = CreateLogged("popup", WS_VISIBLE, field);  // owned through the field's dialog
  EXPECT_EQ(GetOwner(popup), entry);
  PostMessage(entry, WM_USER);
  MessageLog().clear();

  PostMessage(main, WM_CLOSE);
  RunUntilIdle();

  // Traced order: main's destruction first takes its owned windows. The popup finishes completely,
  // then entry, whose child field finishes before entry's own 130. Only then comes main's 2, its
  // child list, and main's 130 last.
  EXPECT_EQ(Sequence({WM_DESTROY, WM_NCDESTROY}),
            (std::vector<std::string>{"popup:2", "popup:130", "entry:2", "field:2", "field:130", "entry:130",
                                      "main:2", "list:2", "list:130", "main:130"}));
  for (HWND window : {main, list, entry, field, popup}) {
    EXPECT_FALSE(IsWindow(window));
    // A message sent to a dead handle answers 0.
    EXPECT_EQ(SendMessage(window, WM_GETTEXTLENGTH), 0);
  }
  EXPECT_FALSE(PostMessage(main, WM_USER));
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_TRUE(GetTopLevelWindows().empty());
}

// A window that destroys others (or itself) from inside its own WM_DESTROY.
LRESULT DestroyingProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The message is logged before any children are destroyed, so "main:2" comes first.
  const LRESULT result = LoggedProc(window, message, wParam, lParam);
  if (message == WM_DESTROY) {
    for (HWND child : GetChildren(window)) DestroyWindow(child);
    // DestroyWindow returns false for a window that is already being destroyed.
    EXPECT_FALSE(DestroyWindow(window));  // already on its way
  }
  return result;
}

TEST_F(WindowTest, DestroyingChildrenInsideWmDestroyIsSafe) {
  HWND main = CreateLogged("main", WS_VISIBLE, nullptr);
  HWND a = CreateLogged("a", WS_CHILD | WS_VISIBLE, main);
  HWND b = CreateLogged("b", WS_CHILD | WS_VISIBLE, main);
  SetWindowProc(main, DestroyingProc);
  MessageLog().clear();
  EXPECT_TRUE(DestroyWindow(main));
  // Each child is destroyed once, inside main's WM_DESTROY, and is not destroyed again after it.
  EXPECT_EQ(Sequence({WM_DESTROY, WM_NCDESTROY}),
            (std::vector<std::string>{"main:2", "a:2", "a:130", "b:2", "b:130", "main:130"}));
  EXPECT_FALSE(IsWindow(a));
  EXPECT_FALSE(IsWindow(b));
  EXPECT_FALSE(IsWindow(main));
}

TEST_F(WindowTest, CreateFailsWhenWmCreateRefuses) {
  // The final -1 reaches LoggedProc's WM_CREATE as params->param, which makes creation fail.
  EXPECT_EQ(CreateLogged("refused", WS_VISIBLE, nullptr, 0, {0, 0, 80, 28}, -1), nullptr);
  EXPECT_TRUE(GetTopLevelWindows().empty());
  CreateParams unknown;
  unknown.className = u"NOSUCHCLASS";
  EXPECT_EQ(CreateWindowFrom(unknown), nullptr);
  // "LOGGED" was already registered in SetUp, so registering it again in lowercase is refused.
  EXPECT_FALSE(RegisterWindowClass({u"logged", LoggedProc, 0}));  // names ignore case
}

// ---- Subclassing -------------------------------------------------------------------------------

WindowProc previousProc = nullptr;
// These are globals because SubclassProc has no other place to keep them; previousProc is the
// procedure that SetWindowProc replaced.
bool restoreInDestroy = false;

LRESULT SubclassProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  MessageLog().push_back({"sub", message, wParam, lParam});
  if (message == WM_CHAR && wParam == 'q') return 0;  // taken before the control sees it
  if (message == WM_DESTROY && restoreInDestroy) {
    // The field's procedure is put back before chaining, so WM_NCDESTROY later reaches only
    // LoggedProc.
    SetWindowProc(window, previousProc);
    return CallWindowProc(previousProc, window, message, wParam, lParam);
  }
  return CallWindowProc(previousProc, window, message, wParam, lParam);
}

TEST_F(WindowTest, SubclassSeesMessagesFirstAndCanBeRestored) {
  for (bool inDestroy : {false, true}) {
    SCOPED_TRACE(inDestroy ? "restored in WM_DESTROY" : "restored before");
    restoreInDestroy = inDestroy;
    HWND main = CreateLogged("main", WS_VISIBLE, nullptr);
    HWND field = CreateLogged("field", WS_CHILD | WS_VISIBLE | WS_TABSTOP, main);
    previousProc = SetWindowProc(field, SubclassProc);
    EXPECT_EQ(previousProc, &LoggedProc);
    EXPECT_EQ(GetWindowProc(field), &SubclassProc);
    SetFocus(field);
    MessageLog().clear();
    TypeText("qa");
    RunUntilIdle();
    // Typing "qa": the subclass logs both characters, but the field itself sees only 'a'.
    EXPECT_EQ(LoggedNames(WM_CHAR), (std::vector<std::string>{"sub", "sub", "field"}));
    if (!inDestroy) {
      EXPECT_EQ(SetWindowProc(field, previousProc), &SubclassProc);
    }
    MessageLog().clear();
    DestroyWindow(main);
    // After the restore only the control's own procedure runs.
    EXPECT_EQ(LoggedNames(WM_NCDESTROY), (std::vector<std::string>{"field", "main"}));
    // When the restore happens in WM_DESTROY, the subclass still sees that one WM_DESTROY and
    // passes it on to the field.
    EXPECT_EQ(LoggedNames(WM_DESTROY),
              inDestroy ? (std::vector<std::string>{"main", "sub", "field"}) : (std::vector<std::string>{"main", "field"}));
  }
}

// ---- Focus and activation ------------------------------------------------------------------------

TEST_F(WindowTest, FocusMovesWithKillThenSetAndActivationFollows) {
  HWND main = CreateLogged("main", WS_VISIBLE, nullptr, 0, {0, 0, CW_USEDEFAULT, 0});
  HWND list = CreateLogged("list", WS_CHILD | WS_VISIBLE, main);
  // Without WS_CHILD, main is this window's owner; being the newest top-level window, it becomes
  // the active one.
  HWND dialog = CreateLogged("dialog", WS_VISIBLE | WS_BORDER, main, 0, {80, 28, 400, 140});
  HWND field = CreateLogged("field", WS_CHILD | WS_VISIBLE, dialog);
  EXPECT_EQ(GetActiveWindow(), dialog);
  SetFocus(field);
  MessageLog().clear();

  // SetFocus returns the window that had the focus before.
  EXPECT_EQ(SetFocus(list), field);
  // The dialog loses the activation first, then the focus moves.
  EXPECT_EQ(Sequence({WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS}),
            (std::vector<std::string>{"dialog:6", "main:6", "field:8", "list:7"}));
  const auto& log = MessageLog();
  auto kill = std::find_if(log.begin(), log.end(), [](const LoggedMessage& m) { return m.message == WM_KILLFOCUS; });
  auto set = std::find_if(log.begin(), log.end(), [](const LoggedMessage& m) { return m.message == WM_SETFOCUS; });
  // WM_KILLFOCUS carries the window gaining the focus, and WM_SETFOCUS carries the one losing it.
  EXPECT_EQ(kill->wParam, reinterpret_cast<WPARAM>(list));
  EXPECT_EQ(set->wParam, reinterpret_cast<WPARAM>(field));
  EXPECT_EQ(GetActiveWindow(), main);
  // The owned dialog stays above its owner.
  EXPECT_EQ(GetTopLevelWindows().back(), dialog);

  // Activating the dialog again gives the focus back to its field.
  SetForegroundWindow(dialog);
  // The dialog gets back the child that last had the focus inside it.
  EXPECT_EQ(GetFocus(), field);
  // Hiding it hands activation and focus back to the owner's list.
  ShowWindow(dialog, false);
  EXPECT_EQ(GetActiveWindow(), main);
  EXPECT_EQ(GetFocus(), list);
  // A click where the hidden dialog was reaches the window below.
  ClickCell(3, 12);
  MessageLog().clear();
  RunUntilIdle();
  EXPECT_EQ(LoggedNames(WM_LBUTTONDOWN), (std::vector<std::string>{"main"}));
}

TEST_F(WindowTest, GeometryOfFramedWindowsAndChildren) {
  HWND main = CreateLogged("main", WS_VISIBLE, nullptr, 0, {0, 0, CW_USEDEFAULT, 0});
  // A default-sized window fills the 24-by-80 screen at 8 by 14 pixels per cell: 640 by 336.
  EXPECT_EQ(GetClientRect(main).Width(), 640);
  EXPECT_EQ(GetClientRect(main).Height(), 336);
  MoveWindow(main, 0, -14, 640, 350);
  HWND framed = CreateLogged("framed", WS_VISIBLE | WS_CAPTION, main, 0, {16, 28, 216, 128});
  // The caption frame takes 8 pixels on each side and 14 at the top and bottom. So the 200-by-100
  // window leaves 184 by 72.
  EXPECT_EQ(GetClientRect(framed).Width(), 200 - 16);
  EXPECT_EQ(GetClientRect(framed).Height(), 100 - 28);
  HWND child = CreateLogged("child", WS_CHILD | WS_VISIBLE, framed, 3, {8, 14, 48, 28});
  const Rect rect = GetWindowRect(child);
  // `framed` has no WS_CHILD, so its position is not offset by main. The child's screen x is 16 +
  // 8 (frame) + 8 = 32, and its y is 28 + 14 + 14 = 56.
  EXPECT_EQ(rect.left, 16 + 8 + 8);
  EXPECT_EQ(rect.top, 28 + 14 + 14);
  const Rect mainRect = GetWindowRect(main);
  EXPECT_EQ(mainRect.top, -14);
  EXPECT_EQ(WindowFromPoint({rect.left + 1, rect.top + 1}), child);
  char16_t buffer[4];
  // A buffer of 4 holds three characters plus the terminator, and the result is the count copied.
  EXPECT_EQ(GetWindowTextLimited(framed, buffer, 4), 3);
  EXPECT_EQ(std::u16string(buffer), u"fra");
  SetWindowData(child, 9, 1234);
  EXPECT_EQ(GetWindowData(child, 9), 1234);
  // Class lookup ignores case, just as registration does.
  EXPECT_EQ(FindWindowByClass(u"logged"), main);
}

}  // namespace
}  // namespace zelb::test
