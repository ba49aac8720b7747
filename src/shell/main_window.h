// The one top-level window, its commands and the program's start and end.
//
// The shell's convention: 0 when a step did its work, -1 when it did not, after the message
// that says why (its own or the layer's below); a command that fails ends with its message.
#pragma once
#include "platform/ui/window.h"

namespace zelb {

inline constexpr const char16_t* kMainWindowClass = u"ZELB";
inline constexpr const char16_t* kMainWindowTitle = u"ZelbCE";
inline constexpr int IDC_COMMAND_BAR = 1;

// The program's exit statuses (the README's table): a start that ends early is a failure to a
// shell or a script, each cause with its own number.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitSecondInstance = 1;  // another program runs on these settings
inline constexpr int kExitNoTerminal = 2;      // standard input and output are no usable terminal
inline constexpr int kExitSettings = 3;        // the settings could not be loaded
inline constexpr int kExitNoMainWindow = 4;
inline constexpr int kExitNoLists = 5;         // the base log's lists could not be created

HWND MainWindow();
void PlaceMainWindow();
// Start-up in its order, the message loop, and the exit: returns the program's exit code.
[[nodiscard]] int RunProgram();
// Start-up alone: -1 when the program is ready for its message loop, else the exit status
// (one of kExit...), with a note on standard error saying why.
[[nodiscard]] int StartProgram();
// What follows the loop: the main window's end (exit sequence) and the instance lock.
void EndProgram();
// One turn of the main loop's routing for a message (dialogs, search dialog, accelerators,
// then translate and dispatch); tests drive the loop through it.
void RouteMainLoopMessage(Message* message);

}  // namespace zelb
