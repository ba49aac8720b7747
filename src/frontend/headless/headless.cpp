/*
 * Drives the window system without a display. A single static state holds the screen size and a
 * queue of scripted steps. AttachHeadless sizes the screen and installs RunIdleSteps as the idle
 * handler, and DetachHeadless removes it and drops any waiting steps. The key, text and click
 * helpers inject input. RunUntilIdle pumps messages until GetMessage gives false.
 */
#include "frontend/headless/headless.h"

#include <deque>

#include "platform/ui/canvas.h"
#include "platform/ui/keys.h"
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
  // Stops as soon as a step queues a message, so that message is handled before the next step
  // runs. The step is moved out and popped before it is called, so a step that adds further steps
  // appends to the queue behind it.
  while (!steps.empty() && !HasQueuedMessages()) {
    std::function<void()> step = std::move(steps.front());
    steps.pop_front();
    step();
  }
}

void DumpWindow(HWND window, int depth, std::string* out) {
  std::string text;
  EncodeUtf8(GetWindowText(window), &text);
  std::string className;
  EncodeUtf8(GetClassName(window), &className);
  // Indents two spaces for each level of depth.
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

bool PressKey(std::string_view name) {
  uint32_t key = 0;
  uint32_t modifiers = 0;
  if (!ParseKeyName(name, &key, &modifiers)) return false;
  InjectKey(key, modifiers);
  return true;
}

void TypeText(std::string_view utf8) { InjectText(DecodeUtf8Escaped(utf8)); }

void ClickCell(int row, int column, bool twice) {
  // Aims at the middle of the cell: column times the cell width, plus half a cell width, and the
  // same for the row.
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
  // A WM_QUIT gives its wParam as the exit code. Any other reason for the loop to end means the
  // input ran out, and gives -1.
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
