#include "frontend/headless/headless.h"

#include <deque>

#include "platform/ui/canvas.h"
#include "platform/unicode.h"

namespace zelb {
namespace {

struct Headless {
  int rows = 24;
  int columns = 80;
  std::deque<std::function<void()>> steps;
};

Headless& State() {
  static Headless state;
  return state;
}

void RunIdleSteps() {
  auto& steps = State().steps;
  while (!steps.empty() && !HasQueuedMessages()) {
    std::function<void()> step = std::move(steps.front());
    steps.pop_front();
    step();
  }
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

struct NamedKey {
  const char* name;
  uint32_t key;
};

constexpr NamedKey kNamedKeys[] = {
    {"Enter", VK_RETURN}, {"Return", VK_RETURN}, {"Esc", VK_ESCAPE}, {"Escape", VK_ESCAPE},
    {"Tab", VK_TAB}, {"Backspace", VK_BACK}, {"Back", VK_BACK}, {"Space", VK_SPACE},
    {"Delete", VK_DELETE}, {"Del", VK_DELETE}, {"Insert", VK_INSERT}, {"Ins", VK_INSERT},
    {"Home", VK_HOME}, {"End", VK_END}, {"PageUp", VK_PRIOR}, {"PgUp", VK_PRIOR},
    {"PageDown", VK_NEXT}, {"PgDn", VK_NEXT}, {"Up", VK_UP}, {"Down", VK_DOWN},
    {"Left", VK_LEFT}, {"Right", VK_RIGHT},
};

bool KeyOfName(std::string_view name, uint32_t* key) {
  if (name.size() == 1) {
    const char ch = name[0];
    if (ch >= 'a' && ch <= 'z') {
      *key = static_cast<uint32_t>(ch - 'a' + 'A');
      return true;
    }
    if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) {
      *key = static_cast<uint32_t>(ch);
      return true;
    }
    return false;
  }
  for (const NamedKey& named : kNamedKeys) {
    if (EqualsIgnoringCase(name, named.name)) {
      *key = named.key;
      return true;
    }
  }
  if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
    int number = 0;
    for (char ch : name.substr(1)) {
      if (ch < '0' || ch > '9') return false;
      number = number * 10 + (ch - '0');
    }
    if (number >= 1 && number <= 12) {
      *key = VK_F1 + static_cast<uint32_t>(number - 1);
      return true;
    }
  }
  return false;
}

void DumpWindow(HWND window, int depth, std::string* out) {
  std::string text;
  EncodeUtf8(GetWindowText(window), &text);
  std::string className;
  EncodeUtf8(GetClassName(window), &className);
  out->append(static_cast<size_t>(depth) * 2, ' ');
  *out += className + " id=" + std::to_string(GetDlgCtrlID(window)) + " \"" + text + "\"";
  if ((GetWindowStyle(window) & WS_VISIBLE) == 0) *out += " hidden";
  if (!IsWindowEnabled(window)) *out += " disabled";
  if (GetFocus() == window) *out += " focus";
  if (GetActiveWindow() == window) *out += " active";
  *out += '\n';
  for (HWND child : GetChildren(window)) DumpWindow(child, depth + 1, out);
}

}  // namespace

void AttachHeadless(int rows, int columns) {
  State().rows = rows;
  State().columns = columns;
  SetScreenSize(columns * kPixelsPerColumn, rows * kPixelsPerRow);
  SetIdleHandler(RunIdleSteps);
}

void DetachHeadless() {
  SetIdleHandler(nullptr);
  State().steps.clear();
}

bool ParseKeyName(std::string_view name, uint32_t* virtualKey, uint32_t* modifiers) {
  uint32_t mods = 0;
  for (;;) {
    const size_t plus = name.find('+');
    // A trailing "+" alone is the key itself, not a separator.
    if (plus == std::string_view::npos || plus + 1 == name.size()) break;
    const std::string_view part = name.substr(0, plus);
    if (EqualsIgnoringCase(part, "Ctrl") || EqualsIgnoringCase(part, "Control")) {
      mods |= MOD_CONTROL;
    } else if (EqualsIgnoringCase(part, "Alt")) {
      mods |= MOD_ALT;
    } else if (EqualsIgnoringCase(part, "Shift")) {
      mods |= MOD_SHIFT;
    } else {
      return false;
    }
    name.remove_prefix(plus + 1);
  }
  uint32_t key = 0;
  if (name.empty() || !KeyOfName(name, &key)) return false;
  if (virtualKey != nullptr) *virtualKey = key;
  if (modifiers != nullptr) *modifiers = mods;
  return true;
}

bool PressKey(std::string_view name) {
  uint32_t key = 0;
  uint32_t modifiers = 0;
  if (!ParseKeyName(name, &key, &modifiers)) return false;
  InjectKey(key, modifiers);
  return true;
}

void TypeText(std::string_view utf8) { InjectText(DecodeUtf8Escaped(utf8)); }

void ClickCell(int row, int column, bool twice) {
  InjectClick(column * kPixelsPerColumn + kPixelsPerColumn / 2, row * kPixelsPerRow + kPixelsPerRow / 2, twice);
}

void AddIdleStep(std::function<void()> step) { State().steps.push_back(std::move(step)); }

size_t PendingIdleSteps() { return State().steps.size(); }

int RunUntilIdle(const MessageOffer& offer) {
  Message message;
  while (GetMessage(&message)) {
    if (offer && offer(&message)) continue;
    TranslateMessage(message);
    DispatchMessage(message);
  }
  return message.message == WM_QUIT ? static_cast<int>(message.wParam) : -1;
}

std::string DumpWindowTree() {
  std::string out;
  for (HWND top : GetTopLevelWindows()) DumpWindow(top, 0, &out);
  return out;
}

std::string ScreenText() {
  std::string out;
  EncodeUtf8(DumpScreen(State().rows, State().columns), &out);
  return out;
}

}  // namespace zelb
