/*
 * Tests the two-buffer terminal screen. ScreenPut writes characters into cells, and ScreenRender
 * returns the escape text that brings the real terminal from what it last drew to the current
 * cells, so only changed cells are sent. The cases cover relative and absolute cursor moves, SGR
 * attribute output, wide characters and their continuation cells, combining marks, clipping,
 * filling, cursor display, invalidation and resizing. The fixture renders a blank 5 by 10 screen
 * once before each test, so every later render shows only the changes.
 */
#include "frontend/terminal/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/unicode.h"

namespace zelb {
namespace {

// The full repaint resets attributes, hides the cursor, homes it and clears the screen. It is
// expected on the first render and after ScreenInvalidate or ScreenResize.
constexpr char kRepaint[] = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";

// A screen whose blank state has been drawn, so that renders show only changes.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ScreenResize(screen, 5, 10);
    // This first render leaves the terminal and the screen in agreement, with the cursor at the
    // top-left cell.
    EXPECT_EQ(ScreenRender(screen), kRepaint);
  }

  // Row gives one character per occupied cell. A wide character's continuation cell adds none, so
  // a full row of 10 cells can be shorter than 10 characters.
  std::u32string Row(int row) { return ScreenRowText(screen, row); }

  Screen screen;
};

TEST_F(ScreenTest, OneChangedCellIsOneShortSequence) {
  ScreenPut(screen, 2, 5, U"X", {});
  // Cell (2,5) counts from zero, while the move counts from one: CSI 3;6H.
  EXPECT_EQ(ScreenRender(screen), "\x1b[3;6HX");
  EXPECT_EQ(ScreenRender(screen), "");  // nothing changed since

  ScreenPut(screen, 2, 5, U"X", CellAttr{TermColor::Red, TermColor::Default, true, false, false});
  // From the shown outputs, the SGR list starts with 0, the first flag adds 1, the second 4 and
  // the third 7, and the colours follow as 3x for the foreground and 10x for the bright
  // background.
  EXPECT_EQ(ScreenRender(screen), "\x1b[3;6H\x1b[0;1;31mX");
}

TEST_F(ScreenTest, AdjacentChangesShareOneMoveAndGapsMoveForward) {
  ScreenPut(screen, 0, 0, U"AB", {});
  ScreenPut(screen, 0, 5, U"C", {});
  ScreenPut(screen, 1, 0, U"D", {});
  // "AB" needs no move because the cursor is already home. C at column 5 follows B, which left the
  // cursor at column 2, so CSI 3C skips three cells. The change of row uses an absolute move.
  EXPECT_EQ(ScreenRender(screen), "AB\x1b[3CC\x1b[2;1HD");
}

TEST_F(ScreenTest, AttributesAreSetOnlyWhenTheyChange) {
  CellAttr hot{TermColor::White, TermColor::BrightBlue, false, true, true};
  ScreenPut(screen, 0, 0, U"ab", hot);
  ScreenPut(screen, 0, 2, U"c", {});
  // Going back to default attributes sends only the reset 0m.
  EXPECT_EQ(ScreenRender(screen), "\x1b[0;4;7;37;104mab\x1b[0mc");
}

TEST_F(ScreenTest, JapaneseLinePutsEachCharacterInItsCell) {
  // The return value is the column after the text: 0 + 3×2 + 3 = 9.
  EXPECT_EQ(ScreenPut(screen, 0, 0, U"日本語ABC", {}), 9);
  EXPECT_EQ(ScreenCellAt(screen, 0, 0).ch, U'日');
  EXPECT_EQ(ScreenCellAt(screen, 0, 0).width, 2);
  // The right half of a wide character is a cell of width 0.
  EXPECT_EQ(ScreenCellAt(screen, 0, 1).width, 0);
  EXPECT_EQ(ScreenCellAt(screen, 0, 2).ch, U'本');
  EXPECT_EQ(ScreenCellAt(screen, 0, 4).ch, U'語');
  EXPECT_EQ(ScreenCellAt(screen, 0, 6).ch, U'A');
  EXPECT_EQ(Row(0), U"日本語ABC ");
  EXPECT_EQ(ScreenRender(screen), "日本語ABC");

  // A change after the wide characters is reached with one move to its real column.
  ScreenPut(screen, 0, 7, U"x", {});
  // Because each wide character takes two cells, column 7 is reached with an absolute move rather
  // than by counting characters.
  EXPECT_EQ(ScreenRender(screen), "\x1b[1;8Hx");
}

TEST_F(ScreenTest, OverwritingHalfAWideCharacterBlanksTheOtherHalf) {
  struct Case {
    const char* what;
    int col;
    std::u32string text;
    std::u32string row;
  };
  const Case kCases[] = {
      {"narrow on the right half", 3, U"a", U"   a字    "},
      {"narrow on the left half", 2, U"a", U"  a 字    "},
      {"wide across two wide", 3, U"語", U"   語     "},
      {"wide exactly over wide", 2, U"語", U"  語字    "},
  };
  for (const Case& c : kCases) {
    ScreenClear(screen);
    // Each round starts from a cleared row with 漢 in cells 2–3 and 字 in cells 4–5. The second text
    // then lands on part of one or both of them.
    ScreenPut(screen, 0, 2, U"漢字", {});  // 漢 at 2..3, 字 at 4..5
    ScreenPut(screen, 0, c.col, c.text, {});
    EXPECT_EQ(Row(0), c.row) << c.what;
    for (int col = 0; col < screen.cols; ++col) {
      // Every continuation cell sits right of a wide one.
      if (ScreenCellAt(screen, 0, col).width == 0) {
        ASSERT_GT(col, 0) << c.what;
        EXPECT_EQ(ScreenCellAt(screen, 0, col - 1).width, 2) << c.what << " col " << col;
      }
    }
  }
}

TEST_F(ScreenTest, ClipsAtBothEdges) {
  // The return value is start plus width even when clipped: 7 + 6 = 13. Only "abc" fits.
  EXPECT_EQ(ScreenPut(screen, 0, 7, U"abcdef", {}), 13);
  EXPECT_EQ(Row(0), U"       abc");
  // 漢 at column 9 would need column 10, so cell 9 stays a blank narrow cell and x at column 11 is
  // off-screen: 9 + 2 + 1 = 12.
  EXPECT_EQ(ScreenPut(screen, 1, 9, U"漢x", {}), 12);  // no room for both halves
  EXPECT_EQ(Row(1), U"          ");
  EXPECT_EQ(ScreenCellAt(screen, 1, 9).width, 1);
  // Starting at −1 puts 漢's left half off-screen, so the whole character is dropped, column 0
  // stays blank and "ab" lands at columns 1 and 2.
  ScreenPut(screen, 2, -1, U"漢ab", {});
  EXPECT_EQ(Row(2), U" ab       ");
  ScreenPut(screen, 3, -5, U"abc", {});
  ScreenPut(screen, -1, 0, U"abc", {});
  // Row 5 is one past the last of five rows. Like row −1, it must leave every row untouched.
  ScreenPut(screen, 5, 0, U"abc", {});
  EXPECT_EQ(Row(3), U"          ");
}

TEST_F(ScreenTest, CombiningMarksJoinTheCellBefore) {
  // e takes 1 cell, ハ takes 2, and the two marks and the tab take 0, so the text ends at column 3.
  // Each mark is stored on the cell of the character before it.
  EXPECT_EQ(ScreenPut(screen, 0, 0, U"e\u0301ハ\u3099\t", {}), 3);
  EXPECT_EQ(ScreenCellAt(screen, 0, 0).mark, U'\u0301');
  EXPECT_EQ(ScreenCellAt(screen, 0, 1).mark, U'\u3099');
  EXPECT_EQ(ScreenRender(screen), "e\u0301ハ\u3099");
}

TEST_F(ScreenTest, NarrowOverDrawnWideRepaintsBothCells) {
  ScreenPut(screen, 0, 0, U"漢", {});
  ScreenRender(screen);
  ScreenPut(screen, 0, 0, U"ab", {});
  // The two narrow characters replace both halves of the drawn 漢, so both cells are sent after a
  // bare home move.
  EXPECT_EQ(ScreenRender(screen), "\x1b[Hab");
  ScreenPut(screen, 0, 0, U"漢", {});
  EXPECT_EQ(ScreenRender(screen), "\x1b[H漢");
}

TEST_F(ScreenTest, LastColumnLeavesTheCursorPositionUnknown) {
  // From home, column 9 is reached by the relative move CSI 9C.
  ScreenPut(screen, 0, 9, U"z", {});
  ScreenPut(screen, 1, 0, U"y", {});
  // After the last column the terminal may wrap, so the next cell gets an absolute move.
  EXPECT_EQ(ScreenRender(screen), "\x1b[9Cz\x1b[2;1Hy");
}

TEST_F(ScreenTest, CursorIsPlacedAndShownAfterDrawing) {
  ScreenSetCursor(screen, 1, 2, true);
  EXPECT_EQ(ScreenRender(screen), "\x1b[2;3H\x1b[?25h");
  ScreenPut(screen, 1, 2, U"k", {});
  // Writing k moves the terminal cursor on, so the render finishes by moving it back to the
  // requested cell.
  EXPECT_EQ(ScreenRender(screen), "k\x1b[2;3H");  // back onto the cell just written
  ScreenSetCursor(screen, 1, 2, false);
  // Hiding the cursor changes no cell and sends only ?25l.
  EXPECT_EQ(ScreenRender(screen), "\x1b[?25l");
}

TEST_F(ScreenTest, ResizeAndInvalidateRepaintEverything) {
  ScreenPut(screen, 0, 0, U"ab", {});
  ScreenRender(screen);
  ScreenInvalidate(screen);
  EXPECT_EQ(ScreenRender(screen), std::string(kRepaint) + "ab");
  // Resizing to 2 by 3 starts with blank cells and forces the full repaint on the next render.
  ScreenResize(screen, 2, 3);
  EXPECT_EQ(Row(0), U"   ");
  ScreenPut(screen, 1, 1, U"q", CellAttr{TermColor::Default, TermColor::Blue, false, false, false});
  EXPECT_EQ(ScreenRender(screen), std::string(kRepaint) + "\x1b[2;2H\x1b[0;44mq");
}

TEST_F(ScreenTest, FillBlanksARectangleWithItsAttributes) {
  ScreenPut(screen, 1, 0, U"漢字かな", {});
  CellAttr box{TermColor::Default, TermColor::White, false, false, false};
  // Column 2, the left half of the cut 字, keeps default attributes, while the fill takes effect
  // from column 3; な at column 6 stays whole.
  ScreenFill(screen, 0, 3, 3, 3, box);  // cuts 字 (2..3) and な (6..7) in half
  EXPECT_EQ(Row(1), U"漢    な  ");
  EXPECT_EQ(ScreenCellAt(screen, 1, 2).attr, CellAttr{});
  EXPECT_EQ(ScreenCellAt(screen, 1, 3).attr, box);
  EXPECT_EQ(ScreenCellAt(screen, 1, 6).width, 2);
}

// No fixture here: SetAmbiguousWide is a setting outside the Screen, so the test sets it back to
// narrow at the end.
TEST(Screen, AmbiguousWidthFollowsTheSetting) {
  Screen screen;
  ScreenResize(screen, 1, 6);
  SetAmbiguousWide(true);
  // With ambiguous characters wide, ○ takes 2 cells and a takes 1, ending at column 3; narrow, the
  // same text ends at 2.
  EXPECT_EQ(ScreenPut(screen, 0, 0, U"○a", {}), 3);
  EXPECT_EQ(ScreenCellAt(screen, 0, 0).width, 2);
  SetAmbiguousWide(false);
  EXPECT_EQ(ScreenPut(screen, 0, 0, U"○a", {}), 2);
}

}  // namespace
}  // namespace zelb
