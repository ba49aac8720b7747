// A list's paging without a window: what each key, count, size and scroll does to the numbers,
// and that no operation leaves them out of bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/list_paging.h"

namespace zelb {

// Readable failures: {count, rows per page, top, selected, focused}.
void PrintTo(const ListPaging& p, std::ostream* out) {
  *out << "{count " << p.count << ", rows " << p.rowsPerPage << ", top " << p.top << ", selected " << p.selected
       << ", focused " << p.focused << "}";
}

namespace test {
namespace {

using Operation = std::function<void(ListPaging&)>;

// Count, rows per page, top; one item both selected and focused (-1 for none).
constexpr ListPaging Page(int count, int rows, int top, int mark) { return {count, rows, top, mark, mark}; }

// Pairs a key's display name with the paging function it runs, so the same six keys drive both the
// empty-list test and the bounds sweep.
struct Key {
  const char* name;
  void (*move)(ListPaging&);
};
constexpr Key kKeys[] = {
    {"Up", PagingUp}, {"Down", PagingDown}, {"PageUp", PagingPageUp},
    {"PageDown", PagingPageDown}, {"Home", PagingHome}, {"End", PagingEnd},
};

TEST(ListPaging, EachOperationMovesTheNumbers) {
  struct Case {
    const char* what;
    ListPaging before;
    Operation operation;
    ListPaging after;
  };
  // Each case gives a whole state before and after the operation. With 100 items on pages of 10,
  // Down from item 9 with top 0 reaches 10, one past the last visible row (9), so top becomes 1.
  // PageDown from the bottom row 9 goes to 9 + 10 - 1 = 18 with top 9, so the old bottom row
  // becomes the new top row. Selecting 30 puts it on the last row, giving top 30 - 10 + 1 = 21.
  const Case cases[] = {
      // Keys, 100 items on pages of 10.
      {"Down with nothing selected", Page(100, 10, 0, -1), PagingDown, Page(100, 10, 0, 0)},
      {"Down off the page scrolls by one", Page(100, 10, 0, 9), PagingDown, Page(100, 10, 1, 10)},
      {"Down on the last item stays", Page(100, 10, 90, 99), PagingDown, Page(100, 10, 90, 99)},
      {"Up on the first item stays", Page(100, 10, 0, 0), PagingUp, Page(100, 10, 0, 0)},
      {"Up with nothing selected takes the first", Page(100, 10, 30, -1), PagingUp, Page(100, 10, 0, 0)},
      {"Up above the page scrolls by one", Page(100, 10, 5, 5), PagingUp, Page(100, 10, 4, 4)},
      {"Home", Page(100, 10, 45, 50), PagingHome, Page(100, 10, 0, 0)},
      {"End", Page(100, 10, 0, 3), PagingEnd, Page(100, 10, 90, 99)},
      {"PageDown first to the bottom of the page", Page(100, 10, 0, 0), PagingPageDown, Page(100, 10, 0, 9)},
      {"PageDown from the bottom a page further", Page(100, 10, 0, 9), PagingPageDown, Page(100, 10, 9, 18)},
      {"PageDown on the last page stops at the end", Page(100, 10, 90, 99), PagingPageDown, Page(100, 10, 90, 99)},
      {"PageDown near the end stops at the end", Page(100, 10, 85, 94), PagingPageDown, Page(100, 10, 90, 99)},
      {"PageDown with nothing selected takes the first", Page(100, 10, 40, -1), PagingPageDown, Page(100, 10, 0, 0)},
      {"PageUp first to the top of the page", Page(100, 10, 20, 25), PagingPageUp, Page(100, 10, 20, 20)},
      {"PageUp from the top a page further", Page(100, 10, 20, 20), PagingPageUp, Page(100, 10, 11, 11)},
      {"PageUp near the start stops at the first", Page(100, 10, 0, 5), PagingPageUp, Page(100, 10, 0, 0)},
      {"PageUp on the first item stays", Page(100, 10, 0, 0), PagingPageUp, Page(100, 10, 0, 0)},
      {"keys move from the focus, not the selection", {100, 10, 0, 5, 2}, PagingDown, Page(100, 10, 0, 3)},
      // One item, and fewer items than a page.
      {"one item: Down stays", Page(1, 10, 0, 0), PagingDown, Page(1, 10, 0, 0)},
      {"one item: PageDown stays", Page(1, 10, 0, 0), PagingPageDown, Page(1, 10, 0, 0)},
      {"one item: End", Page(1, 10, 0, -1), PagingEnd, Page(1, 10, 0, 0)},
      {"short list: PageDown to the last", Page(5, 10, 0, 0), PagingPageDown, Page(5, 10, 0, 4)},
      {"short list: PageUp to the first", Page(5, 10, 0, 4), PagingPageUp, Page(5, 10, 0, 0)},
      {"short list: End never scrolls", Page(5, 10, 0, 0), PagingEnd, Page(5, 10, 0, 4)},
      // A click or a typed search.
      {"select below the page", Page(100, 10, 0, 0), [](ListPaging& p) { PagingSelect(p, 30); }, Page(100, 10, 21, 30)},
      {"select past the end takes the last", Page(100, 10, 0, 0), [](ListPaging& p) { PagingSelect(p, 150); },
       Page(100, 10, 90, 99)},
      {"select before the start takes the first", Page(100, 10, 50, 55), [](ListPaging& p) { PagingSelect(p, -4); },
       Page(100, 10, 0, 0)},
      {"select in an empty list", Page(0, 10, 0, -1), [](ListPaging& p) { PagingSelect(p, 3); }, Page(0, 10, 0, -1)},
      // A new count.
      {"shrunk below the selection: the last item", Page(50, 10, 15, 20), [](ListPaging& p) { PagingSetCount(p, 10); },
       Page(10, 10, 0, 9)},
      {"shrunk, the selection kept but not scrolled to", Page(50, 10, 40, 45),
       [](ListPaging& p) { PagingSetCount(p, 48); }, Page(48, 10, 38, 45)},
      {"grown: nothing moves", Page(50, 10, 15, 20), [](ListPaging& p) { PagingSetCount(p, 60); },
       Page(60, 10, 15, 20)},
      {"emptied: nothing selected", Page(50, 10, 15, 20), [](ListPaging& p) { PagingSetCount(p, 0); },
       Page(0, 10, 0, -1)},
      {"a negative count is empty", Page(50, 10, 15, 20), [](ListPaging& p) { PagingSetCount(p, -3); },
       Page(0, 10, 0, -1)},
      // A new height.
      {"fewer rows keep the selection in view", Page(100, 10, 0, 8),
       [](ListPaging& p) { PagingSetRowsPerPage(p, 4); }, Page(100, 4, 5, 8)},
      {"fewer rows, nothing selected: the focus stays in view", {100, 10, 0, -1, 8},
       [](ListPaging& p) { PagingSetRowsPerPage(p, 4); }, {100, 4, 5, -1, 8}},
      {"more rows on the last page: the top comes back", Page(100, 10, 90, 95),
       [](ListPaging& p) { PagingSetRowsPerPage(p, 20); }, Page(100, 20, 80, 95)},
      {"no rows count as one", Page(100, 10, 0, 0), [](ListPaging& p) { PagingSetRowsPerPage(p, 0); },
       Page(100, 1, 0, 0)},
      // Items of an ordinary list inserted and deleted.
      {"insert before the marks", Page(3, 10, 0, 1), [](ListPaging& p) { PagingInsert(p, 0); }, Page(4, 10, 0, 2)},
      {"insert at the marks", Page(3, 10, 0, 1), [](ListPaging& p) { PagingInsert(p, 1); }, Page(4, 10, 0, 2)},
      {"insert after the marks", Page(3, 10, 0, 1), [](ListPaging& p) { PagingInsert(p, 3); }, Page(4, 10, 0, 1)},
      {"delete the selected item", Page(3, 10, 0, 1), [](ListPaging& p) { PagingDelete(p, 1); }, Page(2, 10, 0, -1)},
      {"delete before the marks", Page(3, 10, 0, 1), [](ListPaging& p) { PagingDelete(p, 0); }, Page(2, 10, 0, 0)},
      {"delete on the last page: the top comes back", Page(20, 10, 10, 15),
       [](ListPaging& p) { PagingDelete(p, 19); }, Page(19, 10, 9, 15)},
      // The item state messages.
      {"marks set apart, not scrolled to", Page(100, 10, 0, -1), [](ListPaging& p) { PagingSetMarks(p, 50, 40); },
       {100, 10, 0, 50, 40}},
      {"a mark below -1 is none", Page(100, 10, 0, 3), [](ListPaging& p) { PagingSetMarks(p, -5, 3); },
       {100, 10, 0, -1, 3}},
      // Scrolling without moving the selection.
      {"ensure visible below the page", Page(100, 10, 0, 0), [](ListPaging& p) { PagingEnsureVisible(p, 25); },
       Page(100, 10, 16, 0)},
      {"ensure visible above the page", Page(100, 10, 30, 35), [](ListPaging& p) { PagingEnsureVisible(p, 5); },
       Page(100, 10, 5, 35)},
      {"ensure visible on the page", Page(100, 10, 30, 35), [](ListPaging& p) { PagingEnsureVisible(p, 39); },
       Page(100, 10, 30, 35)},
      {"wheel down leaves the selection off the page", Page(100, 10, 0, 5),
       [](ListPaging& p) { PagingScroll(p, 6); }, Page(100, 10, 6, 5)},
      {"wheel up at the start", Page(100, 10, 0, 5), [](ListPaging& p) { PagingScroll(p, -3); },
       Page(100, 10, 0, 5)},
      {"wheel down past the end", Page(100, 10, 85, 5), [](ListPaging& p) { PagingScroll(p, 30); },
       Page(100, 10, 90, 5)},
      {"wheel in a short list", Page(5, 10, 0, 2), [](ListPaging& p) { PagingScroll(p, 3); }, Page(5, 10, 0, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh copy of its before state, so one case's result cannot leak
    // into the next.
    ListPaging paging = c.before;
    c.operation(paging);
    // Compares all five fields at once. On failure, the PrintTo overload above writes both states
    // field by field.
    EXPECT_EQ(paging, c.after);
  }
}

TEST(ListPaging, KeysChangeNothingInAnEmptyList) {
  for (const Key& key : kKeys) {
    SCOPED_TRACE(key.name);
    // Count 0 with nothing selected or focused: every key must leave all five numbers as they
    // were.
    ListPaging paging = Page(0, 10, 0, -1);
    key.move(paging);
    EXPECT_EQ(paging, Page(0, 10, 0, -1));
  }
}

// Invariants (1) to (3) of list_paging.h; after a key or a selection, also the selected item on
// the page.
testing::AssertionResult InBounds(const ListPaging& p, bool selects) {
  // Either mark may be -1 for none, but otherwise it must name an existing item. With count 0,
  // both marks must therefore be -1.
  const bool marks = p.selected >= -1 && p.selected < p.count && p.focused >= -1 && p.focused < p.count;
  // top may run from 0 to the first item of the last full page. For example, 100 items on 10 rows
  // allow 0 to 90, while 5 items on 10 rows give max(0, -5) and allow only 0.
  const bool top = p.top >= 0 && p.top <= std::max(0, p.count - p.rowsPerPage);
  // Checked only for selecting operations. A key or a select must leave selection and focus on the
  // same item, within rows top to top + rowsPerPage - 1. Scrolls, new counts and marks may leave
  // the selection off the page, as the wheel cases show.
  const bool shown = !selects || p.count == 0 ||
                     (p.selected == p.focused && p.selected >= p.top && p.selected < p.top + p.rowsPerPage);
  // A negative count, or fewer than one row per page, also fails the check.
  if (p.count >= 0 && p.rowsPerPage >= 1 && marks && top && shown) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "out of bounds: " << testing::PrintToString(p);
}

// Every operation from every small state.
TEST(ListPaging, NoOperationLeavesTheNumbersOutOfBounds) {
  struct Named {
    std::string name;
    Operation operation;
    // Marks the operations that must also bring the selection into view; InBounds checks that only
    // when this is set.
    bool selects;
  };
  // Counts 0 to 5 against 1 to 4 rows cover the empty list and lists both shorter and longer than
  // a page.
  for (int count = 0; count <= 5; ++count) {
    std::vector<Named> operations;
    for (const Key& key : kKeys) operations.push_back({key.name, key.move, true});
    // Arguments run from two below zero to two past the count, so negative, in-range and too-large
    // indices all reach each operation.
    for (int n = -2; n <= count + 2; ++n) {
      const std::string at = "(" + std::to_string(n) + ")";
      operations.push_back({"Select" + at, [n](ListPaging& p) { PagingSelect(p, n); }, true});
      operations.push_back({"SetCount" + at, [n](ListPaging& p) { PagingSetCount(p, n); }, false});
      operations.push_back({"SetRowsPerPage" + at, [n](ListPaging& p) { PagingSetRowsPerPage(p, n); }, false});
      operations.push_back({"EnsureVisible" + at, [n](ListPaging& p) { PagingEnsureVisible(p, n); }, false});
      operations.push_back({"Scroll" + at, [n](ListPaging& p) { PagingScroll(p, n); }, false});
      // The two marks differ by one. At n = -2 and n = -1 this passes values below -1, which must
      // read as none.
      operations.push_back({"SetMarks" + at, [n](ListPaging& p) { PagingSetMarks(p, n, n - 1); }, false});
      // Insert takes a position from 0 to count inclusive, and Delete takes only an existing item,
      // so neither is given an out-of-range position.
      if (n >= 0 && n <= count) operations.push_back({"Insert" + at, [n](ListPaging& p) { PagingInsert(p, n); }, false});
      if (n >= 0 && n < count) operations.push_back({"Delete" + at, [n](ListPaging& p) { PagingDelete(p, n); }, false});
    }
    for (int rows = 1; rows <= 4; ++rows) {
      // Start only from top values that already satisfy the bound, so any violation comes from the
      // operation itself.
      for (int top = 0; top <= std::max(0, count - rows); ++top) {
        for (int selected = -1; selected < count; ++selected) {
          // Selected and focused vary independently, so starting states include marks that differ
          // and marks where one is -1.
          for (int focused = -1; focused < count; ++focused) {
            for (const Named& op : operations) {
              const ListPaging before{count, rows, top, selected, focused};
              ListPaging p = before;
              op.operation(p);
              // ASSERT stops the whole sweep at the first bad result and reports the state before
              // the operation and the operation's name.
              ASSERT_TRUE(InBounds(p, op.selects)) << testing::PrintToString(before) << " " << op.name;
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace test
}  // namespace zelb
