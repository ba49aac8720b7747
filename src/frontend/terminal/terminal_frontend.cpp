#include "frontend/terminal/terminal_frontend.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/terminal/decoder.h"
#include "frontend/terminal/screen.h"
#include "frontend/terminal/tty.h"
#include "platform/ui/canvas.h"
#include "platform/ui/window.h"
#include "platform/unicode.h"

namespace zelb {
namespace {

Tty g_tty;
Screen g_screen;
Decoder g_decoder;
bool g_attached = false;

// The last left press, to tell a double click.
struct LastPress {
  int col = -1;
  int row = -1;
  std::chrono::steady_clock::time_point when{};
} g_lastPress;
constexpr auto kDoubleClick = std::chrono::milliseconds(400);

CellAttr AttrOf(uint32_t attributes) {
  CellAttr attr;
  attr.bold = (attributes & CELL_BOLD) != 0;
  attr.reverse = (attributes & CELL_REVERSE) != 0;
  attr.underline = (attributes & CELL_UNDERLINE) != 0;
  if (attributes & CELL_DIM) attr.fg = TermColor::BrightBlack;
  return attr;
}

// The window system paints through this into the terminal's cell screen.
class ScreenCanvas : public Canvas {
 public:
  int Rows() const override { return g_screen.rows; }
  int Columns() const override { return g_screen.cols; }
  void Text(int row, int column, std::u16string_view text, uint32_t attributes, int maxCells) override {
    if (row < 0 || row >= g_screen.rows || maxCells <= 0) return;
    const std::u16string_view cut = CutToCells(text, maxCells);
    ScreenPut(g_screen, row, column, Utf16ToUtf32(cut), AttrOf(attributes));
  }
  void Fill(int row, int column, int cells, char16_t ch, uint32_t attributes) override {
    if (cells <= 0) return;
    if (ch == u' ') {
      ScreenFill(g_screen, row, column, 1, cells, AttrOf(attributes));
      return;
    }
    ScreenPut(g_screen, row, column, std::u32string(static_cast<size_t>(cells), ch), AttrOf(attributes));
  }
  void SetCursor(int row, int column, bool visible) override { ScreenSetCursor(g_screen, row, column, visible); }
};

void Repaint() {
  if (!g_attached) return;
  ScreenClear(g_screen);
  ScreenCanvas canvas;
  PaintWindowTree(canvas);
  TtyWrite(g_tty, ScreenRender(g_screen));
}

void ApplySize() {
  TtySize size;
  TtyGetSize(g_tty, size);
  ScreenResize(g_screen, size.rows, size.cols);
  SetScreenSize(size.cols * kPixelsPerColumn, size.rows * kPixelsPerRow);
}

void InjectKeyEvent(const TermEvent& event) {
  uint32_t mods = WindowModifiers(event.mods);
  if (event.key != TermKey::Char) {
    if (const uint32_t vk = VirtualKeyOf(event.key)) InjectKey(vk, mods);
    return;
  }
  const char32_t ch = event.ch;
  if (!(mods & (MOD_CONTROL | MOD_ALT))) {
    if (ch == U' ') InjectKey(VK_SPACE, mods);
    else InjectText(Utf32ToUtf16(std::u32string_view(&ch, 1)));
    return;
  }
  uint32_t vk = 0;
  if (ch >= U'a' && ch <= U'z') vk = static_cast<uint32_t>(ch - U'a' + 'A');
  else if (ch >= U'A' && ch <= U'Z') vk = static_cast<uint32_t>(ch);
  else if (ch >= U'0' && ch <= U'9') vk = static_cast<uint32_t>(ch);
  else if (ch == U' ') vk = VK_SPACE;
  if (vk == 0) return;
  InjectKey(vk, mods);
}

void InjectMouseEvent(const TermEvent& event) {
  const int x = event.col * kPixelsPerColumn + kPixelsPerColumn / 2;
  const int y = event.row * kPixelsPerRow + kPixelsPerRow / 2;
  switch (event.button) {
    case MouseButton::WheelUp: InjectWheel(x, y, 1); return;
    case MouseButton::WheelDown: InjectWheel(x, y, -1); return;
    case MouseButton::Left: {
      if (!event.pressed || event.motion) return;
      const auto now = std::chrono::steady_clock::now();
      const bool twice = event.col == g_lastPress.col && event.row == g_lastPress.row &&
                         now - g_lastPress.when < kDoubleClick;
      g_lastPress = {event.col, event.row, twice ? std::chrono::steady_clock::time_point{} : now};
      // The first press of a pair has gone in as a click of its own.
      if (twice) {
        InjectSecondClick(x, y);
      } else {
        InjectClick(x, y, false);
      }
      return;
    }
    default:
      return;
  }
}

// With ZELBCE_TRACE_KEYS=FILE every key the terminal delivers is written to FILE by name, so a
// user can see what a terminal sends for, say, Ctrl+1.
FILE* KeyTrace() {
  static FILE* trace = [] {
    const char* path = std::getenv("ZELBCE_TRACE_KEYS");
    return path != nullptr && *path != '\0' ? std::fopen(path, "a") : nullptr;
  }();
  return trace;
}

void Dispatch(const std::vector<TermEvent>& events) {
  for (const TermEvent& event : events) {
    if (FILE* trace = KeyTrace()) {
      std::fprintf(trace, "%s\n", DescribeEvent(event).c_str());
      std::fflush(trace);
    }
    switch (event.kind) {
      case TermEventKind::Key: InjectKeyEvent(event); break;
      case TermEventKind::Text: InjectText(Utf32ToUtf16(event.text)); break;
      case TermEventKind::Mouse: InjectMouseEvent(event); break;
      case TermEventKind::Reply: break;
    }
  }
}

// Called when the queue is empty: show the screen, then wait for the user.
void WaitForInput() {
  while (g_attached) {
    Repaint();
    std::string bytes;
    bool resized = false;
    const int timeout = DecoderPending(g_decoder) ? kDecoderTimeoutMs : -1;
    const int got = TtyRead(g_tty, timeout, bytes, resized);
    // The terminal went away, or a signal asked the program to end: it leaves as Alt+X does,
    // through the end of its loop, here where no record is half written. Every loop that
    // waits while the program ends (a message box) ends at once too.
    if (got < 0 || TtyEndRequest() != 0) {
      PostQuitMessage(0);
      return;
    }
    std::vector<TermEvent> events;
    if (bytes.empty() && DecoderPending(g_decoder)) DecoderFlush(g_decoder, events);
    else DecoderFeed(g_decoder, bytes, events);
    if (resized) {
      ApplySize();
      for (HWND window : GetTopLevelWindows()) PostMessage(window, WM_DISPLAYCHANGE);
    }
    Dispatch(events);
    if (HasQueuedMessages()) return;
  }
}

// What has arrived by now, while a long pass runs: keys become input, a resize is taken.
void PollInput() {
  if (!g_attached) return;
  std::string bytes;
  bool resized = false;
  if (TtyRead(g_tty, 0, bytes, resized) < 0 || TtyEndRequest() != 0) {
    PostQuitMessage(0);  // the pass ends first, then the program through its own exit
    return;
  }
  std::vector<TermEvent> events;
  DecoderFeed(g_decoder, bytes, events);
  // A lone Esc cannot wait here for what may follow it: it is taken as Esc at once.
  if (DecoderPending(g_decoder)) DecoderFlush(g_decoder, events);
  if (resized) {
    ApplySize();
    for (HWND window : GetTopLevelWindows()) PostMessage(window, WM_DISPLAYCHANGE);
  }
  Dispatch(events);
}

// ZELBCE_AMBIGUOUS_WIDTH=1 or 2 says how the terminal draws ambiguous characters; without it
// the terminal is asked at start, and one that does not answer counts as narrow.
int AmbiguousWidthOverride() {
  const char* value = std::getenv("ZELBCE_AMBIGUOUS_WIDTH");
  if (value == nullptr) return 0;
  const std::string text(value);
  return text == "1" ? 1 : text == "2" ? 2 : 0;
}

}  // namespace

bool AttachTerminal() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
  TtyOptions options;
  const int ambiguousOverride = AmbiguousWidthOverride();
  options.probeAmbiguousWidth = ambiguousOverride == 0;
  if (TtyOpen(g_tty, STDIN_FILENO, STDOUT_FILENO, options) != 0) return false;
  SetAmbiguousWide((ambiguousOverride != 0 ? ambiguousOverride : g_tty.ambiguousCells) == 2);
  g_attached = true;
  ApplySize();
  SetIdleHandler(WaitForInput);
  SetPollHandler(PollInput);
  SetWakeHandler(TtyWake);
  SetRepaintHandler(Repaint);
  return true;
}

int TerminalEndSignal() { return TtyEndRequest(); }

void DetachTerminal() {
  if (!g_attached) return;
  g_attached = false;
  SetIdleHandler(nullptr);
  SetPollHandler(nullptr);
  SetWakeHandler(nullptr);
  SetRepaintHandler(nullptr);
  TtyClose(g_tty);
}

}  // namespace zelb
