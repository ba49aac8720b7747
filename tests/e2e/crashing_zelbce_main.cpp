// zelbce for the end-to-end tests, with one key more: F12 overflows the stack, so that a test
// can see what a crash leaves of the terminal. Only the tests build it; zelbce has no such key.
#include "frontend/terminal/terminal_frontend.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "shell/main_window.h"

namespace {

// The frame and the use after the call keep the compiler from turning this into a loop.
int Overflow(volatile int* depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(*depth);
  *depth = *depth + 1;
  if (*depth < 0) return frame[0];
  return Overflow(depth) + frame[0];
}

}  // namespace

int main() {
  if (!zelb::AttachTerminal()) return 2;
  zelb::RegisterControlClasses();
  zelb::SetInteractiveDialogs(true);
  if (zelb::StartProgram() < 0) {
    zelb::Message message;
    while (zelb::GetMessage(&message)) {
      if (message.message == zelb::WM_KEYDOWN && message.wParam == zelb::VK_F12) {
        volatile int depth = 0;
        Overflow(&depth);
      }
      zelb::RouteMainLoopMessage(&message);
    }
  }
  zelb::EndProgram();
  zelb::DetachTerminal();
  return 0;
}
