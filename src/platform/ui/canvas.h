// What a front end draws into: a grid of cells. Every window class paints itself through this,
// so the terminal and the headless text dump show the same picture.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/window.h"
#include "platform/unicode.h"

namespace zelb {

enum : uint32_t {
  CELL_PLAIN = 0,
  CELL_BOLD = 1,
  CELL_REVERSE = 2,   // selection, focus
  CELL_UNDERLINE = 4,
  CELL_DIM = 8,       // disabled
};

class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual int Rows() const = 0;
  virtual int Columns() const = 0;
  // Writes text from (row, column), cut at `maxCells` cells and at the right edge.
  virtual void Text(int row, int column, std::u16string_view text, uint32_t attributes, int maxCells) = 0;
  virtual void Fill(int row, int column, int cells, char16_t ch, uint32_t attributes) = 0;
  virtual void SetCursor(int row, int column, bool visible) = 0;
};

// The one set of characters every frame is drawn with (dialogs, group boxes, menus, scroll
// bars): box drawing, or plain ASCII where the terminal draws box drawing two cells wide.
struct FrameGlyphs {
  char16_t horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight, leftTee, rightTee;
};
const FrameGlyphs& Frame();

// A canvas kept in memory: the headless screen, and what tests of painters read back. A wide
// character takes its cell and the next; writing over either half blanks the other.
class TextGrid : public Canvas {
 public:
  TextGrid(int rows, int columns);
  int Rows() const override { return rows_; }
  int Columns() const override { return columns_; }
  void Text(int row, int column, std::u16string_view text, uint32_t attributes, int maxCells) override;
  void Fill(int row, int column, int cells, char16_t ch, uint32_t attributes) override;
  void SetCursor(int row, int column, bool visible) override;
  // One row as text: wide characters once, padded with spaces to the full width.
  std::u16string Line(int row) const;
  uint32_t AttributesAt(int row, int column) const;
  std::u16string Dump() const;  // every line, each ending in '\n'
  int CursorRow() const { return cursorRow_; }
  int CursorColumn() const { return cursorColumn_; }
  bool CursorVisible() const { return cursorVisible_; }

 private:
  struct Cell {
    std::u16string text = u" ";  // empty on the right half of a wide character
    uint32_t attributes = CELL_PLAIN;
  };
  void Put(int row, int column, std::u16string_view text, int width, uint32_t attributes);
  Cell& At(int row, int column) { return cells_[static_cast<size_t>(row * columns_ + column)]; }
  const Cell& At(int row, int column) const { return cells_[static_cast<size_t>(row * columns_ + column)]; }
  int rows_;
  int columns_;
  std::vector<Cell> cells_;
  int cursorRow_ = 0;
  int cursorColumn_ = 0;
  bool cursorVisible_ = false;
};

// Paints every visible window, bottom to top, into the canvas (cell = 8 x 14 pixels). Painters
// draw through a canvas clipped to their window (and their parent's client area). A top-level
// window without a class painter is cleared, and framed when it has WS_BORDER (its caption in
// the top row, highlighted while it is active); a page (child dialog) is cleared.
void PaintWindowTree(Canvas& canvas);
// Headless: the screen as text lines (wide characters once, padded), for golden tests.
std::u16string DumpScreen(int rows, int columns);

// Window classes paint themselves: the painter gets the window's rectangle in cells.
struct CellRect {
  int row = 0;
  int column = 0;
  int rows = 0;
  int columns = 0;
};
using WindowPainter = void (*)(HWND window, Canvas& canvas, const CellRect& area);
void SetClassPainter(const std::u16string& className, WindowPainter painter);
// The cells a window covers on the screen (pixels rounded to the nearest cell).
CellRect WindowCells(HWND window);

}  // namespace zelb
