// The window system: a tree of windows with procedures and messages, modelled on the
// handheld's, entirely in memory. Front ends draw the tree and feed input into it; tests drive
// it headless. Coordinates are pixels: a terminal cell is 8 pixels wide and 14 high.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zelb {

struct Window;
using HWND = Window*;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using WindowProc = LRESULT (*)(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);

struct Point {
  int x = 0;
  int y = 0;
};
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

inline constexpr int kPixelsPerColumn = 8;
inline constexpr int kPixelsPerRow = 14;
inline constexpr int CW_USEDEFAULT = INT32_MIN;

inline constexpr uint16_t LOWORD(uintptr_t v) { return static_cast<uint16_t>(v & 0xFFFF); }
inline constexpr uint16_t HIWORD(uintptr_t v) { return static_cast<uint16_t>((v >> 16) & 0xFFFF); }
inline constexpr WPARAM MAKEWPARAM(uint16_t low, uint16_t high) {
  return static_cast<WPARAM>(low) | (static_cast<WPARAM>(high) << 16);
}

// ---- Messages ------------------------------------------------------------------------------
enum : uint32_t {
  WM_NULL = 0x0000,
  WM_CREATE = 0x0001,         // lParam: const CreateParams*
  WM_DESTROY = 0x0002,
  WM_MOVE = 0x0003,
  WM_SIZE = 0x0005,
  WM_ACTIVATE = 0x0006,       // wParam: WA_ACTIVE / WA_INACTIVE; lParam: the other window
  WM_SETFOCUS = 0x0007,       // wParam: the window that lost the focus
  WM_KILLFOCUS = 0x0008,      // wParam: the window that gets the focus
  WM_ENABLE = 0x000A,
  WM_SETTEXT = 0x000C,        // lParam: const char16_t*
  WM_GETTEXT = 0x000D,        // wParam: capacity in characters; lParam: char16_t*; returns length
  WM_GETTEXTLENGTH = 0x000E,
  WM_PAINT = 0x000F,
  WM_CLOSE = 0x0010,
  WM_QUIT = 0x0012,
  WM_SHOWWINDOW = 0x0018,
  WM_DISPLAYCHANGE = 0x007E,  // posted to top-level windows when the screen changed size
  WM_NOTIFY = 0x004E,         // wParam: control id; lParam: NotifyHeader* (or a larger record)
  WM_NCDESTROY = 0x0082,
  WM_KEYDOWN = 0x0100,        // wParam: virtual key; lParam: repeat count and flags
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,           // wParam: UTF-16 unit
  WM_SYSKEYDOWN = 0x0104,
  WM_SYSKEYUP = 0x0105,
  WM_SYSCHAR = 0x0106,
  WM_INITDIALOG = 0x0110,     // wParam: focus control; lParam: the creator's parameter
  WM_COMMAND = 0x0111,        // wParam: MAKEWPARAM(id, code); lParam: control window
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,    // lParam: client point (x low 16 bits, y high 16 bits, signed)
  WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203,
  WM_MOUSEWHEEL = 0x020A,     // wParam high word: delta (120 per notch, signed)
  WM_GETDLGCODE = 0x0087,
  WM_USER = 0x0400,
};

enum : WPARAM { WA_INACTIVE = 0, WA_ACTIVE = 1 };

// WM_GETDLGCODE answers
enum : LRESULT {
  DLGC_WANTARROWS = 0x0001,
  DLGC_WANTTAB = 0x0002,
  DLGC_WANTALLKEYS = 0x0004,
  DLGC_HASSETSEL = 0x0008,
  DLGC_DEFPUSHBUTTON = 0x0010,
  DLGC_UNDEFPUSHBUTTON = 0x0020,
  DLGC_RADIOBUTTON = 0x0040,
  DLGC_WANTCHARS = 0x0080,
  DLGC_STATIC = 0x0100,
  DLGC_BUTTON = 0x2000,
};

// ---- Styles --------------------------------------------------------------------------------
enum : uint32_t {
  WS_OVERLAPPED = 0x00000000,
  WS_POPUP = 0x80000000,
  WS_CHILD = 0x40000000,
  WS_VISIBLE = 0x10000000,
  WS_DISABLED = 0x08000000,
  WS_CAPTION = 0x00C00000,
  WS_BORDER = 0x00800000,
  WS_VSCROLL = 0x00200000,
  WS_HSCROLL = 0x00100000,
  WS_SYSMENU = 0x00080000,
  WS_GROUP = 0x00020000,
  WS_TABSTOP = 0x00010000,
};
enum : uint32_t { WS_EX_CONTROLPARENT = 0x00010000 };

// ---- Virtual keys --------------------------------------------------------------------------
enum : uint32_t {
  VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
  VK_MENU = 0x12, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22,
  VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
  VK_INSERT = 0x2D, VK_DELETE = 0x2E,
  // '0'..'9' and 'A'..'Z' are their ASCII codes
  VK_F1 = 0x70, VK_F10 = 0x79, VK_F12 = 0x7B,
  VK_PROCESSKEY = 0xE5,
};

// ---- Classes and windows -------------------------------------------------------------------
struct WindowClass {
  std::u16string name;
  WindowProc procedure = nullptr;
  uint32_t style = 0;
};

struct CreateParams {
  std::u16string className;
  std::u16string text;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  int x = 0, y = 0, width = 0, height = 0;  // CW_USEDEFAULT for the whole screen
  HWND parent = nullptr;  // for WS_CHILD the parent, otherwise the owner
  int id = 0;             // control id of a child
  LPARAM param = 0;       // handed to WM_CREATE (and WM_INITDIALOG for dialogs)
};

// Registers a class; false (last error ERROR_CLASS_ALREADY_EXISTS-like) when the name is taken.
bool RegisterWindowClass(const WindowClass& windowClass);
// Class names compare without regard to ASCII case. ResetWindowSystem forgets every class, so
// "register once" code asks here rather than keeping a flag of its own.
bool IsWindowClassRegistered(const std::u16string& className);
// Creates a window and sends WM_CREATE; null when the class is unknown or WM_CREATE returned -1.
HWND CreateWindowFrom(const CreateParams& params);
bool DestroyWindow(HWND window);  // WM_DESTROY to it, its owned windows and children, first
bool IsWindow(HWND window);

LRESULT SendMessage(HWND window, uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0);
bool PostMessage(HWND window, uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0);
// The one call of the window system that another thread may make: queues the message under a
// lock and wakes the front end's wait (SetWakeHandler). The window is checked, and the message
// joins the posted ones, when the user-interface thread next looks at its queue; a window that
// is gone by then drops it. Everything else here belongs to the user-interface thread.
void PostMessageFromThread(HWND window, uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0);
void PostQuitMessage(int exitCode);
LRESULT DefWindowProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WindowProc procedure, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);
// Replaces the procedure and returns the previous one (subclassing).
WindowProc SetWindowProc(HWND window, WindowProc procedure);
WindowProc GetWindowProc(HWND window);

// A message as the queue hands it out.
struct Message {
  HWND window = nullptr;
  uint32_t message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};
// Waits for the next message (the front end supplies input while the queue is empty); false on
// WM_QUIT. Posted messages come before input; WM_QUIT only when nothing else is queued.
// Without an idle handler, or when the handler supplied nothing, an empty queue also gives false,
// with message->message WM_NULL (WM_QUIT, wParam the exit code, for a real quit): headless runs
// end when their input does instead of waiting for ever.
bool GetMessage(Message* message);
// Like GetMessage without waiting for input: false when nothing is queued. WM_QUIT stays queued
// for GetMessage.
bool PeekMessage(Message* message);
bool HasQueuedMessages();  // posted or input messages waiting (WM_QUIT not counted)
// Drops the first posted `message` for `window` (as a filtered peek that removes does): a
// control that acted on a key down takes back the character the key's translation posted.
bool RemovePostedMessage(HWND window, uint32_t message);
bool TranslateMessage(const Message& message);  // key down -> WM_CHAR / WM_SYSCHAR posted
LRESULT DispatchMessage(const Message& message);
// Lets posted messages run while a long pass keeps the loop busy, and repaints. Input stays
// queued: a key pressed during the pass must not start a command inside it.
void PumpPendingMessages();

// ---- Properties ----------------------------------------------------------------------------
bool SetWindowText(HWND window, const std::u16string& text);
std::u16string GetWindowText(HWND window);
// At most capacity - 1 characters, terminated; returns the length copied.
int GetWindowTextLimited(HWND window, char16_t* buffer, int capacity);
const std::u16string& GetClassName(HWND window);
uint32_t GetWindowStyle(HWND window);
void SetWindowStyle(HWND window, uint32_t style);
uint32_t GetWindowExStyle(HWND window);
int GetDlgCtrlID(HWND window);
HWND GetParent(HWND window);   // the parent of a child, the owner of a top-level window
HWND GetOwner(HWND window);
std::vector<HWND> GetChildren(HWND window);  // in creation (z) order
std::vector<HWND> GetTopLevelWindows();      // bottom to top
HWND FindWindowByClass(const std::u16string& className);
HWND GetTopLevelWindow(HWND window);  // the window itself when it is top-level
// Per-window value slots for procedures (like window longs).
void SetWindowData(HWND window, int slot, intptr_t value);
intptr_t GetWindowData(HWND window, int slot);

// Both return the previous state (was visible; was disabled), as their Windows namesakes do.
bool ShowWindow(HWND window, bool show);
bool IsWindowVisible(HWND window);  // visible itself and every ancestor
bool EnableWindow(HWND window, bool enable);
bool IsWindowEnabled(HWND window);
bool MoveWindow(HWND window, int x, int y, int width, int height);
// A top-level window with WS_CAPTION or WS_BORDER draws a frame of one cell on every side (the
// caption in the top row); its client area lies inside it. Children have no frame.
Rect GetClientRect(HWND window);  // (0, 0, width, height)
Rect GetWindowRect(HWND window);  // in screen coordinates
Point ClientToScreen(HWND window, Point point);

HWND SetFocus(HWND window);  // returns the previous focus; WM_KILLFOCUS then WM_SETFOCUS
HWND GetFocus();
bool SetForegroundWindow(HWND window);  // activates the top-level window and raises it
HWND GetActiveWindow();
void InvalidateWindow(HWND window);     // the front end redraws; headless no-op
// Repaints at once (a progress window during a long pass): calls the front end's repaint hook.
void UpdateWindow(HWND window);
using RepaintHandler = void (*)();
void SetRepaintHandler(RepaintHandler handler);
// The deepest visible, enabled window under a screen point, in the topmost top-level window.
HWND WindowFromPoint(Point screenPoint);

// Key state as of the input message being handled: high bit set while the key is down.
int16_t GetKeyState(uint32_t virtualKey);

// ---- Input from front ends -------------------------------------------------------------------
enum : uint32_t { MOD_SHIFT = 1, MOD_CONTROL = 2, MOD_ALT = 4 };
// Queues a key press (down and up) aimed at the focus window, with modifiers.
void InjectKey(uint32_t virtualKey, uint32_t modifiers);
// Queues committed text (typed characters, an input method's result) as WM_CHAR units.
void InjectText(const std::u16string& text);
// Queues a mouse click at screen pixel coordinates (double when `twice`).
void InjectClick(int x, int y, bool twice);
// The second press of a double click whose first press was already queued as a click: the
// double click and its release, so that the pair presses a button twice, not three times.
void InjectSecondClick(int x, int y);
void InjectWheel(int x, int y, int notches);
// The screen (the main window's work area) in pixels.
void SetScreenSize(int width, int height);
Rect GetScreenRect();
// The front end's hook: called when GetMessage finds the queue empty; it must inject input
// (or post WM_QUIT). When it returns with the queue still empty, GetMessage gives false
// (WM_NULL). Headless tests leave it unset or script it (frontend/headless).
using IdleHandler = void (*)();
void SetIdleHandler(IdleHandler handler);
// The front end's other hook: takes the input that has arrived by now, without waiting. A long
// pass that runs no message loop asks for it (TakeInputNow) so that Esc can stop it.
void SetPollHandler(IdleHandler handler);
// The front end's third hook: makes its idle wait return. Called by PostMessageFromThread on
// the posting thread, so it must be safe there (a write to a pipe, say).
using WakeHandler = void (*)();
void SetWakeHandler(WakeHandler handler);
// One input message that has arrived by now (the front end polled first); false when none.
bool TakeInputNow(Message* message);

// Forgets every window, class, queued message and state (tests).
void ResetWindowSystem();

}  // namespace zelb
