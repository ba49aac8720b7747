/*
 * Tests the ログ項目設定 dialog, which keeps two list boxes of column numbers, shown and hidden, plus
 * buttons to move, show, hide and clear columns, and OK or Cancel. The helpers read the list boxes
 * through LB_ messages and press buttons with BM_CLICK. UseColumns writes Settings positions
 * directly and rebuilds the lists. WithDialog opens the dialog from the menu and runs the test
 * body as an idle step while the dialog is up. After OK the tests check that Settings' column
 * order and the lists' columns follow the dialog; after Cancel they check that nothing changed.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/canvas.h"
#include "resources/resources.h"
#include "shell/call_history.h"
#include "shell/shell_probe.h"

namespace zelb {
namespace {

using test::Cell;
using test::ShellTest;


// The column numbers a list box of the dialog holds, in its order.
std::vector<int> Entries(HWND dialog, int id) {
  // Each entry's item data holds a column number, so the lists are compared by column and not by
  // display text.
  std::vector<int> columns;
  const auto count = static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETCOUNT));
  for (int i = 0; i < count; ++i) {
    columns.push_back(static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETITEMDATA, static_cast<WPARAM>(i))));
  }
  return columns;
}

// LB_GETCURSEL gives LB_ERR (-1) when nothing is selected, which is what the steps below expect
// after a hide.
int Selection(HWND dialog, int id) { return static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETCURSEL)); }
void Select(HWND dialog, int id, int index) { SendDlgItemMessage(dialog, id, LB_SETCURSEL, static_cast<WPARAM>(index)); }
void Press(HWND dialog, int id) { SendDlgItemMessage(dialog, id, BM_CLICK); }

class DisplayItemsTest : public ShellTest {
 protected:
  // Shows exactly these columns, in this order.
  void UseColumns(const std::vector<int>& shown) {
    Settings& s = GetSettings();
    // Position 0 hides a column, and a 1-based position gives its place. For example, {COL_CALL,
    // COL_DATE} sets CALL to 1, DATE to 2 and every other column to 0.
    for (ColumnLayout& layout : s.Columns) layout.position = 0;
    for (size_t i = 0; i < shown.size(); ++i) s.Columns[shown[i]].position = static_cast<int8_t>(i + 1);
    // The order derived from the positions is rebuilt first, because RebuildAllColumns builds each
    // list from it.
    RebuildColumnOrder(s);
    RebuildAllColumns();
  }
  // Opens the dialog from the menu and runs `body` on it while it is up.
  void WithDialog(const std::function<void(HWND dialog)>& body) {
    test::Command(IDM_DISPLAY_ITEMS);
    // The step is queued before Run, so it runs once the dialog is active. Capturing by reference
    // is fine because Run returns before WithDialog does.
    AddIdleStep([&] {
      HWND dialog = GetActiveWindow();
      ASSERT_EQ(GetWindowText(dialog), u"ログ項目設定");
      body(dialog);
    });
    Run();
  }
  std::vector<int> ShownColumns() {
    std::vector<int> columns;
    const Settings& s = GetSettings();
    // ColumnOrder holds 1-based column numbers, hence the -1.
    for (uint32_t i = 0; i < s.ShownColumnCount; ++i) columns.push_back(s.ColumnOrder[i] - 1);
    return columns;
  }
};

TEST_F(DisplayItemsTest, MovesAndOrderReachTheListsOnRegister) {
  Start({"JA1AAA", "JA1BBB"});
  UseColumns({COL_CALL, COL_DATE, COL_ROWID});
  WithDialog([](HWND dialog) {
    EXPECT_EQ(Entries(dialog, IDC_ITEMS_SHOWN), (std::vector<int>{COL_CALL, COL_DATE, COL_ROWID}));
    std::vector<int> hidden;
    for (int column = 0; column < COLUMN_COUNT; ++column) {
      if (column != COL_CALL && column != COL_DATE && column != COL_ROWID) hidden.push_back(column);
    }
    EXPECT_EQ(Entries(dialog, IDC_ITEMS_HIDDEN), hidden);

    struct Step {
      const char* name;
      int list;    // the list box to select in first, 0 for none
      int select;  // index selected there
      int button;
      std::vector<int> shown;
      int shownSelection;
    };
    // The steps run in sequence, each on the state the one before left. For example, "down" swaps
    // CALL at 0 with DATE and the selection follows to 1. A move past either end changes nothing
    // and keeps the selection.
    const Step steps[] = {
        {"down on the last", IDC_ITEMS_SHOWN, 2, IDC_ITEMS_DOWN, {COL_CALL, COL_DATE, COL_ROWID}, 2},
        {"up on the first", IDC_ITEMS_SHOWN, 0, IDC_ITEMS_UP, {COL_CALL, COL_DATE, COL_ROWID}, 0},
        {"down", IDC_ITEMS_SHOWN, 0, IDC_ITEMS_DOWN, {COL_DATE, COL_CALL, COL_ROWID}, 1},
        {"up", IDC_ITEMS_SHOWN, 2, IDC_ITEMS_UP, {COL_DATE, COL_ROWID, COL_CALL}, 1},
        {"show QTH", IDC_ITEMS_HIDDEN, 10, IDC_ITEMS_SHOW, {COL_DATE, COL_ROWID, COL_CALL, COL_QTH}, 3},
        {"hide DATE", IDC_ITEMS_SHOWN, 0, IDC_ITEMS_HIDE, {COL_ROWID, COL_CALL, COL_QTH}, -1},
        {"up without a selection", 0, 0, IDC_ITEMS_UP, {COL_ROWID, COL_CALL, COL_QTH}, -1},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      if (step.list != 0) Select(dialog, step.list, step.select);
      Press(dialog, step.button);
      EXPECT_EQ(Entries(dialog, IDC_ITEMS_SHOWN), step.shown);
      EXPECT_EQ(Selection(dialog, IDC_ITEMS_SHOWN), step.shownSelection);
    }
    // A hidden column goes to the end of the hidden list rather than back to its numbered place.
    // 13 is all 16 columns less the three shown.
    EXPECT_EQ(Entries(dialog, IDC_ITEMS_HIDDEN).back(), COL_DATE);
    EXPECT_EQ(Entries(dialog, IDC_ITEMS_HIDDEN).size(), 13u);
    Press(dialog, IDC_OK);
  });
  EXPECT_EQ(ShownColumns(), (std::vector<int>{COL_ROWID, COL_CALL, COL_QTH}));
  const Settings& s = GetSettings();
  EXPECT_EQ(s.Columns[COL_QTH].position, 3);
  EXPECT_EQ(s.Columns[COL_DATE].position, 0);
  EXPECT_EQ(test::ColumnCount(LIST_BASE), 3);
  EXPECT_EQ(test::ColumnCount(LIST_HISTORY), 3);
  // Row 1's cells follow the new order ROWID, CALL, QTH, and an empty QTH paints as a single
  // space.
  EXPECT_EQ(Cell(LIST_BASE, 1, 0), "2");
  EXPECT_EQ(Cell(LIST_BASE, 1, 1), "JA1BBB");
  EXPECT_EQ(Cell(LIST_BASE, 1, 2), " ");
}

// The dialog opens with the focus where it can be seen: on a list that has entries, its first
// entry selected and the cursor on it.
TEST_F(DisplayItemsTest, TheFocusStartsVisiblyOnAListWithEntries) {
  Start({"JA1AAA"});
  const struct {
    std::vector<int> shown;
    int focusList;
  } cases[] = {
      {{}, IDC_ITEMS_HIDDEN},  // all hidden
      {{COL_ROWID, COL_CALL, COL_PCALL, COL_DATE, COL_TIME, COL_HIS, COL_MY, COL_FREQ, COL_MODE, COL_CODE, COL_GL,
        COL_QSL, COL_NAME, COL_QTH, COL_REMARKS1, COL_REMARKS2},
       IDC_ITEMS_SHOWN},  // all shown: the hidden list is empty
  };
  for (const auto& c : cases) {
    UseColumns(c.shown);
    WithDialog([&](HWND dialog) {
      HWND list = GetDlgItem(dialog, c.focusList);
      EXPECT_EQ(GetFocus(), list);
      EXPECT_EQ(Selection(dialog, c.focusList), 0);
      // The whole window tree is painted into a 24×80 text grid. The cursor must sit on the list's
      // first cell, and that cell must be in reverse video.
      TextGrid grid(24, 80);
      PaintWindowTree(grid);
      const CellRect area = WindowCells(list);
      EXPECT_TRUE(grid.CursorVisible());
      EXPECT_EQ(grid.CursorRow(), area.row);
      EXPECT_EQ(grid.CursorColumn(), area.column);
      EXPECT_NE(grid.AttributesAt(area.row, area.column) & CELL_REVERSE, 0u);
      Press(dialog, IDC_CANCEL);
    });
  }
}

TEST_F(DisplayItemsTest, ClearThenRegisterLeavesNoColumns) {
  Start({"JA1AAA"});
  WithDialog([](HWND dialog) {
    // All 16 columns are shown at start. Clear moves every one to the hidden list in column-number
    // order.
    EXPECT_EQ(Entries(dialog, IDC_ITEMS_SHOWN).size(), 16u);
    Press(dialog, IDC_ITEMS_CLEAR);
    EXPECT_TRUE(Entries(dialog, IDC_ITEMS_SHOWN).empty());
    std::vector<int> all;
    for (int column = 0; column < COLUMN_COUNT; ++column) all.push_back(column);
    EXPECT_EQ(Entries(dialog, IDC_ITEMS_HIDDEN), all);
    Press(dialog, IDC_OK);
  });
  const Settings& s = GetSettings();
  EXPECT_EQ(s.ShownColumnCount, 0u);
  for (const ColumnLayout& layout : s.Columns) EXPECT_EQ(layout.position, 0);
  EXPECT_EQ(test::ColumnCount(LIST_BASE), 0);
  EXPECT_EQ(test::ColumnCount(LIST_HISTORY), 0);
  Screen();  // a list without columns still paints
  // The layout written at exit keeps the emptied order.
  PressKey("Alt+X");
  Run();
  EXPECT_EQ(test::RegistryDword(u"CALL") >> 24, 0u);
}

TEST_F(DisplayItemsTest, RegisterShowsTheAddListAndEmptiesTheHistory) {
  Start({"JA1AAA"});
  // An open add log and a filled history let this test see OK switch the shown list to the add
  // list and empty the history.
  AddLogCommand(IDM_NEW_ADD_LOG, dir_.File("ADD.TXT"));
  ASSERT_EQ(SearchCallHistory(nullptr, HISTORY_EXACT, "JA1AAA"), 0);
  ASSERT_EQ(test::ItemCount(LIST_HISTORY), 1);
  UseColumns({COL_CALL});
  // MODE has width 0, so OK must give it a width when it is shown; the test expects 100.
  GetSettings().Columns[COL_MODE].width = 0;
  ShowLogListById(LIST_BASE);
  WithDialog([](HWND dialog) {
    // The hidden list is in column-number order, with ROWID at 0 and CALL absent, so index
    // COL_MODE - 1 is MODE.
    Select(dialog, IDC_ITEMS_HIDDEN, COL_MODE - 1);  // ROWID comes first, CALL is shown
    Press(dialog, IDC_ITEMS_SHOW);
    Press(dialog, IDC_OK);
  });
  EXPECT_EQ(ShownColumns(), (std::vector<int>{COL_CALL, COL_MODE}));
  EXPECT_EQ(GetSettings().Columns[COL_MODE].width, 100);  // a column without a width gets one
  EXPECT_EQ(test::ShownListId(), LIST_ADD);
  EXPECT_EQ(test::ItemCount(LIST_HISTORY), 0);
  EXPECT_EQ(test::ColumnWidth(LIST_ADD, 1), 100);
}

TEST_F(DisplayItemsTest, DiscardChangesNothing) {
  Start({"JA1AAA"});
  UseColumns({COL_CALL, COL_DATE});
  WithDialog([](HWND dialog) {
    // Clear followed by Cancel must leave the settings, the columns and the shown list as they
    // were.
    Press(dialog, IDC_ITEMS_CLEAR);
    Press(dialog, IDC_CANCEL);
  });
  EXPECT_EQ(ShownColumns(), (std::vector<int>{COL_CALL, COL_DATE}));
  EXPECT_EQ(test::ColumnCount(LIST_BASE), 2);
  EXPECT_EQ(test::ShownListId(), LIST_BASE);
}

}  // namespace
}  // namespace zelb
