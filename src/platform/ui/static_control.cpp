// STATIC: text labels (left, centred, right; wrapped over the rows they have), bars and the
// icon placeholder.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/controls_internal.h"

namespace zelb {
namespace {

LRESULT StaticProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProc(window, message, wParam, lParam);
      InvalidateWindow(window);
      return result;
    }
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

// A line of a wrapped caption: where it starts in the caption and how long it is.
struct LineSpan {
  size_t start = 0;
  size_t length = 0;
};

// Splits a caption into the lines a `cells`-wide label shows: at line feeds, and where a line
// would overflow, preferably after a space.
std::vector<LineSpan> WrapLines(std::u16string_view text, int cells) {
  std::vector<LineSpan> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string_view::npos) end = text.size();
    size_t lineEnd = end;
    if (lineEnd > start && text[lineEnd - 1] == u'\r') --lineEnd;
    size_t at = start;
    do {
      const std::u16string_view rest = text.substr(at, lineEnd - at);
      std::u16string_view piece = CutToCells(rest, cells);
      if (piece.empty() && !rest.empty()) piece = rest.substr(0, 1);  // narrower than one char
      if (piece.size() < rest.size()) {
        const size_t space = piece.rfind(u' ');
        if (space != std::u16string_view::npos && space > 0) piece = piece.substr(0, space + 1);
      }
      lines.push_back({at, piece.size()});
      at += piece.size();
    } while (at < lineEnd);
    start = end + 1;
  }
  return lines;
}

void PaintStatic(HWND window, Canvas& canvas, const CellRect& area) {
  const uint32_t kind = GetWindowStyle(window) & 0xF;
  const uint32_t attributes = DisabledAttribute(window);
  if (kind == SS_BLACKRECT) {
    // A rule thinner than half a row (an entry field's focus bar) would cover the whole row
    // it falls in, labels and fields of the line below included: the cursor shows the focus.
    if (GetClientRect(window).Height() < kPixelsPerRow / 2) return;
    for (int r = 0; r < area.rows; ++r) canvas.Fill(area.row + r, area.column, area.columns, u' ', CELL_REVERSE);
    return;
  }
  for (int r = 0; r < area.rows; ++r) canvas.Fill(area.row + r, area.column, area.columns, u' ', attributes);
  if (kind == SS_ICON) {
    canvas.Text(area.row, area.column, u"[Z]", attributes, area.columns);
    return;
  }
  const Label label = ParseLabel(GetWindowText(window));
  const std::vector<LineSpan> lines = WrapLines(label.text, area.columns);
  const int rows = std::max(area.rows, 1);
  for (size_t i = 0; i < lines.size() && static_cast<int>(i) < rows; ++i) {
    Label line{label.text.substr(lines[i].start, lines[i].length), -1};
    const auto mnemonic = static_cast<size_t>(label.mnemonicIndex);
    if (label.mnemonicIndex >= 0 && mnemonic >= lines[i].start && mnemonic < lines[i].start + lines[i].length) {
      line.mnemonicIndex = static_cast<int>(mnemonic - lines[i].start);
    }
    const int width = TextCells(line.text);
    int column = area.column;
    if (kind == SS_CENTER) column += std::max(0, (area.columns - width) / 2);
    if (kind == SS_RIGHT) column += std::max(0, area.columns - width);
    DrawLabel(canvas, area.row + static_cast<int>(i), column, line, attributes, area.columns);
  }
}

}  // namespace

void RegisterStaticClass() {
  RegisterWindowClass({WC_STATIC, StaticProc, 0});
  SetClassPainter(WC_STATIC, PaintStatic);
}

}  // namespace zelb
