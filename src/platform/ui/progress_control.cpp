// msctls_progress32: a bar filled in reverse video up to the position, with the percentage
// written in its middle so a text dump shows it too.
#include <algorithm>
#include <string>

#include "platform/ui/controls_internal.h"

namespace zelb {
namespace {

// Defaults: a range of 0 to 100, starting at 0, stepping by 10.
struct ProgressState {
  int low = 0;
  int high = 100;
  int position = 0;
  int step = 10;
};

StateTable<ProgressState>& States() {
  static StateTable<ProgressState> table;
  return table;
}

// Only 16 bits of each bound are kept, low in the low half.
LRESULT PackRange(int low, int high) {
  return static_cast<LRESULT>(MAKEWPARAM(static_cast<uint16_t>(low), static_cast<uint16_t>(high)));
}

LRESULT ProgressProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  LRESULT answer = 0;
  // When Track gives no state, it has written the answer itself.
  ProgressState* state = States().Track(window, message, wParam, lParam, &answer);
  if (state == nullptr) return answer;
  ProgressState& s = *state;
  // Taken before the switch so PBM_SETPOS and PBM_STEPIT can return the old position.
  const int previous = s.position;
  switch (message) {
    case PBM_SETRANGE: {
      const LRESULT old = PackRange(s.low, s.high);
      const auto bits = static_cast<uintptr_t>(lParam);
      s.low = LOWORD(bits);
      // The range is never inverted: a high below low becomes low, and the position is pulled into
      // the new range.
      s.high = std::max<int>(s.low, HIWORD(bits));
      s.position = std::clamp(s.position, s.low, s.high);
      InvalidateWindow(window);
      return old;
    }
    case PBM_SETPOS:
      s.position = std::clamp(static_cast<int>(static_cast<intptr_t>(wParam)), s.low, s.high);
      InvalidateWindow(window);
      return previous;
    case PBM_SETSTEP: {
      const int old = s.step;
      s.step = static_cast<int>(static_cast<intptr_t>(wParam));
      return old;
    }
    case PBM_STEPIT: {
      int next = s.position + s.step;
      // Past the end the bar starts over from the beginning.
      if (next > s.high && s.high > s.low) next = s.low + (next - s.low) % (s.high - s.low);
      s.position = std::clamp(next, s.low, s.high);
      InvalidateWindow(window);
      return previous;
    }
    case PBM_GETPOS:
      return s.position;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

void PaintProgress(HWND window, Canvas& canvas, const CellRect& area) {
  const ProgressState* state = States().Find(window);
  if (state == nullptr || area.rows <= 0 || area.columns <= 0) return;
  const ProgressState& s = *state;
  const uint32_t base = DisabledAttribute(window);
  for (int r = 0; r < area.rows; ++r) canvas.Fill(area.row + r, area.column, area.columns, u' ', base);
  // At least 1, so an empty range divides safely.
  const int span = std::max(1, s.high - s.low);
  const int done = s.position - s.low;
  // 64-bit so wide bars cannot overflow; 20 columns at 50 of 100 fill 10.
  const int filled = static_cast<int>(static_cast<int64_t>(area.columns) * done / span);
  const std::u16string percent = [&] {
    std::string digits = std::to_string(static_cast<int64_t>(100) * done / span) + "%";
    return std::u16string(digits.begin(), digits.end());
  }();
  // The upper middle row when the count is even, for example row 1 of 4.
  const int row = area.row + (area.rows - 1) / 2;
  const int textStart = (area.columns - static_cast<int>(percent.size())) / 2;
  for (int c = 0; c < area.columns; ++c) {
    const int at = c - textStart;
    const char16_t ch = at >= 0 && at < static_cast<int>(percent.size()) ? percent[static_cast<size_t>(at)] : u' ';
    // Cells up to the filled width are reversed and the rest underlined, so the text stays
    // readable over both.
    canvas.Fill(row, area.column + c, 1, ch, base | (c < filled ? CELL_REVERSE : CELL_UNDERLINE));
  }
}

}  // namespace

// Registers both the procedure and the painter, which the canvas calls to draw the bar.
void RegisterProgressClass() {
  RegisterWindowClass({WC_PROGRESS, ProgressProc, 0});
  SetClassPainter(WC_PROGRESS, PaintProgress);
}

}  // namespace zelb
