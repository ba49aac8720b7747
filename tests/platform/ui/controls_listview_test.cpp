// The report list view: owner data asked only for what is shown, keys, notifications, columns.
#include <algorithm>

#include "platform/ui/controls_fixture.h"

namespace zelb::test {
namespace {

// Id of the list. HDN_ENDTRACK notices carry 0 instead, as the column test checks.
constexpr int kListId = 1005;

class ListViewTest : public ControlsTest {
 protected:
  // A list at the top of the screen with a header and `visibleRows` item rows.
  HWND MakeList(uint32_t style, int visibleRows, int columns = 3, int columnWidth = 80) {
    // The header takes the top row, so the list is visibleRows + 1 tall and screen row 1 shows the
    // first visible item.
    HWND list = Make(WC_LISTVIEW, u"Log", LVS_REPORT | LVS_SINGLESEL | style, kListId, 0, 0, 60, visibleRows + 1);
    for (int c = 0; c < columns; ++c) {
      // Widths are in pixels; these tests treat 80 as 10 cells and 160 as 20.
      ListViewColumn column{u"C" + ToU16(c), columnWidth};
      SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
    }
    SendMessage(list, LVM_SETEXTENDEDSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    return list;
  }
  static int Selected(HWND list) {
    // Searching from -1 returns the first selected item, or -1 when none is selected.
    return static_cast<int>(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  }
  static void Select(HWND list, int index) {
    ListViewItem state;
    // Sets both the selected and the focused state.
    state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&state));
  }
  static std::u16string Cell(HWND list, int item, int subItem) {
    ListViewItem cell;
    cell.subItem = subItem;
    SendMessage(list, LVM_GETCELLTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&cell));
    return cell.text;
  }
};

TEST_F(ListViewTest, OwnerDataAsksOnlyForTheShownRows) {
  HWND list = MakeList(LVS_OWNERDATA | WS_VSCROLL, 20);
  // With 20 rows and 3 columns, one screen should ask for at most 60 cells, all in items 0 to 19,
  // however many items exist.
  SendMessage(list, LVM_SETITEMCOUNT, 1000000);
  // Cleared right before Screen() so only the requests made for this dump are counted.
  Heard().clear();
  const std::vector<std::u16string> first = Screen();

  const auto asked = HeardOnly(LVN_GETDISPINFO);
  ASSERT_FALSE(asked.empty());
  EXPECT_LE(asked.size(), 20u * 3u);
  for (const auto& h : asked) {
    EXPECT_GE(h.item, 0);
    EXPECT_LT(h.item, 20);
    EXPECT_EQ(h.id, kListId);
  }
  ASSERT_FALSE(HeardOnly(LVN_ODCACHEHINT).empty());
  EXPECT_EQ(Heard().front().code, LVN_ODCACHEHINT);  // the hint comes before the requests
  // The hint covers exactly the 20 shown rows, 0 to 19.
  EXPECT_EQ(HeardOnly(LVN_ODCACHEHINT).front().item, 0);
  EXPECT_EQ(HeardOnly(LVN_ODCACHEHINT).front().subItem, 19);
  EXPECT_NE(first[1].find(u"r0c0"), std::u16string::npos);
  // Screen row 20 shows item 19, including its last column.
  EXPECT_NE(first[20].find(u"r19c2"), std::u16string::npos);

  // End sent by the program to a list that does not have the focus.
  SendMessage(list, WM_KEYDOWN, VK_END);
  SendMessage(list, WM_KEYUP, VK_END);
  // End selects the last of 1,000,000 items and scrolls so it is the bottom of 20 rows, giving a
  // top of 1,000,000 - 20 = 999980.
  EXPECT_EQ(Selected(list), 999999);
  EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX), 999980);
  Heard().clear();
  const std::vector<std::u16string> last = Screen();
  const auto lastAsked = HeardOnly(LVN_GETDISPINFO);
  ASSERT_FALSE(lastAsked.empty());
  EXPECT_LE(lastAsked.size(), 20u * 3u);
  for (const auto& h : lastAsked) EXPECT_GE(h.item, 999980);
  EXPECT_NE(last[20].find(u"r999999c0"), std::u16string::npos);
}

TEST_F(ListViewTest, ColumnsScrolledOutOfViewAreNotAsked) {
  HWND list = MakeList(LVS_OWNERDATA, 5, 10, 160);  // 20 cells each, 3 fit in 60
  SendMessage(list, LVM_SETITEMCOUNT, 50);
  Heard().clear();
  Screen();
  // Before any scrolling, only the three columns that fit are asked for.
  for (const auto& h : HeardOnly(LVN_GETDISPINFO)) EXPECT_LT(h.subItem, 3);
  SetFocus(list);
  // After five Right presses, columns 3 to 5 are the ones shown and asked for.
  for (int i = 0; i < 5; ++i) Key(VK_RIGHT);
  Heard().clear();
  const std::vector<std::u16string> lines = Screen();
  for (const auto& h : HeardOnly(LVN_GETDISPINFO)) {
    EXPECT_GE(h.subItem, 3);
    EXPECT_LE(h.subItem, 5);
  }
  EXPECT_EQ(lines[1].substr(0, 4), u"r0c3");  // scrolled by whole columns
}

TEST_F(ListViewTest, MovementKeysSelectAndScroll) {
  struct Case {
    uint32_t key;
    int from;  // selected before, -1 for none
    int fromTop;
    int selected;
    int top;
  };
  // 100 items, 10 rows per page.
  const Case cases[] = {
      {VK_DOWN, -1, 0, 0, 0},     {VK_DOWN, 9, 0, 10, 1},    {VK_UP, 0, 0, 0, 0},
      {VK_UP, 5, 5, 4, 4},        {VK_HOME, 50, 45, 0, 0},   {VK_END, 3, 0, 99, 90},
      {VK_NEXT, 0, 0, 9, 0},      {VK_NEXT, 9, 0, 18, 9},    {VK_NEXT, 95, 90, 99, 90},
      {VK_PRIOR, 25, 20, 20, 20}, {VK_PRIOR, 20, 20, 11, 11}, {VK_PRIOR, 5, 0, 0, 0},
  };
  // Page keys move by a page less one row. Next from 9 with top 0 goes to 18 and scrolls it to the
  // bottom (top 9). Next from 0 only reaches the bottom row, 9, and Next from 95 stops at 99.
  // Prior from 20 at the top goes to 11, which becomes the new top.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " from " << c.from);
    HWND list = MakeList(LVS_OWNERDATA, 10);
    SendMessage(list, LVM_SETITEMCOUNT, 100);
    // Making item fromTop + 9 visible on a 10-row page leaves fromTop at the top; for example,
    // item 54 gives top 45. For fromTop 0, item 9 is already in view.
    SendMessage(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(c.fromTop + 9));
    ASSERT_EQ(SendMessage(list, LVM_GETTOPINDEX), c.fromTop);
    // A from of -1 leaves nothing selected, so Down selects item 0.
    if (c.from >= 0) Select(list, c.from);
    SetFocus(list);
    Key(c.key);
    EXPECT_EQ(Selected(list), c.selected);
    EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX), c.top);
    DestroyWindow(list);
  }
}

TEST_F(ListViewTest, EveryKeyIsToldToTheParentBeforeItActs) {
  HWND list = MakeList(LVS_OWNERDATA, 10);
  SendMessage(list, LVM_SETITEMCOUNT, 30);
  Select(list, 4);
  SetFocus(list);
  Heard().clear();
  // Down is told while item 4 is still selected. Enter gives LVN_KEYDOWN and then NM_RETURN.
  // Delete is told but leaves the selection at 5.
  Key(VK_DOWN);
  Key(VK_RETURN);
  Key(VK_DELETE);
  const auto keys = HeardOnly(LVN_KEYDOWN);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].value, VK_DOWN);
  EXPECT_EQ(keys[0].stateAtTime, 4);  // still the old selection
  EXPECT_EQ(keys[1].value, VK_RETURN);
  EXPECT_EQ(keys[2].value, VK_DELETE);
  std::vector<uint32_t> order;
  for (const auto& h : Heard()) {
    if (h.code == LVN_KEYDOWN || h.code == NM_RETURN) order.push_back(h.code);
  }
  EXPECT_EQ(order, (std::vector<uint32_t>{LVN_KEYDOWN, LVN_KEYDOWN, NM_RETURN, LVN_KEYDOWN}));
  EXPECT_EQ(Selected(list), 5);
}

TEST_F(ListViewTest, ClicksSelectAndDoubleClickIsTold) {
  HWND list = MakeList(LVS_OWNERDATA, 10);
  SendMessage(list, LVM_SETITEMCOUNT, 30);
  Click(5, 3);  // row 3 of the screen is item 2
  EXPECT_EQ(Selected(list), 2);
  EXPECT_EQ(GetFocus(), list);
  Heard().clear();
  // A double click on screen row 6 selects item 5 and gives one NM_DBLCLK.
  Click(5, 6, true);
  EXPECT_EQ(Selected(list), 5);
  EXPECT_EQ(HeardOnly(NM_DBLCLK).size(), 1u);
  InjectWheel(8, 20, -2);  // towards the end
  Pump();
  // Two wheel steps towards the end, at cell (8, 20), leave item 6 at the top.
  EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX), 6);
}

TEST_F(ListViewTest, TypingAsksTheParentWhichItemToSelect) {
  HWND list = MakeList(LVS_OWNERDATA, 10);
  SendMessage(list, LVM_SETITEMCOUNT, 30);
  Select(list, 7);
  SetFocus(list);
  Answer() = 0;
  // Typing sends one LVN_ODFINDITEM, and the parent's answer, here 0, becomes the selection.
  Type(u"j");
  EXPECT_EQ(HeardOnly(LVN_ODFINDITEM).size(), 1u);
  EXPECT_EQ(Selected(list), 0);
  Answer() = -1;  // not found: the selection stays
  // Reselected so the check can tell an unchanged selection from one that moved.
  Select(list, 7);
  Type(u"k");
  EXPECT_EQ(Selected(list), 7);
}

TEST_F(ListViewTest, ItemCountKeepsOrClampsTheSelection) {
  HWND list = MakeList(LVS_OWNERDATA, 10);
  SendMessage(list, LVM_SETITEMCOUNT, 50);
  Select(list, 20);
  // Growing the count keeps item 20 selected. Shrinking it to 10 moves the selection to the last
  // item, 9, and the top back to 0. A count of 0 leaves nothing selected.
  SendMessage(list, LVM_SETITEMCOUNT, 60);
  EXPECT_EQ(Selected(list), 20);
  SendMessage(list, LVM_SETITEMCOUNT, 10);
  EXPECT_EQ(Selected(list), 9);
  EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX), 0);
  SendMessage(list, LVM_SETITEMCOUNT, 0);
  EXPECT_EQ(Selected(list), -1);
  // Texts are asked again after a new count: the parent's answers may have changed.
  SendMessage(list, LVM_SETITEMCOUNT, 3);
  // Changed after the count is set, so the cell can read "new" only if the text is asked for
  // again.
  DisplayText() = [](int, int) { return std::u16string(u"new"); };
  EXPECT_EQ(Cell(list, 0, 1), u"new");
}

TEST_F(ListViewTest, ColumnResizeEndsWithHeaderNotification) {
  HWND list = MakeList(LVS_OWNERDATA, 10, 3, 80);  // borders at cells 9, 19, 29
  SendMessage(list, LVM_SETITEMCOUNT, 5);
  struct Case {
    const char* how;
    int column;
    int width;
  };
  // The mouse: press on the '|' ending column 1 and drag it 3 cells to the right.
  SendMessage(list, WM_LBUTTONDOWN, 0, static_cast<LPARAM>(19 * 8 + 2));
  SendMessage(list, WM_MOUSEMOVE, 0, static_cast<LPARAM>(21 * 8 + 2));
  SendMessage(list, WM_LBUTTONUP, 0, static_cast<LPARAM>(22 * 8 + 2));
  // The keyboard: Ctrl+Right on the current column (moved to column 2 with Right).
  SetFocus(list);
  // Two Right presses move the current column from 0 to 2. Each Ctrl+Right widens it by one cell
  // with its own notice: 80 to 88, then to 96.
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  Key(VK_RIGHT, MOD_CONTROL);
  Key(VK_RIGHT, MOD_CONTROL);
  // The test hook.
  SendMessage(list, LVM_DRAGCOLUMN, 0, 48);
  const Case expected[] = {{"mouse", 1, 104}, {"ctrl+right", 2, 88}, {"ctrl+right", 2, 96}, {"hook", 0, 48}};
  const auto ends = HeardOnly(HDN_ENDTRACK);
  ASSERT_EQ(ends.size(), std::size(expected));
  for (size_t i = 0; i < ends.size(); ++i) {
    SCOPED_TRACE(expected[i].how);
    EXPECT_EQ(ends[i].id, 0);  // the header's id, not the list's
    EXPECT_EQ(ends[i].item, expected[i].column);
    EXPECT_EQ(ends[i].value, expected[i].width);
    EXPECT_EQ(ends[i].stateAtTime, expected[i].width);  // already applied when told
  }
  // Column 1 keeps the width the mouse gave it.
  EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 1), 104);
}

TEST_F(ListViewTest, OrdinaryListKeepsTextsAndItemData) {
  HWND list = MakeList(LVS_SHOWSELALWAYS, 10);
  for (int i = 0; i < 3; ++i) {
    ListViewItem item;
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.item = 0;  // each new one at the top
    item.text = u"call" + ToU16(i);
    item.param = 100 + i;
    // Each insert at 0 returns index 0 and pushes older items down. The rows end as call2, call1,
    // call0 with data 102, 101, 100.
    EXPECT_EQ(SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)), 0);
    item.subItem = 2;
    item.text = u"qth" + ToU16(i);
    // Sets the third column of the item just inserted.
    SendMessage(list, LVM_SETITEMTEXT, 0, reinterpret_cast<LPARAM>(&item));
  }
  EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT), 3);
  EXPECT_EQ(Cell(list, 0, 0), u"call2");
  EXPECT_EQ(Cell(list, 2, 2), u"qth0");
  ListViewItem data;
  data.mask = LVIF_PARAM;
  data.item = 1;
  SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&data));
  EXPECT_EQ(data.param, 101);
  Select(list, 2);
  // Deleting item 0, above the selected item 2, moves the selection to 1.
  SendMessage(list, LVM_DELETEITEM, 0);
  EXPECT_EQ(Selected(list), 1);
  // After column 0 is deleted, the old third column becomes column 1, and call0 is now item 1, so
  // the cell reads "qth0".
  SendMessage(list, LVM_DELETECOLUMN, 0);
  EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNCOUNT), 2);
  EXPECT_EQ(Cell(list, 1, 1), u"qth0");
  SendMessage(list, LVM_DELETEALLITEMS);
  EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT), 0);
  EXPECT_EQ(Selected(list), -1);
}

TEST_F(ListViewTest, JapaneseTextKeepsTheColumnsAligned) {
  HWND list = MakeList(LVS_OWNERDATA, 3, 3, 80);  // 10 cells per column: 9 of text and a gap
  SendMessage(list, LVM_SETITEMCOUNT, 2);
  DisplayText() = [](int item, int subItem) -> std::u16string {
    if (subItem == 1) return u"AB";
    if (subItem == 2) return u"末尾";
    return item == 0 ? u"東京都千代田区" : u"ｱｲｳｴｵｶｷｸｹｺ";  // 14 cells / 10 half-width cells
  };
  // A fifth full-width character would need cells 8 and 9, past the 9 cells of text, so four are
  // shown and padded to 10 cells. Half-width katakana take one cell each, so nine of them fit.
  EXPECT_EQ(ScreenText(1, 0, 30), u"東京都千  AB        末尾      ");
  EXPECT_EQ(ScreenText(2, 0, 30), u"ｱｲｳｴｵｶｷｸｹ AB        末尾      ");
  // The header puts '|' in the tenth cell of each column.
  EXPECT_EQ(ScreenText(0, 0, 30), u"C0       |C1       |C2       |");
}

}  // namespace
}  // namespace zelb::test
