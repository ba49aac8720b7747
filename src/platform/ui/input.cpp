// Input from the front ends: keys, text, clicks and wheel turns wait in their own queue and are
// aimed at a window only when they are taken, so a key after a Tab reaches the newly focused
// control. Taking an event sets the key state GetKeyState reports.
#include <array>
#include <climits>
#include <deque>

#include "platform/ui/window_internal.h"

namespace zelb {
namespace {

enum class InputKind { kKeyDown, kKeyUp, kRelease, kChar, kButtonDown, kButtonUp, kDoubleClick, kWheel };

struct InputEvent {
  InputKind kind = InputKind::kChar;
  uint32_t key = 0;
  uint32_t modifiers = 0;
  char16_t ch = 0;
  Point point;
  int notches = 0;
};

struct Input {
  std::deque<InputEvent> events;
  std::array<bool, 256> down{};
  HWND pressed = nullptr;  // the window a button press went to; its release follows it
};

Input& TheInput() {
  static Input input;
  return input;
}

LPARAM PackPoint(int x, int y) {
  return static_cast<LPARAM>(static_cast<uint16_t>(x) | (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}

void SetModifiers(uint32_t modifiers) {
  auto& down = TheInput().down;
  down[VK_SHIFT] = (modifiers & MOD_SHIFT) != 0;
  down[VK_CONTROL] = (modifiers & MOD_CONTROL) != 0;
  down[VK_MENU] = (modifiers & MOD_ALT) != 0;
}

HWND KeyTarget() {
  HWND focus = GetFocus();
  if (HWND modal = ModalWindow(); modal != nullptr && !InModalReach(focus != nullptr ? focus : GetActiveWindow())) {
    // Keys belong to the modal dialog, whatever took the focus meanwhile.
    SetForegroundWindow(modal);
    focus = GetFocus();
    if (!InModalReach(focus)) return modal;
  }
  return focus != nullptr ? focus : GetActiveWindow();
}

bool EnabledWithAncestors(HWND window) {
  for (HWND w = window; w != nullptr; w = w->parent) {
    if (!IsWindowEnabled(w)) return false;
  }
  return true;
}

// The click's window: activates its top-level window and focuses a tab-stop control first.
HWND PressTarget(Point point) {
  HWND target = WindowFromPoint(point);
  if (target == nullptr || !EnabledWithAncestors(target) || !InModalReach(target)) return nullptr;
  HWND top = GetTopLevelWindow(target);
  if (GetActiveWindow() != top) SetForegroundWindow(top);
  if (IsWindow(target) && (GetWindowStyle(target) & WS_TABSTOP) != 0 && GetFocus() != target) SetFocus(target);
  return IsWindow(target) ? target : nullptr;
}

LPARAM ClientPoint(HWND window, Point screen) {
  const Point origin = ClientToScreen(window, {0, 0});
  return PackPoint(screen.x - origin.x, screen.y - origin.y);
}

}  // namespace

bool HasInput() { return !TheInput().events.empty(); }

bool TakeInputMessage(Message* message) {
  Input& input = TheInput();
  while (!input.events.empty()) {
    const InputEvent event = input.events.front();
    input.events.pop_front();
    switch (event.kind) {
      case InputKind::kRelease:
        SetModifiers(0);
        continue;
      case InputKind::kKeyDown:
      case InputKind::kKeyUp: {
        const bool isDown = event.kind == InputKind::kKeyDown;
        SetModifiers(event.modifiers);
        input.down[event.key & 0xFF] = isDown;
        HWND target = KeyTarget();
        if (target == nullptr) continue;
        // Alt makes a system key, and F10 is the menu key, as on the handheld.
        const bool system = (event.modifiers & MOD_ALT) != 0 || event.key == VK_F10;
        LPARAM flags = 1;
        if ((event.modifiers & MOD_ALT) != 0) flags |= LPARAM{1} << 29;
        if (!isDown) flags |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
        const uint32_t kind = isDown ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
        *message = {target, kind, event.key, flags};
        return true;
      }
      case InputKind::kChar: {
        HWND target = KeyTarget();
        if (target == nullptr) continue;
        *message = {target, WM_CHAR, event.ch, 1};
        return true;
      }
      case InputKind::kButtonDown:
      case InputKind::kDoubleClick: {
        input.pressed = PressTarget(event.point);
        if (input.pressed == nullptr) continue;
        const uint32_t kind = event.kind == InputKind::kButtonDown ? WM_LBUTTONDOWN : WM_LBUTTONDBLCLK;
        *message = {input.pressed, kind, 0, ClientPoint(input.pressed, event.point)};
        return true;
      }
      case InputKind::kButtonUp: {
        HWND target = LiveWindow(input.pressed);
        input.pressed = nullptr;
        if (target == nullptr) continue;
        *message = {target, WM_LBUTTONUP, 0, ClientPoint(target, event.point)};
        return true;
      }
      case InputKind::kWheel: {
        HWND target = KeyTarget();
        if (target == nullptr) continue;
        const int delta = event.notches * 120;
        *message = {target, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<uint16_t>(delta)),
                    PackPoint(event.point.x, event.point.y)};
        return true;
      }
    }
  }
  return false;
}

void InjectKey(uint32_t virtualKey, uint32_t modifiers) {
  auto& events = TheInput().events;
  InputEvent event;
  event.key = virtualKey;
  event.modifiers = modifiers;
  event.kind = InputKind::kKeyDown;
  events.push_back(event);
  event.kind = InputKind::kKeyUp;
  events.push_back(event);
  // The modifiers go up after the key, as fingers leave the keyboard.
  event.kind = InputKind::kRelease;
  events.push_back(event);
}

void InjectText(const std::u16string& text) {
  for (char16_t ch : text) {
    InputEvent event;
    event.kind = InputKind::kChar;
    event.ch = ch;
    TheInput().events.push_back(event);
  }
}

void InjectSecondClick(int x, int y) {
  auto& events = TheInput().events;
  InputEvent event;
  event.point = {x, y};
  event.kind = InputKind::kDoubleClick;
  events.push_back(event);
  event.kind = InputKind::kButtonUp;
  events.push_back(event);
}

void InjectClick(int x, int y, bool twice) {
  auto& events = TheInput().events;
  InputEvent event;
  event.point = {x, y};
  event.kind = InputKind::kButtonDown;
  events.push_back(event);
  event.kind = InputKind::kButtonUp;
  events.push_back(event);
  // The second press arrives as the double click.
  if (twice) InjectSecondClick(x, y);
}

void InjectWheel(int x, int y, int notches) {
  InputEvent event;
  event.kind = InputKind::kWheel;
  event.point = {x, y};
  event.notches = notches;
  TheInput().events.push_back(event);
}

int16_t GetKeyState(uint32_t virtualKey) {
  if (virtualKey > 0xFF) return 0;
  return TheInput().down[virtualKey] ? INT16_MIN : int16_t{0};
}

void SetCurrentKeyState(uint32_t virtualKey, bool down, uint32_t modifiers) {
  SetModifiers(modifiers);
  if (virtualKey <= 0xFF) TheInput().down[virtualKey] = down;
}

void ClearKeyState() { TheInput().down.fill(false); }

void ResetInput() {
  Input& input = TheInput();
  input.events.clear();
  input.down.fill(false);
  input.pressed = nullptr;
}

}  // namespace zelb
