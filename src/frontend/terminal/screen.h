// The terminal's cell grid. The window system draws into it; ScreenRender turns the grid into
// the bytes that bring the terminal from what it shows to what the grid holds, writing only
// what changed.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelb {

// The sixteen ANSI colours and the terminal's own default.
enum class TermColor : std::uint8_t {
  Default,
  Black,
  Red,
  Green,
  Yellow,
  Blue,
  Magenta,
  Cyan,
  White,
  BrightBlack,
  BrightRed,
  BrightGreen,
  BrightYellow,
  BrightBlue,
  BrightMagenta,
  BrightCyan,
  BrightWhite,
};

struct CellAttr {
  TermColor fg = TermColor::Default;
  TermColor bg = TermColor::Default;
  bool bold = false;
  bool underline = false;
  bool reverse = false;

  friend bool operator==(const CellAttr&, const CellAttr&) = default;
};

struct Cell {
  char32_t ch = U' ';
  char32_t mark = 0;       // one combining mark drawn with ch, or 0
  std::uint8_t width = 1;  // 1, 2, or 0 for the right half of the wide cell to its left
  CellAttr attr;

  friend bool operator==(const Cell&, const Cell&) = default;
};

struct Screen {
  int rows = 0;
  int cols = 0;
  std::vector<Cell> cells;     // what is to be shown, row by row
  int cursorRow = 0;
  int cursorCol = 0;
  bool cursorVisible = false;

  // What the terminal shows, as far as ScreenRender knows.
  std::vector<Cell> drawn;
  bool repaint = true;  // the next render clears the terminal and draws everything
  int termRow = -1;     // -1: cursor position unknown
  int termCol = -1;
  CellAttr termAttr;
  bool termCursorVisible = false;
};

// Sets the size; the grid becomes blank and the next render is a full repaint.
void ScreenResize(Screen& screen, int rows, int cols);

// Blanks the whole grid with the attributes given.
void ScreenClear(Screen& screen, const CellAttr& attr = {});

// Writes text from (row, col) on one line, clipped at both edges; returns the column after it
// (unclipped). Controls are left out, combining marks join the cell before them, a wide
// character that does not fit at the right edge becomes a space, and the other half of a wide
// character that is partly overwritten becomes a space.
int ScreenPut(Screen& screen, int row, int col, std::u32string_view text, const CellAttr& attr);

// Blanks a rectangle, clipped to the grid.
void ScreenFill(Screen& screen, int row, int col, int height, int width, const CellAttr& attr);

void ScreenSetCursor(Screen& screen, int row, int col, bool visible);

// The next render repaints everything (after the terminal was disturbed).
void ScreenInvalidate(Screen& screen);

// The bytes that make the terminal show the grid and the cursor; afterwards the grid counts as
// drawn.
std::string ScreenRender(Screen& screen);

const Cell& ScreenCellAt(const Screen& screen, int row, int col);

// A row as text, without the right halves of wide cells (for tests and screen dumps).
std::u32string ScreenRowText(const Screen& screen, int row);

}  // namespace zelb
