// Attaches the window system to the terminal: draws the window tree into the cell screen and
// feeds the terminal's keys, text and mouse into the message queue.
#pragma once

namespace zelb {

// Takes over the terminal (raw mode, alternate screen); false when standard input and output
// are not a terminal. The terminal is restored by DetachTerminal, at exit and on signals.
bool AttachTerminal();
void DetachTerminal();
// The signal (SIGINT, SIGTERM, SIGHUP) that asked the program to end, else 0. The message loop
// has then been told to quit; the program ends by that signal once its exit is done.
int TerminalEndSignal();

}  // namespace zelb
