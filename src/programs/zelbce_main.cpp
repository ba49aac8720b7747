// zelbce: the logbook, in the terminal it is started from.
#include <csignal>
#include <cstdio>
#include <string>

#include "frontend/terminal/terminal_frontend.h"
#include "platform/files.h"
#include "platform/instance_lock.h"
#include "platform/message_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "shell/main_window.h"

int main() {
  if (!zelb::AttachTerminal()) {
    std::fprintf(stderr, "zelbce: standard input and output must be a terminal that can be set to raw mode\n");
    return zelb::kExitNoTerminal;
  }
  // Written now, a note would land on the program's own screen and vanish with it.
  zelb::HoldStartupNotes();
  zelb::RegisterControlClasses();
  zelb::SetInteractiveDialogs(true);
  const int code = zelb::RunProgram();
  zelb::DetachTerminal();
  zelb::ReleaseStartupNotes();
  // Ended by Ctrl+C, kill or a closed terminal: the exit is done, and the shell (or a script)
  // learns of the signal as it would of any program that died of it.
  if (const int sig = zelb::TerminalEndSignal()) {
    std::signal(sig, SIG_DFL);
    std::raise(sig);
  }
  return code;
}
