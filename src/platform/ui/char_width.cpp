// The window system measures text with the same width function the terminal draws with.
#include "platform/ui/canvas.h"
#include "platform/ui/cell_width.h"

namespace zelb {

int CharCells(char32_t ch) { return CellWidth(ch); }

}  // namespace zelb
