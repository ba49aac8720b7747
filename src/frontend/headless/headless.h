// The headless front end: drives the window system by key names and text, scripts what happens
// while a loop waits for input (inside modal dialogs too), and shows the window tree and the
// screen as text for tests. Message boxes and file dialogs keep their queued answers.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/window.h"

namespace zelb {

// A screen of rows x columns cells; installs the idle handler that runs the scripted steps.
void AttachHeadless(int rows, int columns);
void DetachHeadless();

// Queues the key named as platform/ui/keys.h reads names ("Ctrl+1", "Alt+S", "Shift+Tab",
// "Enter", "F10", "a"); false (and nothing queued) for an unknown name.
bool PressKey(std::string_view name);
// Queues text as typed characters (UTF-8 in).
void TypeText(std::string_view utf8);
// Queues a click on a screen cell (its centre).
void ClickCell(int row, int column, bool twice = false);

// Steps run one at a time whenever a message loop finds nothing queued, until one of them queues
// input; with none left the loop gets no more messages (GetMessage gives false, WM_NULL).
void AddIdleStep(std::function<void()> step);
size_t PendingIdleSteps();

// A message loop like the program's: `offer` sees each message first (dialog routing,
// accelerators) and takes it by answering true; the rest is translated and dispatched. Runs until
// nothing is left: returns the exit code of WM_QUIT, or -1 when the input ran out.
using MessageOffer = std::function<bool(Message* message)>;
int RunUntilIdle(const MessageOffer& offer = {});

// The window tree, one window a line, children indented, top-level windows bottom to top:
//   #32770 id=0 "Caption" active
//     BUTTON id=1 "OK" focus
// Flags: hidden, disabled, focus, active (only those that apply).
std::string DumpWindowTree();
// The painted screen at the attached size (UTF-8, every line padded and ending in '\n').
std::string ScreenText();

}  // namespace zelb
