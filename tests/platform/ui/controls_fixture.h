// A headless screen with one top-level parent window that records what its controls tell it.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

namespace zelb::test {

// One record per WM_COMMAND, WM_NOTIFY or WM_CLOSE that reaches the parent. Fields a message does
// not carry keep their defaults.
struct Notice {
  uint32_t message = 0;  // WM_COMMAND, WM_NOTIFY or WM_CLOSE
  uint32_t code = 0;     // notification code
  int id = 0;            // control id (WM_COMMAND) or idFrom (WM_NOTIFY)
  int item = -1;         // GETDISPINFO item, HDN_ENDTRACK column, TCN tab at the time
  int subItem = -1;
  int value = 0;         // LVN_KEYDOWN key, HDN_ENDTRACK width
  int stateAtTime = -1;  // the sender's selection (or column width) while it was told
};

// Each test gets a fresh 25 by 80 cell screen with a full-screen parent. The parent's procedure
// records every notice into Heard.
class ControlsTest : public testing::Test {
 protected:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  // Heard, DisplayText and Answer are function-local statics that outlive a test, so each one is
  // reset here before the parent is made.
  void SetUp() override {
    SetScreenSize(kColumns * kPixelsPerColumn, kRows * kPixelsPerRow);
    RegisterControlClasses();
    Heard().clear();
    // The default cell text is "r<item>c<subItem>", for example "r19c2", and list tests search for
    // it on screen.
    DisplayText() = [](int item, int subItem) {
      return u"r" + ToU16(item) + u"c" + ToU16(subItem);
    };
    Answer() = 0;
    // Static so the class object stays alive after SetUp returns.
    static const WindowClass parentClass{u"ControlsTestParent", ParentProc, 0};
    RegisterWindowClass(parentClass);
    CreateParams params;
    params.className = u"ControlsTestParent";
    params.style = WS_VISIBLE;
    params.width = kColumns * kPixelsPerColumn;
    params.height = kRows * kPixelsPerRow;
    parent_ = CreateWindowFrom(params);
    ASSERT_NE(parent_, nullptr);
    SetForegroundWindow(parent_);
  }
  // A child control placed in cells.
  HWND Make(const char16_t* className, const std::u16string& text, uint32_t style, int id, int column, int row,
            int columns, int rows) {
    CreateParams params;
    params.className = className;
    params.text = text;
    params.style = WS_CHILD | WS_VISIBLE | style;
    // Cells are converted to pixels, so column 2, row 2 becomes (2 * kPixelsPerColumn, 2 *
    // kPixelsPerRow). The child always gets WS_CHILD | WS_VISIBLE and the test parent.
    params.x = column * kPixelsPerColumn;
    params.y = row * kPixelsPerRow;
    params.width = columns * kPixelsPerColumn;
    params.height = rows * kPixelsPerRow;
    params.parent = parent_;
    params.id = id;
    HWND window = CreateWindowFrom(params);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in a function
    // returning void.
    EXPECT_NE(window, nullptr);
    return window;
  }

  // Runs every queued message the way the program's loop does.
  static void Pump() {
    Message message;
    // The guard stops after 10000 messages so a control that keeps posting cannot hang a test.
    // Messages the command bar takes skip translation and dispatch.
    for (int guard = 0; guard < 10000 && PeekMessage(&message); ++guard) {
      if (TranslateCommandBarMessage(message)) continue;
      TranslateMessage(message);
      DispatchMessage(message);
    }
  }
  // Key, Type and Click each pump at once, so their effects are in place when they return.
  static void Key(uint32_t key, uint32_t modifiers = 0) {
    InjectKey(key, modifiers);
    Pump();
  }
  static void Type(const std::u16string& text) {
    InjectText(text);
    Pump();
  }
  // Clicks the cell (column, row) of the screen.
  static void Click(int column, int row, bool twice = false) {
    // One pixel in from the cell's corner, so the click lands inside the cell.
    InjectClick(column * kPixelsPerColumn + 1, row * kPixelsPerRow + 1, twice);
    Pump();
  }

  static std::vector<std::u16string> Screen() {
    const std::u16string dump = DumpScreen(kRows, kColumns);
    std::vector<std::u16string> lines;
    size_t start = 0;
    // Splitting on '\n' with <= keeps an empty last line after a trailing newline: "ab\ncd" gives
    // two lines, and "ab\n" gives "ab" and "".
    while (start <= dump.size()) {
      size_t end = dump.find(u'\n', start);
      if (end == std::u16string::npos) end = dump.size();
      lines.push_back(dump.substr(start, end - start));
      start = end + 1;
    }
    return lines;
  }
  // Screen text from (row, column), `cells` cells wide.
  static std::u16string ScreenText(int row, int column, int cells) {
    const std::vector<std::u16string> lines = Screen();
    // A row past the end of the dump gives empty text.
    if (row >= static_cast<int>(lines.size())) return {};
    const std::u16string& line = lines[static_cast<size_t>(row)];
    // CutToCells(line, column) is the prefix that fills `column` cells. Skipping its UTF-16 length
    // lands on that cell even when wide characters come first.
    const std::u16string_view from = std::u16string_view(line).substr(CutToCells(line, column).size());
    return std::u16string(CutToCells(from, cells));
  }

  // Static so the static ParentProc can append to it.
  static std::vector<Notice>& Heard() {
    static std::vector<Notice> heard;
    return heard;
  }
  // Filters by code only, across every message and every sender.
  static std::vector<Notice> HeardOnly(uint32_t code) {
    std::vector<Notice> only;
    for (const auto& h : Heard()) {
      if (h.code == code) only.push_back(h);
    }
    return only;
  }
  // What an owner-data list shows in cell (item, subItem).
  static std::function<std::u16string(int, int)>& DisplayText() {
    static std::function<std::u16string(int, int)> text;
    return text;
  }
  // The answer to TCN_SELCHANGING and LVN_ODFINDITEM.
  static LRESULT& Answer() {
    static LRESULT answer = 0;
    return answer;
  }
  static std::u16string ToU16(int value) {
    const std::string digits = std::to_string(value);
    // Widens the ASCII digits one by one.
    return std::u16string(digits.begin(), digits.end());
  }

  HWND parent_ = nullptr;

 private:
  static LRESULT ParentProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
      const auto from = reinterpret_cast<HWND>(lParam);
      // For list boxes, the current selection is read while the notice is being handled, so tests
      // see the state at that moment.
      const int selection = from != nullptr && GetClassName(from) == WC_LISTBOX
                                ? static_cast<int>(SendMessage(from, LB_GETCURSEL)) : -1;
      // The high word of wParam is the notification code and the low word is the control id.
      Heard().push_back({WM_COMMAND, HIWORD(wParam), LOWORD(wParam), -1, -1, 0, selection});
      return 0;
    }
    if (message == WM_CLOSE) {
      Heard().push_back({WM_CLOSE, 0, 0});
      return 0;
    }
    // Any other message goes to DefWindowProc without being recorded.
    if (message != WM_NOTIFY) return DefWindowProc(window, message, wParam, lParam);
    auto* header = reinterpret_cast<NotifyHeader*>(lParam);
    Notice heard{WM_NOTIFY, header->code, header->idFrom};
    LRESULT result = 0;
    switch (header->code) {
      case LVN_GETDISPINFO: {
        auto* info = reinterpret_cast<ListViewDisplayInfo*>(lParam);
        heard.item = info->item;
        heard.subItem = info->subItem;
        if ((info->mask & LVIF_TEXT) != 0) {
          const std::u16string text = DisplayText()(info->item, info->subItem);
          // Copies at most textMax - 1 units and then terminates, so a 4-unit buffer gets "r12"
          // from "r12c0".
          const size_t n = std::min(text.size(), static_cast<size_t>(info->textMax - 1));
          text.copy(info->text, n);
          info->text[n] = 0;
        }
        // Item data is 1000 plus the index, for requests that ask for it.
        if ((info->mask & LVIF_PARAM) != 0) info->param = 1000 + info->item;
        break;
      }
      case LVN_ODCACHEHINT: {
        auto* hint = reinterpret_cast<ListViewCacheHint*>(lParam);
        // The hint's range is stored in item and subItem, for example 0 and 19 for a 20-row page.
        heard.item = hint->from;
        heard.subItem = hint->to;
        break;
      }
      case LVN_KEYDOWN:
        heard.value = reinterpret_cast<ListViewKeyDown*>(lParam)->virtualKey;
        heard.stateAtTime = static_cast<int>(SendMessage(header->from, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
        break;
      case LVN_ODFINDITEM:
        result = Answer();
        break;
      case HDN_ENDTRACK: {
        auto* notify = reinterpret_cast<HeaderNotify*>(lParam);
        heard.item = notify->item;
        heard.value = notify->width;
        // The width is read back from the list while the notice is handled, to show whether the
        // new width is already set.
        heard.stateAtTime = static_cast<int>(SendMessage(header->from, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(notify->item)));
        break;
      }
      case TCN_SELCHANGING:
        heard.stateAtTime = static_cast<int>(SendMessage(header->from, TCM_GETCURSEL));
        // The value in Answer() is returned to the tab control as the parent's reply.
        result = Answer();
        break;
      case TCN_SELCHANGE:
        heard.stateAtTime = static_cast<int>(SendMessage(header->from, TCM_GETCURSEL));
        break;
      default:
        break;
    }
    Heard().push_back(heard);
    return result;
  }
};

}  // namespace zelb::test
