// Accelerator tables: a key-down with the listed modifiers becomes a command.
#include "platform/ui/dialog.h"

namespace zelb {

// Returns true only for the first entry whose key and exact modifier set both match. It then sends
// WM_COMMAND to target with 1 in the high word, so Ctrl+Shift+S does not match an entry listing
// only Ctrl.
bool TranslateAccelerator(HWND target, const std::vector<Accelerator>& table, const Message& message) {
  if (!IsWindow(target) || (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)) return false;
  uint32_t modifiers = 0;
  if (GetKeyState(VK_SHIFT) < 0) modifiers |= MOD_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) modifiers |= MOD_CONTROL;
  if (GetKeyState(VK_MENU) < 0) modifiers |= MOD_ALT;
  const auto key = static_cast<uint32_t>(message.wParam);
  for (const Accelerator& entry : table) {
    if (entry.key == key && entry.modifiers == modifiers) {
      SendMessage(target, WM_COMMAND, MAKEWPARAM(entry.command, 1), 0);
      return true;
    }
  }
  return false;
}

}  // namespace zelb
