// zelbuins: removes the logbook's settings from its settings file, after asking, in the
// terminal it is started from. Exit status 0 when they were removed or the user said No, 1 when
// they could not be removed (a second run finds nothing to remove).
#include <cstdio>

#include "frontend/terminal/terminal_frontend.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "uninstall/uninstall.h"

int main() {
  if (!zelb::AttachTerminal()) {
    std::fprintf(stderr, "zelbuins: standard input and output must be a terminal that can be set to raw mode\n");
    return 2;
  }
  zelb::RegisterControlClasses();
  zelb::SetInteractiveDialogs(true);
  const zelb::UninstallResult result = zelb::RunUninstall();
  zelb::DetachTerminal();
  return result == zelb::UninstallResult::Failed ? 1 : 0;
}
