/*
 * Keeps two grids of cells: cells, which callers fill through ScreenPut, ScreenFill and
 * ScreenClear, and drawn, what the terminal is believed to show. ScreenRender compares them and
 * emits escape sequences only for cells that differ. It also tracks the terminal's cursor
 * position, attributes and cursor visibility so repeated moves and attribute changes are skipped.
 * ScreenResize and ScreenInvalidate set repaint, so the next render clears the terminal and
 * redraws everything. A wide character fills two cells, and its right cell is a width-0
 * continuation.
 */
#include "frontend/terminal/screen.h"

#include <algorithm>

#include "platform/unicode.h"

namespace zelb {
namespace {

// Width 0 marks the right half of a wide character, so ScreenRender and ScreenRowText skip it.
constexpr Cell kContinuation{0, 0, 0, {}};

Cell* Line(Screen& s, int row) { return s.cells.data() + static_cast<std::size_t>(row) * s.cols; }

// Keeps the cell's attributes, so a background color stays where half a wide character is erased.
void Blank(Cell& cell) { cell = Cell{U' ', 0, 1, cell.attr}; }

// Stores one character of width 1 or 2 at col; the caller has checked that it fits.
void PutCell(Screen& s, int row, int col, char32_t ch, int width, const CellAttr& attr) {
  Cell* line = Line(s, row);
  // Overwriting either half of a wide character blanks its other half, so no orphan half is left
  // on screen.
  if (line[col].width == 0 && col > 0) {
    Blank(line[col - 1]);  // we cover the right half of a wide character
  }
  int last = col + width - 1;
  if (line[last].width == 2 && last + 1 < s.cols) {
    Blank(line[last + 1]);  // we cover the left half of a wide character
  }
  line[col] = Cell{ch, 0, static_cast<std::uint8_t>(width), attr};
  if (width == 2) {
    line[col + 1] = kContinuation;
    line[col + 1].attr = attr;
  }
}

void MoveTo(Screen& s, std::string& out, int row, int col) {
  if (s.termRow == row && s.termCol == col) {
    return;
  }
  // A negative termCol means the position is unknown, which forces an absolute move. Same row from
  // column 3 to column 7 emits ESC[4C; other moves use 1-based ESC[row;colH.
  if (s.termRow == row && s.termCol >= 0 && col > s.termCol) {
    int n = col - s.termCol;
    out += n == 1 ? "\x1b[C" : "\x1b[" + std::to_string(n) + "C";
  } else if (row == 0 && col == 0) {
    out += "\x1b[H";
  } else {
    out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
  }
  s.termRow = row;
  s.termCol = col;
}

void AppendColor(std::string& out, TermColor color, int normalBase, int brightBase) {
  if (color == TermColor::Default) {
    return;
  }
  // Indexes 0 to 7 use the normal base and 8 and up use the bright base; for example, index 9 as a
  // foreground gives 91.
  int index = static_cast<int>(color) - 1;
  out += ";" + std::to_string(index < 8 ? normalBase + index : brightBase + index - 8);
}

void SetAttr(Screen& s, std::string& out, const CellAttr& attr) {
  if (attr == s.termAttr) {
    return;
  }
  // Starting with a reset turns off any attribute the new one lacks, so only the set attributes
  // need listing.
  out += "\x1b[0";
  if (attr.bold) out += ";1";
  if (attr.underline) out += ";4";
  if (attr.reverse) out += ";7";
  AppendColor(out, attr.fg, 30, 90);
  AppendColor(out, attr.bg, 40, 100);
  out += "m";
  s.termAttr = attr;
}

}  // namespace

void ScreenResize(Screen& screen, int rows, int cols) {
  screen.rows = std::max(rows, 0);
  screen.cols = std::max(cols, 0);
  std::size_t count = static_cast<std::size_t>(screen.rows) * screen.cols;
  screen.cells.assign(count, Cell{});
  screen.drawn.assign(count, Cell{});
  screen.cursorRow = std::min(screen.cursorRow, std::max(screen.rows - 1, 0));
  screen.cursorCol = std::min(screen.cursorCol, std::max(screen.cols - 1, 0));
  ScreenInvalidate(screen);
}

void ScreenClear(Screen& screen, const CellAttr& attr) {
  std::fill(screen.cells.begin(), screen.cells.end(), Cell{U' ', 0, 1, attr});
}

int ScreenPut(Screen& screen, int row, int col, std::u32string_view text, const CellAttr& attr) {
  bool rowShown = row >= 0 && row < screen.rows;
  int c = col;
  for (char32_t ch : text) {
    int width = CellWidth(ch);
    if (width == 0) {  // a combining mark joins the cell before; controls and the like are left out
      if (rowShown && IsCombiningMark(ch) && c - 1 >= 0 && c - 1 < screen.cols) {
        Cell* line = Line(screen, row);
        // If the previous cell is a continuation, the mark joins the wide character's left half. A
        // cell holds one mark, and a second mark or a mark on a blank is dropped.
        int base = line[c - 1].width == 0 && c - 1 > 0 ? c - 2 : c - 1;
        if (line[base].mark == 0 && line[base].ch != U' ') {
          line[base].mark = ch;
        }
      }
      continue;
    }
    // The column advances even for clipped characters, so text starting off screen keeps its
    // columns, and the return value is the column after the text.
    if (rowShown && c + width > 0 && c < screen.cols) {
      // A wide character cut by the left or right edge is drawn as a single blank.
      if (width == 2 && (c < 0 || c + 1 >= screen.cols)) {
        PutCell(screen, row, std::max(c, 0), U' ', 1, attr);  // half of it would show
      } else {
        PutCell(screen, row, c, ch, width, attr);
      }
    }
    c += width;
  }
  return c;
}

void ScreenFill(Screen& screen, int row, int col, int height, int width, const CellAttr& attr) {
  int top = std::max(row, 0);
  int bottom = std::min(row + height, screen.rows);
  int left = std::max(col, 0);
  int right = std::min(col + width, screen.cols);
  for (int r = top; r < bottom; ++r) {
    for (int c = left; c < right; ++c) {
      PutCell(screen, r, c, U' ', 1, attr);
    }
  }
}

void ScreenSetCursor(Screen& screen, int row, int col, bool visible) {
  screen.cursorRow = row;
  screen.cursorCol = col;
  screen.cursorVisible = visible;
}

void ScreenInvalidate(Screen& screen) { screen.repaint = true; }

std::string ScreenRender(Screen& s) {
  std::string out;
  if (s.repaint) {
    out += "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
    std::fill(s.drawn.begin(), s.drawn.end(), Cell{});
    s.termAttr = CellAttr{};
    s.termCursorVisible = false;
    s.termRow = 0;
    s.termCol = 0;
    s.repaint = false;
  }
  for (int r = 0; r < s.rows; ++r) {
    for (int c = 0; c < s.cols; ++c) {
      std::size_t i = static_cast<std::size_t>(r) * s.cols + c;
      const Cell& want = s.cells[i];
      if (want.width == 0) {
        continue;  // drawn with the cell to its left
      }
      bool wide = want.width == 2 && c + 1 < s.cols;
      // A wide cell is also redrawn when only its continuation changed, for example its
      // attributes.
      if (want == s.drawn[i] && (!wide || s.cells[i + 1] == s.drawn[i + 1])) {
        continue;
      }
      MoveTo(s, out, r, c);
      SetAttr(s, out, want.attr);
      AppendUtf8(want.ch, &out);
      if (want.mark != 0) {
        AppendUtf8(want.mark, &out);
      }
      s.drawn[i] = want;
      if (wide) {
        s.drawn[i + 1] = s.cells[i + 1];
      }
      // Printing advances the terminal cursor by the character's width, so the next adjacent cell
      // needs no move.
      s.termCol = c + want.width;
      if (s.termCol >= s.cols) {
        s.termRow = -1;  // the terminal waits to wrap: where the cursor is depends on it
        s.termCol = -1;
      }
    }
  }
  if (s.cursorVisible && s.rows > 0 && s.cols > 0) {
    // The cursor is clamped onto the grid so the move stays valid after a resize.
    MoveTo(s, out, std::clamp(s.cursorRow, 0, s.rows - 1), std::clamp(s.cursorCol, 0, s.cols - 1));
    if (!s.termCursorVisible) {
      out += "\x1b[?25h";
      s.termCursorVisible = true;
    }
  } else if (s.termCursorVisible) {
    out += "\x1b[?25l";
    s.termCursorVisible = false;
  }
  return out;
}

const Cell& ScreenCellAt(const Screen& screen, int row, int col) {
  // No bounds check: row and col must lie inside the grid.
  return screen.cells[static_cast<std::size_t>(row) * screen.cols + col];
}

std::u32string ScreenRowText(const Screen& screen, int row) {
  std::u32string text;
  for (int c = 0; c < screen.cols; ++c) {
    const Cell& cell = ScreenCellAt(screen, row, c);
    if (cell.width == 0) {
      continue;
    }
    text.push_back(cell.ch);
    if (cell.mark != 0) {
      text.push_back(cell.mark);
    }
  }
  return text;
}

}  // namespace zelb
