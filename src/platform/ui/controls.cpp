// Registration of the control classes and the helpers they share.
#include "platform/ui/controls.h"

#include <algorithm>

#include "platform/ui/controls_internal.h"

namespace zelb {

void RegisterControlClasses() {
  // The window system may have been reset since the last call, so every class is offered again;
  // a name that is still registered is simply refused.
  RegisterStaticClass();
  RegisterButtonClass();
  RegisterEditClass();
  RegisterListBoxClass();
  RegisterComboBoxClass();
  RegisterListViewClass();
  RegisterTabClass();
  RegisterProgressClass();
  RegisterCommandBarClasses();
}

// Returns 0 without sending when the control has no parent. The id is cut to 16 bits so that it
// fits the low word of wParam beside the code. lParam carries the control's handle.
LRESULT NotifyCommand(HWND control, uint16_t code) {
  HWND parent = GetParent(control);
  if (parent == nullptr) return 0;
  const auto id = static_cast<uint16_t>(GetDlgCtrlID(control));
  return SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

// The header is filled in before the send, so the parent can read the sender, id and code from it.
// idFrom is also passed in wParam.
LRESULT NotifyParent(HWND control, NotifyHeader* header, uint32_t code, int idFrom) {
  HWND parent = GetParent(control);
  if (parent == nullptr) return 0;
  header->from = control;
  header->idFrom = idFrom;
  header->code = code;
  return SendMessage(parent, WM_NOTIFY, static_cast<WPARAM>(idFrom), reinterpret_cast<LPARAM>(header));
}

// Only the ASCII letters a to z change; every other character comes back as it is.
char16_t UpperAscii(char16_t ch) {
  if (ch >= u'a' && ch <= u'z') return static_cast<char16_t>(ch - u'a' + u'A');
  return ch;
}

constexpr int kTabCells = 8;

Label ParseLabel(std::u16string_view caption) {
  Label label;
  label.text.reserve(caption.size());
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'\t') {
      // A tab moves to the next multiple of eight cells, as "Data\tPage" lines up its numbers.
      do {
        // The do-while always adds at least one space, so a tab at cell 0 or 8 becomes eight full
        // spaces. "Data" needs four spaces to reach cell 8.
        label.text.push_back(u' ');
      } while (TextCells(label.text) % kTabCells != 0);
      continue;
    }
    // A trailing '&' has no character after it, so it is kept literally. "&&A&b" gives the text
    // "&Ab" with mnemonicIndex 2.
    if (caption[i] == u'&' && i + 1 < caption.size()) {
      ++i;
      // Only the first single '&' sets the mnemonic; later ones are dropped and their letter is
      // kept plain.
      if (caption[i] != u'&' && label.mnemonicIndex < 0) {
        label.mnemonicIndex = static_cast<int>(label.text.size());
      }
    }
    label.text.push_back(caption[i]);
  }
  return label;
}

char16_t MnemonicOf(std::u16string_view caption) {
  const Label label = ParseLabel(caption);
  if (label.mnemonicIndex < 0) return 0;
  // The index is always inside the text, because it was taken as the position of the character
  // pushed next.
  return UpperAscii(label.text[static_cast<size_t>(label.mnemonicIndex)]);
}

int DrawLabel(Canvas& canvas, int row, int column, const Label& label, uint32_t attributes, int maxCells) {
  // The text is cut first, so a mnemonic beyond the cut falls to the plain branch. Each later
  // piece gets only the cells still left.
  const std::u16string_view text = CutToCells(label.text, maxCells);
  const auto mnemonic = static_cast<size_t>(label.mnemonicIndex);
  if (label.mnemonicIndex < 0 || mnemonic >= text.size()) {
    canvas.Text(row, column, text, attributes, maxCells);
    return TextCells(text);
  }
  const std::u16string_view before = text.substr(0, mnemonic);
  const std::u16string_view key = text.substr(mnemonic, 1);
  const std::u16string_view after = text.substr(mnemonic + 1);
  int used = 0;
  canvas.Text(row, column, before, attributes, maxCells);
  used += TextCells(before);
  canvas.Text(row, column + used, key, attributes | CELL_UNDERLINE, maxCells - used);
  used += TextCells(key);
  canvas.Text(row, column + used, after, attributes, maxCells - used);
  used += TextCells(after);
  return used;
}

void DrawPadded(Canvas& canvas, int row, int column, std::u16string_view text, uint32_t attributes, int cells) {
  if (cells <= 0) return;
  const std::u16string_view shown = CutToCells(text, cells);
  const int used = TextCells(shown);
  canvas.Text(row, column, shown, attributes, cells);
  // Blanking the remainder with the same attributes overwrites whatever the cells held before.
  if (used < cells) canvas.Fill(row, column + used, cells - used, u' ', attributes);
}

size_t IndexAtCells(std::u16string_view text, int cells) {
  // The index is the length of the prefix that CutToCells keeps.
  return CutToCells(text, cells).size();
}

uint32_t DisabledAttribute(HWND window) { return IsWindowEnabled(window) ? CELL_PLAIN : CELL_DIM; }

void DrawVerticalScrollBar(Canvas& canvas, int row, int column, int rows, int64_t top, int64_t page, int64_t count) {
  if (rows <= 0) return;
  for (int r = 0; r < rows; ++r) canvas.Fill(row + r, column, 1, Frame().vertical, CELL_DIM);
  // When the list is empty or fits in one page, only the track is drawn.
  if (count <= 0 || page >= count) return;
  // For rows 10, page 20, count 100: the thumb is 2 rows, travel is 8, last is 80, and top 40 puts
  // the thumb at row 4. Making last at least 1 keeps the division away from zero.
  int64_t thumb = std::max<int64_t>(1, rows * page / count);
  thumb = std::min<int64_t>(thumb, rows);
  const int64_t travel = rows - thumb;
  const int64_t last = std::max<int64_t>(1, count - page);
  const int64_t at = std::min(travel, travel * std::clamp<int64_t>(top, 0, last) / last);
  for (int64_t r = 0; r < thumb; ++r) canvas.Fill(row + static_cast<int>(at + r), column, 1, u' ', CELL_REVERSE);
}

}  // namespace zelb
