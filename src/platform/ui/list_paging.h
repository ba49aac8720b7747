// Which items of a list are shown and which one is selected, as plain numbers: no window, no
// drawing. The list view keeps one and tells it what happened (a key, a click, a new count, a
// new size); it draws rows top .. top + rowsPerPage - 1.
//
// Every operation changes the numbers as asked and then runs one clamp, so that afterwards:
//   (1) rowsPerPage >= 1 and count >= 0.
//   (2) -1 <= selected < count and -1 <= focused < count; -1 is "none".
//   (3) 0 <= top <= max(0, count - rowsPerPage): the last page is a full one where the list
//       has enough items.
// Only the operations that select an item (and PagingEnsureVisible, PagingSetRowsPerPage) scroll
// it into view: the wheel and a deleted or shrunk list may leave the selection off the page.
#pragma once
#include <cstdint>

namespace zelb {

struct ListPaging {
  int count = 0;
  int rowsPerPage = 1;
  int top = 0;        // first item shown
  int selected = -1;  // the highlighted item
  int focused = -1;   // where the keys move from and a typed search starts; every move sets
                      // both marks alike, only PagingSetMarks sets them apart

  friend bool operator==(const ListPaging&, const ListPaging&) = default;
};

// The keys. An empty list has nothing to select: they change nothing there. With nothing
// focused, Up, Down and the page keys select the first item.
void PagingUp(ListPaging& paging);
void PagingDown(ListPaging& paging);
// First to the top of the page, then a page further.
void PagingPageUp(ListPaging& paging);
// First to the bottom of the page, then a page further.
void PagingPageDown(ListPaging& paging);
void PagingHome(ListPaging& paging);
void PagingEnd(ListPaging& paging);

// Selects and shows `index`, pulled into the list (a click, a typed search).
void PagingSelect(ListPaging& paging, int index);

// A new item count: marks past the end move to the last item (to none for an empty list).
void PagingSetCount(ListPaging& paging, int count);
// One item inserted before `index` (0 <= index <= count) or deleted at `index` (a valid one):
// the marks stay on their items; a deleted mark becomes none.
void PagingInsert(ListPaging& paging, int index);
void PagingDelete(ListPaging& paging, int index);
// Sets the marks without scrolling (the item state messages).
void PagingSetMarks(ListPaging& paging, int selected, int focused);

// A new height: the selection (the focus when nothing is selected) stays in view, so a shrunk
// terminal does not leave it below the last row shown.
void PagingSetRowsPerPage(ListPaging& paging, int rows);
// Scrolls the least that shows `index`; -1 only clamps.
void PagingEnsureVisible(ListPaging& paging, int index);
// Scrolls by `rows` (negative towards the top) without moving the selection.
void PagingScroll(ListPaging& paging, int rows);

// The top that keeps `index` inside a page of `page` rows starting at `top`, moved the least.
int64_t ScrollToShow(int64_t top, int64_t page, int64_t index);

}  // namespace zelb
