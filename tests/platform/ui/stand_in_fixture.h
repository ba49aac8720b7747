// Small stand-ins for the standard controls, so the window system's core is tested on its own,
// and a log of the messages windows received.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/headless/headless.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

namespace zelb::test {

// One entry per message that a "LOGGED" window handled: `who` is the receiving window's text as
// NameOf narrows it, and the rest are the raw message and parameters.
struct LoggedMessage {
  std::string who;
  uint32_t message;
  WPARAM wParam;
  LPARAM lParam;
};

// Every window of the class "LOGGED" appends what it gets; its text names it in the log.
inline std::vector<LoggedMessage>& MessageLog() {
  // A function-local static, so a single log is shared by every test in the process; UiTest::SetUp
  // empties it, and tests clear it again to look only at what a later step caused.
  static std::vector<LoggedMessage> log;
  return log;
}

// Each UTF-16 unit is cut to one char, so only ASCII window texts come out as written; every name
// the tests log is ASCII.
inline std::string NameOf(HWND window) {
  std::string name;
  for (char16_t ch : GetWindowText(window)) name += static_cast<char>(ch);
  return name;
}

// Who got `message`, in order.
inline std::vector<std::string> LoggedNames(uint32_t message) {
  // Duplicates and log order are kept, so a window that got the message twice is listed twice.
  std::vector<std::string> names;
  for (const auto& entry : MessageLog()) {
    if (entry.message == message) names.push_back(entry.who);
  }
  return names;
}

inline LRESULT LoggedProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  // WM_NCDESTROY is logged too: the text is still there while it runs.
  if (message != WM_GETTEXT && message != WM_GETTEXTLENGTH && message != WM_SETTEXT) {
    MessageLog().push_back({NameOf(window), message, wParam, lParam});
  }
  // A create parameter of -1 makes WM_CREATE answer -1, which is how
  // CreateFailsWhenWmCreateRefuses gets a window refused; lParam 0 means there is no CreateParams
  // to read.
  if (message == WM_CREATE && lParam != 0) {
    const auto* params = reinterpret_cast<const CreateParams*>(lParam);
    if (params->param == -1) return -1;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

// ---- Stand-ins for the controls ---------------------------------------------------------------

inline constexpr int kSlotCheck = 0;
inline constexpr int kSlotSelection = 1;
inline constexpr int kSlotCurrent = 2;

inline LRESULT StandInButton(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The type is read from the style on every message, so a BM_SETSTYLE takes effect on the very
  // next one.
  const uint32_t type = GetWindowStyle(window) & BS_TYPEMASK;
  switch (message) {
    case WM_GETDLGCODE:
      if (type == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (type == BS_AUTOCHECKBOX) return DLGC_BUTTON;
      if (type == BS_GROUPBOX) return DLGC_STATIC;
      return DLGC_BUTTON | (type == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case BM_GETCHECK:
      return GetWindowData(window, kSlotCheck);
    case BM_SETCHECK:
      SetWindowData(window, kSlotCheck, static_cast<intptr_t>(wParam));
      return 0;
    case BM_SETSTYLE:
      // Only the BS_TYPEMASK bits are replaced. For example, WS_TABSTOP|BS_PUSHBUTTON with wParam
      // BS_DEFPUSHBUTTON becomes WS_TABSTOP|BS_DEFPUSHBUTTON.
      SetWindowStyle(window, (GetWindowStyle(window) & ~BS_TYPEMASK) | static_cast<uint32_t>(wParam));
      return 0;
    case BM_CLICK: {
      HWND parent = GetParent(window);
      if (type == BS_AUTOCHECKBOX) SetWindowData(window, kSlotCheck, GetWindowData(window, kSlotCheck) ? 0 : 1);
      if (type == BS_AUTORADIOBUTTON) {
        // Every auto radio button under the same parent is cleared, with no regard to groups, and
        // then this one is checked.
        for (HWND other : GetChildren(parent)) {
          if ((GetWindowStyle(other) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) SetWindowData(other, kSlotCheck, 0);
        }
        SetWindowData(window, kSlotCheck, 1);
      }
      // The parent is told after the check state has changed: the id goes in the low word, cut to
      // 16 bits (so -1 becomes 0xFFFF), BN_CLICKED goes in the high word, and the button handle
      // goes in lParam.
      SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<uint16_t>(GetDlgCtrlID(window)), BN_CLICKED),
                  reinterpret_cast<LPARAM>(window));
      return 0;
    }
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

inline LRESULT StandInEdit(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
    case WM_CHAR:
      // Codes below 0x20, such as Enter, Tab, Backspace and Esc, are dropped. Any other character
      // is appended at the end of the text, whatever the selection.
      if (wParam >= 0x20) SetWindowText(window, GetWindowText(window) + static_cast<char16_t>(wParam));
      return 0;
    case EM_SETSEL:
      // Start and end are each cut to 16 bits and packed into one value.
      SetWindowData(window, kSlotSelection, static_cast<intptr_t>(MAKEWPARAM(static_cast<uint16_t>(wParam),
                                                                             static_cast<uint16_t>(lParam))));
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

inline LRESULT StandInStatic(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETDLGCODE) return DLGC_STATIC;
  return DefWindowProc(window, message, wParam, lParam);
}

inline std::vector<std::u16string>* ListItems(HWND window) {
  return reinterpret_cast<std::vector<std::u16string>*>(GetWindowData(window, kSlotSelection));
}

inline LRESULT StandInList(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // The list owns this heap vector from WM_CREATE until WM_NCDESTROY, so ListItems is only
      // valid between the two; UiTest::TearDown destroys leftover windows so the vector is freed.
      SetWindowData(window, kSlotSelection, reinterpret_cast<intptr_t>(new std::vector<std::u16string>()));
      SetWindowData(window, kSlotCurrent, -1);
      return 0;
    case WM_NCDESTROY:
      delete ListItems(window);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING:
      // lParam must point to a null-terminated UTF-16 string, which is copied in. The result is
      // the new item's index, e.g. 0 for the first.
      ListItems(window)->push_back(reinterpret_cast<const char16_t*>(lParam));
      return static_cast<LRESULT>(ListItems(window)->size() - 1);
    case LB_RESETCONTENT:
      ListItems(window)->clear();
      SetWindowData(window, kSlotCurrent, -1);
      return 0;
    case LB_GETCOUNT:
      return static_cast<LRESULT>(ListItems(window)->size());
    case LB_GETCURSEL:
      return GetWindowData(window, kSlotCurrent);
    case LB_SETCURSEL:
      // The index is stored as given, with no range check against the item count.
      SetWindowData(window, kSlotCurrent, static_cast<intptr_t>(wParam));
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

inline void PaintText(HWND window, Canvas& canvas, const CellRect& area) {
  // The text starts at the area's top-left and is clipped to the area's width in columns.
  canvas.Text(area.row, area.column, GetWindowText(window), CELL_PLAIN, area.columns);
}

inline void PaintButton(HWND window, Canvas& canvas, const CellRect& area) {
  // The focused button is drawn in reverse video, so its brackets and text show highlighted on the
  // grid.
  canvas.Text(area.row, area.column, u"[" + GetWindowText(window) + u"]", GetFocus() == window ? uint32_t{CELL_REVERSE} : 0u,
              area.columns);
}

// Registers "LOGGED" and stand-ins named BUTTON, EDIT, STATIC and LISTBOX.
inline void RegisterStandInClasses() {
  // This runs in every SetUp because the reset between tests clears all classes.
  RegisterWindowClass({u"LOGGED", LoggedProc, 0});
  RegisterWindowClass({WC_BUTTON, StandInButton, 0});
  RegisterWindowClass({WC_EDIT, StandInEdit, 0});
  RegisterWindowClass({WC_STATIC, StandInStatic, 0});
  RegisterWindowClass({WC_LISTBOX, StandInList, 0});
  SetClassPainter(WC_STATIC, PaintText);
  SetClassPainter(WC_EDIT, PaintText);
  SetClassPainter(WC_BUTTON, PaintButton);
}

// The name is widened char by char, and `rect` becomes x, y, width and height; by default the
// window is 80 by 28 at the origin.
inline HWND CreateLogged(const char* name, uint32_t style, HWND parent, int id = 0, Rect rect = {0, 0, 80, 28},
                         LPARAM param = 0) {
  CreateParams params;
  params.className = u"LOGGED";
  for (const char* p = name; *p != '\0'; ++p) params.text += static_cast<char16_t>(*p);
  params.style = style;
  params.parent = parent;
  params.id = id;
  params.x = rect.left;
  params.y = rect.top;
  params.width = rect.Width();
  params.height = rect.Height();
  params.param = param;
  return CreateWindowFrom(params);
}

// Every test starts with an empty window system on a 24 x 80 headless screen.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MessageLog().clear();
    AttachHeadless(24, 80);
    RegisterStandInClasses();
  }
  void TearDown() override {
    // Windows still open are destroyed properly, so the stand-ins free what they hold.
    const std::vector<HWND> tops = GetTopLevelWindows();
    // Windows are destroyed from the back of the top-level list towards the front.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) DestroyWindow(*it);
  }
};

// The program's loop order: the listed modeless dialogs first, then the accelerators aimed at
// `main`, then translation and dispatch (RunUntilIdle).
struct MainLoop {
  std::vector<HWND> dialogs;
  HWND main = nullptr;
  std::vector<Accelerator> accelerators;
  int Run() const {
    // A message taken by a still-living listed dialog goes no further; otherwise the accelerator
    // check decides.
    return RunUntilIdle([this](Message* message) {
      for (HWND dialog : dialogs) {
        if (IsWindow(dialog) && IsDialogMessage(dialog, message)) return true;
      }
      return TranslateAccelerator(main, accelerators, *message);
    });
  }
};

}  // namespace zelb::test
