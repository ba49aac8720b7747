/*
 * Implements the paging operations as small edits to the numbers, each followed by the shared
 * Clamp, which restores the header's invariants whatever the edit did. Key moves compute a target
 * index, pull it into the list, set both marks to it and scroll it into view through ScrollToShow.
 * Count, insert and delete edits only move the marks and clamp, without scrolling. ScrollToShow is
 * also called on its own by lists that keep their own numbers.
 */
#include "platform/ui/list_paging.h"

#include <algorithm>
#include <initializer_list>

namespace zelb {
namespace {

// The one clamp every operation ends with: invariants (1) to (3) of list_paging.h.
void Clamp(ListPaging& p) {
  // Count and rowsPerPage are fixed first because the mark and top ranges derive from them. With
  // count 0 both marks clamp to -1. With count 10 and 4 rows, top stays within 0..6.
  p.count = std::max(0, p.count);
  p.rowsPerPage = std::max(1, p.rowsPerPage);
  p.selected = std::clamp(p.selected, -1, p.count - 1);
  p.focused = std::clamp(p.focused, -1, p.count - 1);
  p.top = std::clamp(p.top, 0, std::max(0, p.count - p.rowsPerPage));
}

void Show(ListPaging& p, int index) {
  // -1 means there is nothing to show, and top is left as it is.
  if (index >= 0) p.top = static_cast<int>(ScrollToShow(p.top, p.rowsPerPage, index));
}

// The target of a key may lie outside the list (Up on the first item): the nearest item is taken.
void SelectAndShow(ListPaging& p, int target) {
  if (p.count > 0) {
    // The target is pulled into the list first, so Up on item 0 asks for -1 and lands on 0.
    p.selected = p.focused = std::clamp(target, 0, p.count - 1);
    Show(p, p.selected);
  }
  Clamp(p);
}

}  // namespace

void PagingUp(ListPaging& p) { SelectAndShow(p, p.focused < 0 ? 0 : p.focused - 1); }

void PagingDown(ListPaging& p) { SelectAndShow(p, p.focused < 0 ? 0 : p.focused + 1); }

void PagingPageUp(ListPaging& p) {
  // With top 10, 5 rows and focus 12, the target is 10, the page's top. With focus on 10, the
  // target is 10 - 4 = 6, and Show moves top to 6.
  const int target = p.focused > p.top ? p.top : p.focused - (p.rowsPerPage - 1);
  SelectAndShow(p, p.focused < 0 ? 0 : target);
}

void PagingPageDown(ListPaging& p) {
  const int bottom = p.top + p.rowsPerPage - 1;
  // With top 0 and 5 rows, the bottom is 4. Focus 2 goes to 4, and focus 4 goes to 8, which
  // scrolls top to 4.
  const int target = p.focused < bottom ? bottom : p.focused + (p.rowsPerPage - 1);
  SelectAndShow(p, p.focused < 0 ? 0 : target);
}

void PagingHome(ListPaging& p) { SelectAndShow(p, 0); }

void PagingEnd(ListPaging& p) { SelectAndShow(p, p.count - 1); }

void PagingSelect(ListPaging& p, int index) { SelectAndShow(p, index); }

void PagingSetCount(ListPaging& p, int count) {
  p.count = count;
  Clamp(p);
}

void PagingInsert(ListPaging& p, int index) {
  ++p.count;
  // A mark at or after the insertion point moves with its item; -1 is below any index and stays
  // none.
  for (int* mark : {&p.selected, &p.focused}) {
    if (*mark >= index) ++*mark;
  }
  Clamp(p);
}

void PagingDelete(ListPaging& p, int index) {
  --p.count;
  for (int* mark : {&p.selected, &p.focused}) {
    // Deleting the marked item clears the mark, and marks after it shift down by one.
    if (*mark == index) *mark = -1;
    else if (*mark > index) --*mark;
  }
  Clamp(p);
}

void PagingSetMarks(ListPaging& p, int selected, int focused) {
  p.selected = selected;
  p.focused = focused;
  Clamp(p);
}

void PagingSetRowsPerPage(ListPaging& p, int rows) {
  p.rowsPerPage = std::max(1, rows);
  // Show runs before Clamp, so the clamp may still pull top back when the new page reaches past
  // the end.
  Show(p, p.selected >= 0 ? p.selected : p.focused);
  Clamp(p);
}

void PagingEnsureVisible(ListPaging& p, int index) {
  Show(p, index);
  Clamp(p);
}

void PagingScroll(ListPaging& p, int rows) {
  p.top += rows;
  Clamp(p);
}

// This uses 64-bit arithmetic so that top + page cannot overflow for int inputs. With top 0 and
// page 5, index 7 gives 3, index 2 keeps 0, and with top 6, index 2 gives 2.
int64_t ScrollToShow(int64_t top, int64_t page, int64_t index) {
  page = std::max<int64_t>(1, page);
  if (index < top) return index;
  if (index >= top + page) return index - page + 1;
  return top;
}

}  // namespace zelb
