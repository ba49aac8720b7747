// The in-memory grid, and painting the window tree through class painters.
#include "platform/ui/canvas.h"

#include <algorithm>
#include <map>

#include "platform/ui/window_internal.h"

namespace zelb {
namespace {

// Only a-z are folded, so class names match without regard to ASCII case: "button" and "Button"
// both become "BUTTON".
std::u16string Upper(const std::u16string& name) {
  std::u16string upper = name;
  for (char16_t& ch : upper) {
    if (ch >= u'a' && ch <= u'z') ch = static_cast<char16_t>(ch - 32);
  }
  return upper;
}

// Keyed by the upper-cased class name.
std::map<std::u16string, WindowPainter>& Painters() {
  static std::map<std::u16string, WindowPainter> painters;
  return painters;
}

// Rounds toward negative infinity: FloorDiv(-1, 14) is -1, where plain division would give 0.
int FloorDiv(int value, int unit) { return value >= 0 ? value / unit : -((-value + unit - 1) / unit); }
// Halves round up: with 14-pixel rows, 7 gives 1 and 6 gives 0; -8 gives -1.
int NearestCell(int pixels, int unit) { return FloorDiv(pixels + unit / 2, unit); }

// When the rectangles do not overlap, the result has zero rows or columns, which callers test for.
CellRect Intersect(const CellRect& a, const CellRect& b) {
  const int top = std::max(a.row, b.row);
  const int left = std::max(a.column, b.column);
  const int bottom = std::min(a.row + a.rows, b.row + b.rows);
  const int right = std::min(a.column + a.columns, b.column + b.columns);
  return {top, left, std::max(0, bottom - top), std::max(0, right - left)};
}

// Passes drawing on only inside the clip rectangle; a wide character cut by its edge leaves a
// blank in the half that shows.
class ClippedCanvas : public Canvas {
 public:
  // Keeps a reference to inner, so it must not outlive it.
  ClippedCanvas(Canvas& inner, const CellRect& clip) : inner_(inner), clip_(clip) {}
  int Rows() const override { return inner_.Rows(); }
  int Columns() const override { return inner_.Columns(); }
  // Measures each code point against maxCells as TextGrid does. A character fully inside the clip
  // goes through whole, one cut by the edge becomes blanks on its visible part, and one outside is
  // skipped but still counted. Example: with the clip ending at column 10, a wide character at 9
  // leaves one blank at 9.
  void Text(int row, int column, std::u16string_view text, uint32_t attributes, int maxCells) override {
    if (row < clip_.row || row >= clip_.row + clip_.rows) return;
    int used = 0;
    size_t i = 0;
    while (i < text.size()) {
      const size_t start = i;
      const char32_t ch = NextCodePoint(text, &i);
      const int width = CellWidth(ch);
      if (used + width > maxCells) break;
      // Combining marks that follow travel with their base character.
      while (i < text.size()) {
        size_t peek = i;
        if (CellWidth(NextCodePoint(text, &peek)) != 0) break;
        i = peek;
      }
      const int at = column + used;
      // A zero-width character with no base before it draws nothing.
      if (width > 0) {
        const int visibleFrom = std::max(at, clip_.column);
        const int visibleTo = std::min(at + width, clip_.column + clip_.columns);
        if (visibleFrom == at && visibleTo == at + width) {
          inner_.Text(row, at, text.substr(start, i - start), attributes, width);
        } else if (visibleTo > visibleFrom) {
          inner_.Fill(row, visibleFrom, visibleTo - visibleFrom, u' ', attributes);
        }
      }
      used += width;
    }
  }
  void Fill(int row, int column, int cells, char16_t ch, uint32_t attributes) override {
    if (row < clip_.row || row >= clip_.row + clip_.rows) return;
    const int from = std::max(column, clip_.column);
    const int to = std::min(column + cells, clip_.column + clip_.columns);
    if (to > from) inner_.Fill(row, from, to - from, ch, attributes);
  }
  void SetCursor(int row, int column, bool visible) override {
    const bool inside = row >= clip_.row && row < clip_.row + clip_.rows && column >= clip_.column &&
                        column < clip_.column + clip_.columns;
    // A request to show the cursor outside the clip is dropped, leaving the earlier state. A
    // request to hide it always passes through.
    if (inside || !visible) inner_.SetCursor(row, column, visible && inside);
  }

 private:
  Canvas& inner_;
  CellRect clip_;
};

// Always blanks the area first. The border needs WS_BORDER and at least 2 x 2 cells. The caption "
// title " starts at left+1, is cut to columns-2, and is shown bold, reversed while the window is
// active.
void PaintFrame(HWND window, Canvas& canvas, const CellRect& area) {
  for (int row = area.row; row < area.row + area.rows; ++row) canvas.Fill(row, area.column, area.columns, u' ', CELL_PLAIN);
  if ((GetWindowStyle(window) & WS_BORDER) == 0 || area.rows < 2 || area.columns < 2) return;
  const FrameGlyphs& glyphs = Frame();
  const int left = area.column;
  const int right = area.column + area.columns - 1;
  const int top = area.row;
  const int bottom = area.row + area.rows - 1;
  canvas.Fill(top, left + 1, area.columns - 2, glyphs.horizontal, CELL_PLAIN);
  canvas.Fill(bottom, left + 1, area.columns - 2, glyphs.horizontal, CELL_PLAIN);
  canvas.Fill(top, left, 1, glyphs.topLeft, CELL_PLAIN);
  canvas.Fill(top, right, 1, glyphs.topRight, CELL_PLAIN);
  canvas.Fill(bottom, left, 1, glyphs.bottomLeft, CELL_PLAIN);
  canvas.Fill(bottom, right, 1, glyphs.bottomRight, CELL_PLAIN);
  for (int row = top + 1; row < bottom; ++row) {
    canvas.Fill(row, left, 1, glyphs.vertical, CELL_PLAIN);
    canvas.Fill(row, right, 1, glyphs.vertical, CELL_PLAIN);
  }
  const std::u16string caption = GetWindowText(window);
  if (!caption.empty() && area.columns > 4) {
    const uint32_t attributes = CELL_BOLD | (GetActiveWindow() == window ? CELL_REVERSE : CELL_PLAIN);
    const std::u16string shown = u" " + caption + u" ";
    canvas.Text(top, left + 1, shown, attributes, area.columns - 2);
  }
}

void ClearArea(HWND, Canvas& canvas, const CellRect& area) {
  for (int row = area.row; row < area.row + area.rows; ++row) canvas.Fill(row, area.column, area.columns, u' ', CELL_PLAIN);
}

// Uses the class painter if one is set. Otherwise a top-level window is framed and a dialog page
// cleared; any other window draws nothing, so what lies under it stays. The painter receives the
// full window rectangle but draws only inside own.
void PaintWindow(Canvas& canvas, HWND window, const CellRect& clip) {
  const CellRect area = WindowCells(window);
  const CellRect own = Intersect(clip, area);
  if (own.rows == 0 || own.columns == 0) return;
  ClippedCanvas clipped(canvas, own);
  auto found = Painters().find(Upper(GetClassName(window)));
  if (found != Painters().end() && found->second != nullptr) {
    found->second(window, clipped, area);
  } else if (IsTopLevel(window)) {
    PaintFrame(window, clipped, area);
  } else if (window->isDialog) {
    ClearArea(window, clipped, area);
  }
  // If painting destroyed the window, its children are not painted.
  if (!IsWindow(window)) return;
  const Rect client = GetClientRect(window);
  const Point origin = ClientToScreen(window, {0, 0});
  // Each edge of the client area is rounded on its own, as WindowCells does, so it lines up with
  // the window's cells. Children are clipped to it and cannot draw over their parent's frame.
  CellRect clientCells{NearestCell(origin.y, kPixelsPerRow), NearestCell(origin.x, kPixelsPerColumn), 0, 0};
  clientCells.rows = NearestCell(origin.y + client.Height(), kPixelsPerRow) - clientCells.row;
  clientCells.columns = NearestCell(origin.x + client.Width(), kPixelsPerColumn) - clientCells.column;
  const CellRect inner = Intersect(own, clientCells);
  // Later children draw over earlier ones; a hidden child hides its whole subtree.
  for (HWND child : GetChildren(window)) {
    if ((GetWindowStyle(child) & WS_VISIBLE) != 0) PaintWindow(canvas, child, inner);
  }
}

}  // namespace

// Chosen on every call, so it follows the ambiguous-width setting through CellWidth.
const FrameGlyphs& Frame() {
  static constexpr FrameGlyphs kBox{u'─', u'│', u'┌', u'┐', u'└', u'┘', u'├', u'┤'};
  static constexpr FrameGlyphs kAscii{u'-', u'|', u'+', u'+', u'+', u'+', u'+', u'+'};
  // Box-drawing characters are ambiguous in width: drawn wide they would break every frame.
  return CellWidth(U'─') == 1 ? kBox : kAscii;
}

// Example: pixels 20 to 30 give rows from NearestCell 1 to NearestCell 2, so one row. Pixels 0 to
// 5 round to zero rows and are raised to 1 below.
CellRect WindowCells(HWND window) {
  const Rect rect = GetWindowRect(window);
  CellRect cells{NearestCell(rect.top, kPixelsPerRow), NearestCell(rect.left, kPixelsPerColumn), 0, 0};
  cells.rows = NearestCell(rect.bottom, kPixelsPerRow) - cells.row;
  cells.columns = NearestCell(rect.right, kPixelsPerColumn) - cells.column;
  // A window a few pixels high or wide still shows as one cell.
  if (rect.Height() > 0 && cells.rows <= 0) cells.rows = 1;
  if (rect.Width() > 0 && cells.columns <= 0) cells.columns = 1;
  return cells;
}

// A later call for the same name replaces the painter; a null painter falls back to the default
// painting in PaintWindow.
void SetClassPainter(const std::u16string& className, WindowPainter painter) { Painters()[Upper(className)] = painter; }

// The cursor is hidden first, so only a painter that places it shows one. Later top-level windows
// paint over earlier ones.
void PaintWindowTree(Canvas& canvas) {
  canvas.SetCursor(0, 0, false);
  const CellRect screen{0, 0, canvas.Rows(), canvas.Columns()};
  for (HWND top : GetTopLevelWindows()) {
    if (IsWindow(top) && (GetWindowStyle(top) & WS_VISIBLE) != 0) PaintWindow(canvas, top, screen);
  }
}

// A fresh grid each call, so no earlier picture remains.
std::u16string DumpScreen(int rows, int columns) {
  TextGrid grid(rows, columns);
  PaintWindowTree(grid);
  return grid.Dump();
}

// ---- TextGrid ---------------------------------------------------------------------------------

TextGrid::TextGrid(int rows, int columns)
    : rows_(std::max(0, rows)), columns_(std::max(0, columns)), cells_(static_cast<size_t>(rows_ * columns_)) {}

// A write that would cross any edge is dropped whole. Example: a wide character sits at columns 4
// and 5; writing at 5 finds an empty right half there and blanks column 4.
void TextGrid::Put(int row, int column, std::u16string_view text, int width, uint32_t attributes) {
  if (row < 0 || row >= rows_ || column < 0 || column + width > columns_) return;
  // Writing over half of a wide character blanks its other half.
  if (At(row, column).text.empty() && column > 0) At(row, column - 1).text = u" ";
  const int end = column + width;
  if (end < columns_ && At(row, end).text.empty()) At(row, end).text = u" ";
  At(row, column) = {std::u16string(text), attributes};
  for (int c = column + 1; c < end; ++c) At(row, c) = {std::u16string(), attributes};
}

// A zero-width character is appended to the cell of the last base character, stepping left over
// empty right halves. Marks with no base before them (used == 0) are dropped.
void TextGrid::Text(int row, int column, std::u16string_view text, uint32_t attributes, int maxCells) {
  if (row < 0 || row >= rows_) return;
  int used = 0;
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = i;
    const char32_t ch = NextCodePoint(text, &i);
    int width = CellWidth(ch);
    if (width == 0) {
      if (used > 0 && column + used - 1 >= 0 && column + used - 1 < columns_) {
        int base = column + used - 1;
        while (base > 0 && At(row, base).text.empty()) --base;
        At(row, base).text.append(text.substr(start, i - start));
      }
      continue;
    }
    // Example: maxCells 5 with 4 cells used and a wide character next leaves one blank at the
    // fifth cell.
    if (used + width > maxCells || column + used + width > columns_) {
      // A wide character that does not fit leaves its first cell blank.
      if (used < maxCells && column + used < columns_) Put(row, column + used, u" ", 1, attributes);
      break;
    }
    const int at = column + used;
    // Cells left of the grid are counted but not written, so text starting off screen shows only
    // its tail.
    if (at >= 0) {
      // A code point that is a surrogate is drawn as U+FFFD.
      Put(row, at, IsSurrogate(ch) ? std::u16string_view(u"\uFFFD") : text.substr(start, i - start), width, attributes);
    }
    used += width;
  }
}

// Wide characters step two cells, so an odd last cell is left as it was: five cells of a wide
// character write columns 0 to 3. A zero-width character is treated as width 1.
void TextGrid::Fill(int row, int column, int cells, char16_t ch, uint32_t attributes) {
  const char16_t one[1] = {ch};
  const int width = std::max(1, CellWidth(ch));
  for (int c = std::max(0, column); c + width <= std::min(columns_, column + cells); c += width) {
    Put(row, c, std::u16string_view(one, 1), width, attributes);
  }
}

// Only stored; the grid draws no cursor, and tests read it back.
void TextGrid::SetCursor(int row, int column, bool visible) {
  cursorRow_ = row;
  cursorColumn_ = column;
  cursorVisible_ = visible;
}

// Right halves hold empty text, so each wide character appears once.
std::u16string TextGrid::Line(int row) const {
  std::u16string line;
  if (row < 0 || row >= rows_) return line;
  for (int c = 0; c < columns_; ++c) line += At(row, c).text;
  return line;
}

// Outside the grid this gives CELL_PLAIN instead of failing.
uint32_t TextGrid::AttributesAt(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return CELL_PLAIN;
  return At(row, column).attributes;
}

std::u16string TextGrid::Dump() const {
  std::u16string all;
  for (int row = 0; row < rows_; ++row) {
    all += Line(row);
    all += u'\n';
  }
  return all;
}

}  // namespace zelb
