// Windows, classes, the tree, destruction, focus, activation, showing, geometry and data slots.
#include <algorithm>
#include <memory>
#include <unordered_set>

#include "platform/errors.h"
#include "platform/ui/window_internal.h"

namespace zelb {
namespace {

// 80 by 24 cells: 640 by 336 pixels.
inline constexpr int kDefaultScreenWidth = 80 * kPixelsPerColumn;
inline constexpr int kDefaultScreenHeight = 24 * kPixelsPerRow;

// The one state of the window system, shared by every function in this file and built on first use
// by System().
struct WindowSystem {
  std::vector<WindowClass> classes;
  // Every window ever made stays allocated until the reset, so a stale handle never points at a
  // newer window and never at freed memory; `live` says which ones still exist.
  std::vector<std::unique_ptr<Window>> allWindows;
  // Membership test for handles. A handle outside this set is dead even though its record is still
  // allocated.
  std::unordered_set<Window*> live;
  // The window last found live: a burst of messages to one window (a list filled row by row)
  // asks for it again and again.
  HWND lastLive = nullptr;
  // The last entry is the topmost window. Raise and Activate reorder it, and WindowFromPoint and
  // ActivateNext search it from the end.
  std::vector<HWND> topLevels;  // bottom to top
  HWND focus = nullptr;
  HWND active = nullptr;
  // Set only inside SetFocus while it activates a top-level window. RestoreFocus then leaves the
  // focus to SetFocus.
  HWND pendingFocus = nullptr;  // SetFocus is activating this window's top-level window
  std::vector<HWND> modal;      // the dialogs whose modal loops run, innermost last
  Rect screen{0, 0, kDefaultScreenWidth, kDefaultScreenHeight};
  RepaintHandler repaint = nullptr;
};

WindowSystem& System() {
  static WindowSystem system;
  return system;
}

// Folds only a to z. Any other unit must match exactly.
char16_t UpperAscii(char16_t ch) { return (ch >= u'a' && ch <= u'z') ? static_cast<char16_t>(ch - 32) : ch; }

// "button" and "BUTTON" name the same class. Names of different lengths never match.
bool SameClassName(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

// Linear search in registration order, using the case rule of SameClassName.
const WindowClass* FindClass(const std::u16string& name) {
  for (const WindowClass& windowClass : System().classes) {
    if (SameClassName(windowClass.name, name)) return &windowClass;
  }
  return nullptr;
}

// Puts x in the low 16 bits and y in the high 16, each cut to 16 bits. For example, (640, 336)
// gives 0x01500280, and -1 gives 0xFFFF, which a reader taking the halves as signed gets back as
// -1.
LPARAM PackPoint(int x, int y) {
  return static_cast<LPARAM>(static_cast<uint16_t>(x) | (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}

// Only the window's own flag. IsWindowVisible also checks the ancestors.
bool OwnVisible(const Window* window) { return (window->style & WS_VISIBLE) != 0; }
bool OwnEnabled(const Window* window) { return (window->style & WS_DISABLED) == 0; }

// Raises a top-level window and keeps the windows it owns above it.
void Raise(HWND window) {
  // Gathers the window and, breadth first, every window it owns directly or through another owned
  // window. The find check keeps each one in the list once.
  auto& tops = System().topLevels;
  std::vector<HWND> moving{window};
  for (size_t i = 0; i < moving.size(); ++i) {
    for (HWND top : tops) {
      if (top->owner == moving[i] && std::find(moving.begin(), moving.end(), top) == moving.end()) {
        moving.push_back(top);
      }
    }
  }
  // Owned windows keep their own order among themselves.
  std::vector<HWND> ordered;
  // If A owns B and B owns C, the list ends A, B, C, with the owned windows in their old relative
  // order above A.
  for (HWND top : tops) {
    if (std::find(moving.begin(), moving.end(), top) != moving.end() && top != window) ordered.push_back(top);
  }
  tops.erase(std::remove_if(tops.begin(), tops.end(),
                            [&](HWND top) { return std::find(moving.begin(), moving.end(), top) != moving.end(); }),
             tops.end());
  tops.push_back(window);
  tops.insert(tops.end(), ordered.begin(), ordered.end());
  // Nothing may cover a modal dialog while its loop waits for the answer.
  if (HWND modal = ModalWindow(); modal != nullptr && !InModalReach(window)) Raise(modal);
}

// The focus is stored before either message goes out, so handlers already see the new focus. If
// the WM_KILLFOCUS handler moves the focus elsewhere, WM_SETFOCUS is not sent to this window.
void SetFocusInternal(HWND window) {
  WindowSystem& system = System();
  HWND old = system.focus;
  if (old == window) return;
  system.focus = window;
  // The top-level window remembers which of its windows had the focus, for its next activation.
  if (window != nullptr && window->parent != nullptr) TopLevelOf(window)->lastFocus = window;
  if (old != nullptr && LiveWindow(old) != nullptr) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window));
  if (window != nullptr && LiveWindow(window) != nullptr && system.focus == window) {
    SendMessage(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(LiveWindow(old)));
  }
}

// Raises the window before sending WM_ACTIVATE. After each message it checks that the window is
// still live and still active, because a handler may have activated another window. SetFocus
// passes restoreFocus false, since it sets the focus itself afterwards.
void Activate(HWND window, bool restoreFocus) {
  WindowSystem& system = System();
  if (system.active == window) return;
  HWND old = system.active;
  system.active = window;
  if (window != nullptr) Raise(window);
  if (old != nullptr && LiveWindow(old) != nullptr) {
    SendMessage(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(window));
  }
  if (window == nullptr) {
    // Nothing active means no window keeps the keys.
    SetFocusInternal(nullptr);
    return;
  }
  if (LiveWindow(window) == nullptr || system.active != window) return;
  SendMessage(window, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(LiveWindow(old)));
  // A procedure that keeps WM_ACTIVATE from the default one must still not leave the keys
  // going to a window that is no longer active.
  if (restoreFocus && LiveWindow(window) != nullptr && system.active == window &&
      (system.focus == nullptr || TopLevelOf(system.focus) != window)) {
    SetFocusInternal(window);
  }
}

// A top-level window being destroyed, hidden or disabled cannot take the activation.
bool CanActivate(const Window* window) {
  return !window->destroying && OwnVisible(window) && OwnEnabled(window);
}

// Gives the activation away from a window that is going (hidden or destroyed): to its owner
// when that can take it, else to the topmost other window that can.
void ActivateNext(HWND leaving) {
  // The owner is tried first, then the topmost other window that can take it. When none can,
  // Activate(nullptr) clears the focus too.
  WindowSystem& system = System();
  HWND next = nullptr;
  Window* owner = LiveWindow(leaving->owner);
  if (owner != nullptr && CanActivate(owner)) {
    next = owner;
  } else {
    for (auto it = system.topLevels.rbegin(); it != system.topLevels.rend(); ++it) {
      if (*it != leaving && CanActivate(*it) && !IsDescendant(leaving, *it)) {
        next = *it;
        break;
      }
    }
  }
  Activate(next, true);
}

// Sends WM_DESTROY to a parent before its children. The flag stops a second WM_DESTROY when a
// handler destroys the same window again. The child list is copied because handlers may change it.
void SendDestroyTree(HWND window) {
  window->destroying = true;
  SendMessage(window, WM_DESTROY);
  if (LiveWindow(window) == nullptr) return;
  const std::vector<HWND> children = window->children;
  for (HWND child : children) {
    Window* live = LiveWindow(child);
    if (live != nullptr && !live->destroying) SendDestroyTree(child);
  }
}

// Drops a window from every shared list and reference: the live set, the cache, its parent's
// children or the top-level list, the owner and lastFocus of top-level windows, the focus, and the
// activation. The record itself stays, so a stale handle simply fails LiveWindow.
void Unlink(HWND window) {
  WindowSystem& system = System();
  system.live.erase(window);
  if (system.lastLive == window) system.lastLive = nullptr;
  if (window->parent != nullptr) {
    auto& siblings = window->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
  } else {
    auto& tops = system.topLevels;
    tops.erase(std::remove(tops.begin(), tops.end(), window), tops.end());
  }
  for (HWND top : system.topLevels) {
    if (top->owner == window) top->owner = nullptr;
    if (top->lastFocus == window) top->lastFocus = nullptr;
  }
  if (system.focus == window) system.focus = nullptr;
  if (system.active == window) system.active = nullptr;
  // Posted messages for the window go as well, so none reaches a dead handle.
  RemoveQueuedMessagesFor(window);
  // The record stays (see WindowSystem); what it holds can go.
  window->text.clear();
  window->text.shrink_to_fit();
  window->children.clear();
  window->data.clear();
}

// Children first, then the window itself, so WM_NCDESTROY runs bottom up, the reverse of
// WM_DESTROY.
void FreeTree(HWND window) {
  const std::vector<HWND> children = window->children;
  for (HWND child : children) {
    if (LiveWindow(child) != nullptr) FreeTree(child);
  }
  if (LiveWindow(window) == nullptr) return;
  SendMessage(window, WM_NCDESTROY);
  if (LiveWindow(window) != nullptr) Unlink(window);
}

}  // namespace

// ---- Internal helpers -------------------------------------------------------------------------

Window* LiveWindow(HWND window) {
  // Answers from the one-entry cache without a hash lookup. Unlink and ResetWindowSystem clear the
  // cache, so it never names a dead window.
  if (window == nullptr) return nullptr;
  WindowSystem& system = System();
  if (window == system.lastLive) return window;
  if (system.live.count(window) == 0) return nullptr;
  system.lastLive = window;
  return window;
}

bool IsTopLevel(const Window* window) { return window->parent == nullptr; }

HWND TopLevelOf(HWND window) {
  while (window != nullptr && window->parent != nullptr) window = window->parent;
  return window;
}

bool IsDescendant(HWND ancestor, HWND window) {
  for (HWND w = window; w != nullptr; w = w->parent) {
    if (w == ancestor) return true;
  }
  return false;
}

Rect NonClientInsets(const Window* window) {
  // WS_CAPTION's bits include WS_BORDER, so a captioned top-level window also gets the frame of
  // one cell: 8 pixels on each side and 14 on the top and bottom.
  if (IsTopLevel(window) && (window->style & WS_BORDER) != 0) {
    return {kPixelsPerColumn, kPixelsPerRow, kPixelsPerColumn, kPixelsPerRow};
  }
  return {};
}

HWND FocusWindow() { return System().focus; }

void BeginModal(HWND dialog) { System().modal.push_back(dialog); }

// Removes every entry for the dialog, wherever it sits in the stack.
void EndModal(HWND dialog) {
  auto& modal = System().modal;
  modal.erase(std::remove(modal.begin(), modal.end(), dialog), modal.end());
}

HWND ModalWindow() {
  const auto& modal = System().modal;
  // Skips dialogs that are dead or being destroyed, so a closing dialog stops holding input before
  // EndModal runs.
  for (auto it = modal.rbegin(); it != modal.rend(); ++it) {
    if (LiveWindow(*it) != nullptr && !(*it)->destroying) return *it;
  }
  return nullptr;
}

bool InModalReach(HWND window) {
  HWND modal = ModalWindow();
  if (modal == nullptr) return true;
  if (LiveWindow(window) == nullptr) return false;
  // Follows the owner chain from the window's top-level window. A message box owned by the modal
  // dialog is in reach, while the dialog's own owner is not.
  for (HWND top = TopLevelOf(window); top != nullptr; top = LiveWindow(top->owner)) {
    if (top == modal) return true;
  }
  return false;
}

// Puts the focus back where it was when the window was last active (the default handling of
// WM_ACTIVATE and of a dialog's WM_SETFOCUS).
void RestoreFocus(HWND window, HWND fallback) {
  Window* top = LiveWindow(window);
  if (top == nullptr) return;
  // SetFocus is activating the window for a focus of its own choice.
  if (System().pendingFocus != nullptr && IsDescendant(window, System().pendingFocus)) return;
  HWND target = LiveWindow(top->lastFocus);
  // The remembered focus is dropped when it is the window itself, no longer lies inside the
  // window, or is hidden.
  if (target != nullptr && (target == window || !IsDescendant(window, target) || !IsWindowVisible(target))) {
    target = nullptr;
  }
  if (target == nullptr) target = LiveWindow(fallback);
  if (target == nullptr) target = window;
  if (System().focus != target) SetFocus(target);
}

// ---- Classes and creation ---------------------------------------------------------------------

bool RegisterWindowClass(const WindowClass& windowClass) {
  // An empty name or a missing procedure fails with ERROR_INVALID_PARAMETER. A name taken under
  // any ASCII case fails with ERROR_ALREADY_EXISTS.
  if (windowClass.name.empty() || windowClass.procedure == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (FindClass(windowClass.name) != nullptr) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return false;
  }
  System().classes.push_back(windowClass);
  return true;
}

bool IsWindowClassRegistered(const std::u16string& className) { return FindClass(className) != nullptr; }

// Order matters here. The class and parent are checked first, then the record is filled and linked
// in, then WM_CREATE, WM_SIZE and the activation follow. Every message may destroy the window, so
// each one is followed by a liveness check.
HWND CreateWindowInternal(const CreateParams& params, bool isDialog, DialogProc dialogProcedure, bool modal) {
  WindowSystem& system = System();
  const WindowClass* windowClass = FindClass(params.className);
  if (windowClass == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const bool child = (params.style & WS_CHILD) != 0;
  Window* parent = LiveWindow(params.parent);
  if (child && parent == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto created = std::make_unique<Window>();
  Window* window = created.get();
  window->className = windowClass->name;
  window->procedure = windowClass->procedure;
  window->text = params.text;
  window->style = params.style;
  window->exStyle = params.exStyle;
  window->id = params.id;
  window->isDialog = isDialog;
  window->dialog.procedure = dialogProcedure;
  window->dialog.modal = modal;

  // A child fills its parent's client area by default, and a top-level window fills the screen.
  // Negative sizes become 0.
  const Rect area = child ? GetClientRect(parent) : system.screen;
  int x = params.x == CW_USEDEFAULT ? 0 : params.x;
  int y = params.x == CW_USEDEFAULT ? 0 : params.y;
  const int width = params.width == CW_USEDEFAULT ? area.Width() : std::max(0, params.width);
  const int height = (params.width == CW_USEDEFAULT || params.height == CW_USEDEFAULT) ? area.Height()
                                                                                        : std::max(0, params.height);
  window->rect = {x, y, x + width, y + height};

  // The record is owned here until ResetWindowSystem; only `live` tracks destruction.
  system.allWindows.push_back(std::move(created));
  system.live.insert(window);
  if (child) {
    window->parent = parent;
    parent->children.push_back(window);
  } else {
    // A top-level window's owner is always the top level of the window given, even when a child
    // was passed.
    window->owner = parent != nullptr ? TopLevelOf(parent) : nullptr;
    system.topLevels.push_back(window);
  }

  const LRESULT answer = SendMessage(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&params));
  if (LiveWindow(window) == nullptr) return nullptr;
  // An answer of -1 to WM_CREATE destroys the window, and creation returns null.
  if (answer == -1) {
    DestroyWindow(window);
    return nullptr;
  }
  const Rect client = GetClientRect(window);
  SendMessage(window, WM_SIZE, 0, PackPoint(client.Width(), client.Height()));
  if (LiveWindow(window) == nullptr) return nullptr;
  // Only a visible, enabled top-level window is activated when it is created.
  if (!child && OwnVisible(window) && OwnEnabled(window)) Activate(window, true);
  return LiveWindow(window);
}

HWND CreateWindowFrom(const CreateParams& params) { return CreateWindowInternal(params, false, nullptr, false); }

// Returns false for a dead handle and for a window already being destroyed, so a call from a
// WM_DESTROY handler does nothing.
bool DestroyWindow(HWND handle) {
  Window* window = LiveWindow(handle);
  if (window == nullptr || window->destroying) return false;
  WindowSystem& system = System();
  window->destroying = true;
  if (IsTopLevel(window)) {
    // Owned windows finish before their owner's own WM_DESTROY runs, newest first.
    const std::vector<HWND> tops = system.topLevels;
    // Owned windows are destroyed topmost first, each with its own owned windows, before the owner
    // hides.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
      Window* owned = LiveWindow(*it);
      if (owned != nullptr && owned->owner == window && !owned->destroying) DestroyWindow(owned);
    }
    if (LiveWindow(window) == nullptr) return true;
  }
  // Hidden first, so that nothing hands the focus or activation back into the dying windows.
  window->style &= ~WS_VISIBLE;
  if (IsTopLevel(window) && system.active == window) ActivateNext(window);
  if (LiveWindow(window) != nullptr && system.focus != nullptr && IsDescendant(window, system.focus)) {
    HWND top = TopLevelOf(window);
    // A child's death gives the focus to its top-level window. When the whole top-level window
    // dies, no window keeps the focus.
    SetFocusInternal(top == window || top->destroying ? nullptr : top);
  }
  if (LiveWindow(window) == nullptr) return true;
  SendDestroyTree(window);
  if (LiveWindow(window) != nullptr) FreeTree(window);
  return true;
}

bool IsWindow(HWND window) { return LiveWindow(window) != nullptr; }

// ---- Messages ---------------------------------------------------------------------------------

LRESULT SendMessage(HWND handle, uint32_t message, WPARAM wParam, LPARAM lParam) {
  // A dead handle, or a window without a procedure, answers 0.
  Window* window = LiveWindow(handle);
  if (window == nullptr || window->procedure == nullptr) return 0;
  return window->procedure(window, message, wParam, lParam);
}

LRESULT CallWindowProc(WindowProc procedure, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (procedure == nullptr || LiveWindow(window) == nullptr) return 0;
  return procedure(window, message, wParam, lParam);
}

WindowProc SetWindowProc(HWND handle, WindowProc procedure) {
  Window* window = LiveWindow(handle);
  if (window == nullptr || procedure == nullptr) return nullptr;
  WindowProc previous = window->procedure;
  window->procedure = procedure;
  return previous;
}

WindowProc GetWindowProc(HWND handle) {
  Window* window = LiveWindow(handle);
  return window != nullptr ? window->procedure : nullptr;
}

LRESULT DefWindowProc(HWND handle, uint32_t message, WPARAM wParam, LPARAM lParam) {
  Window* window = LiveWindow(handle);
  if (window == nullptr) return 0;
  switch (message) {
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SETTEXT:
      // A null lParam clears the text. Returning 1 tells SetWindowText that the text was taken.
      window->text = lParam != 0 ? std::u16string(reinterpret_cast<const char16_t*>(lParam)) : std::u16string();
      InvalidateWindow(window);
      return 1;
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(window->text.size());
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<char16_t*>(lParam);
      const auto capacity = static_cast<size_t>(wParam);
      if (buffer == nullptr || capacity == 0) return 0;
      // Copies at most capacity - 1 units and terminates the copy. With capacity 4 and the text
      // "hello", it copies "hel" and returns 3. Capacity 1 gives an empty string.
      const size_t n = std::min(window->text.size(), capacity - 1);
      std::copy_n(window->text.data(), n, buffer);
      buffer[n] = u'\0';
      return static_cast<LRESULT>(n);
    }
    case WM_ACTIVATE:
      // Only activation restores the focus. WA_INACTIVE leaves it alone.
      if (LOWORD(wParam) != WA_INACTIVE) RestoreFocus(window, nullptr);
      return 0;
    case WM_MOUSEWHEEL:
      // Unhandled wheel turns go up to the parent, so a list's dialog can scroll.
      if (window->parent != nullptr) return SendMessage(window->parent, message, wParam, lParam);
      return 0;
    default:
      return 0;
  }
}

// ---- Properties -------------------------------------------------------------------------------

bool SetWindowText(HWND window, const std::u16string& text) {
  if (LiveWindow(window) == nullptr) return false;
  return SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())) != 0;
}

std::u16string GetWindowText(HWND window) {
  if (LiveWindow(window) == nullptr) return {};
  const LRESULT length = SendMessage(window, WM_GETTEXTLENGTH);
  if (length <= 0) return {};
  // One unit more than the reported length leaves room for the terminator. The count copied is
  // clamped, in case a procedure reports more than it wrote.
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  const LRESULT copied = SendMessage(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, length)));
  return text;
}

int GetWindowTextLimited(HWND window, char16_t* buffer, int capacity) {
  if (buffer == nullptr || capacity <= 0) return 0;
  buffer[0] = u'\0';
  if (LiveWindow(window) == nullptr) return 0;
  const LRESULT copied = SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(capacity), reinterpret_cast<LPARAM>(buffer));
  // The result is clamped to what the buffer can hold, whatever the procedure returns.
  return static_cast<int>(std::clamp<LRESULT>(copied, 0, capacity - 1));
}

const std::u16string& GetClassName(HWND handle) {
  // For a dead handle the reference is to one static empty string.
  static const std::u16string none;
  Window* window = LiveWindow(handle);
  return window != nullptr ? window->className : none;
}

uint32_t GetWindowStyle(HWND handle) {
  Window* window = LiveWindow(handle);
  return window != nullptr ? window->style : 0;
}

void SetWindowStyle(HWND handle, uint32_t style) {
  Window* window = LiveWindow(handle);
  if (window == nullptr) return;
  window->style = style;
  InvalidateWindow(window);
}

uint32_t GetWindowExStyle(HWND handle) {
  Window* window = LiveWindow(handle);
  return window != nullptr ? window->exStyle : 0;
}

int GetDlgCtrlID(HWND handle) {
  Window* window = LiveWindow(handle);
  return window != nullptr ? window->id : 0;
}

HWND GetParent(HWND handle) {
  Window* window = LiveWindow(handle);
  if (window == nullptr) return nullptr;
  // A child reports its parent. A top-level window reports its owner.
  return window->parent != nullptr ? window->parent : window->owner;
}

HWND GetOwner(HWND handle) {
  Window* window = LiveWindow(handle);
  return window != nullptr ? window->owner : nullptr;
}

std::vector<HWND> GetChildren(HWND handle) {
  Window* window = LiveWindow(handle);
  return window != nullptr ? window->children : std::vector<HWND>{};
}

std::vector<HWND> GetTopLevelWindows() { return System().topLevels; }

HWND FindWindowByClass(const std::u16string& className) {
  // Searches bottom to top, so the lowest matching window is found first. Windows being destroyed
  // are skipped.
  for (HWND top : System().topLevels) {
    if (!top->destroying && SameClassName(top->className, className)) return top;
  }
  return nullptr;
}

HWND GetTopLevelWindow(HWND window) { return LiveWindow(window) != nullptr ? TopLevelOf(window) : nullptr; }

void SetWindowData(HWND handle, int slot, intptr_t value) {
  Window* window = LiveWindow(handle);
  if (window != nullptr) window->data[slot] = value;
}

intptr_t GetWindowData(HWND handle, int slot) {
  Window* window = LiveWindow(handle);
  if (window == nullptr) return 0;
  auto it = window->data.find(slot);
  // A slot never set reads as 0.
  return it != window->data.end() ? it->second : 0;
}

// ---- Showing, enabling, geometry -------------------------------------------------------------

bool ShowWindow(HWND handle, bool show) {
  Window* window = LiveWindow(handle);
  if (window == nullptr) return false;
  const bool wasVisible = OwnVisible(window);
  // Showing a window that is already visible still activates it, if it is a top-level window and
  // enabled.
  if (wasVisible == show) {
    if (show && IsTopLevel(window) && OwnEnabled(window)) Activate(window, true);
    return wasVisible;
  }
  WindowSystem& system = System();
  if (show) {
    window->style |= WS_VISIBLE;
    SendMessage(window, WM_SHOWWINDOW, 1);
    if (LiveWindow(window) != nullptr && IsTopLevel(window) && OwnEnabled(window)) Activate(window, true);
  } else {
    // WM_SHOWWINDOW goes out while the window still counts as visible. The flag is cleared only
    // after that.
    SendMessage(window, WM_SHOWWINDOW, 0);
    if (LiveWindow(window) == nullptr) return wasVisible;
    window->style &= ~WS_VISIBLE;
    if (IsTopLevel(window) && system.active == window) ActivateNext(window);
    if (system.focus != nullptr && IsDescendant(window, system.focus)) {
      HWND top = TopLevelOf(window);
      // Hiding a child hands the focus to its top-level window, as long as that one stays visible.
      // Otherwise no window keeps the focus.
      SetFocusInternal(top != window && IsWindowVisible(top) ? top : nullptr);
    }
  }
  InvalidateWindow(window);
  return wasVisible;
}

bool IsWindowVisible(HWND handle) {
  Window* window = LiveWindow(handle);
  if (window == nullptr) return false;
  for (HWND w = window; w != nullptr; w = w->parent) {
    if (!OwnVisible(w)) return false;
  }
  return true;
}

bool EnableWindow(HWND handle, bool enable) {
  Window* window = LiveWindow(handle);
  if (window == nullptr) return false;
  const bool wasDisabled = !OwnEnabled(window);
  // Returns at once when the state would not change. `wasDisabled` equals !enable exactly when the
  // window already has the state asked for.
  if (wasDisabled != enable) return wasDisabled;
  if (enable) {
    window->style &= ~WS_DISABLED;
  } else {
    window->style |= WS_DISABLED;
    WindowSystem& system = System();
    // Disabling a window takes the focus away from it and from its children.
    if (system.focus != nullptr && IsDescendant(window, system.focus)) SetFocusInternal(nullptr);
  }
  SendMessage(window, WM_ENABLE, enable ? 1 : 0);
  InvalidateWindow(window);
  return wasDisabled;
}

bool IsWindowEnabled(HWND handle) {
  Window* window = LiveWindow(handle);
  return window != nullptr && OwnEnabled(window);
}

bool MoveWindow(HWND handle, int x, int y, int width, int height) {
  Window* window = LiveWindow(handle);
  if (window == nullptr) return false;
  const Rect old = window->rect;
  window->rect = {x, y, x + std::max(0, width), y + std::max(0, height)};
  // WM_MOVE carries the client-area origin, which is the position plus the frame. Each message is
  // sent only when its part of the rectangle changed.
  if (old.left != window->rect.left || old.top != window->rect.top) {
    const Rect insets = NonClientInsets(window);
    SendMessage(window, WM_MOVE, 0, PackPoint(x + insets.left, y + insets.top));
  }
  if (LiveWindow(window) != nullptr && (old.Width() != window->rect.Width() || old.Height() != window->rect.Height())) {
    const Rect client = GetClientRect(window);
    SendMessage(window, WM_SIZE, 0, PackPoint(client.Width(), client.Height()));
  }
  InvalidateWindow(window);
  return true;
}

Rect GetClientRect(HWND handle) {
  Window* window = LiveWindow(handle);
  if (window == nullptr) return {};
  const Rect insets = NonClientInsets(window);
  // A 640 by 336 top-level window with a border has a client area of 624 by 308.
  return {0, 0, std::max(0, window->rect.Width() - insets.left - insets.right),
          std::max(0, window->rect.Height() - insets.top - insets.bottom)};
}

Rect GetWindowRect(HWND handle) {
  Window* window = LiveWindow(handle);
  if (window == nullptr) return {};
  Point origin{window->rect.left, window->rect.top};
  if (window->parent != nullptr) origin = ClientToScreen(window->parent, origin);
  return {origin.x, origin.y, origin.x + window->rect.Width(), origin.y + window->rect.Height()};
}

Point ClientToScreen(HWND handle, Point point) {
  // Adds each level's origin and frame on the way up to the screen.
  for (Window* window = LiveWindow(handle); window != nullptr; window = window->parent) {
    const Rect insets = NonClientInsets(window);
    point.x += window->rect.left + insets.left;
    point.y += window->rect.top + insets.top;
  }
  return point;
}

// ---- Focus and activation ---------------------------------------------------------------------

HWND SetFocus(HWND handle) {
  WindowSystem& system = System();
  HWND previous = system.focus;
  // SetFocus(nullptr) clears the focus and returns the previous one. A dead window, or one being
  // destroyed, returns null and changes nothing.
  if (handle == nullptr) {
    SetFocusInternal(nullptr);
    return previous;
  }
  Window* window = LiveWindow(handle);
  if (window == nullptr || window->destroying) return nullptr;
  HWND top = TopLevelOf(window);
  if (!IsWindowVisible(top) || top->destroying || !InModalReach(top)) {
    // A hidden window's focus waits until it is shown and activated; so does the focus of a
    // window a modal dialog holds off.
    top->lastFocus = window;
    return previous;
  }
  if (system.active != top) {
    // pendingFocus keeps the WM_ACTIVATE default handling from restoring an older focus over this
    // one.
    system.pendingFocus = window;
    Activate(top, false);
    system.pendingFocus = nullptr;
  }
  if (LiveWindow(window) == nullptr) return previous;
  SetFocusInternal(window);
  return previous;
}

HWND GetFocus() { return System().focus; }

bool SetForegroundWindow(HWND handle) {
  Window* window = LiveWindow(handle);
  if (window == nullptr) return false;
  HWND top = TopLevelOf(window);
  // While a modal loop runs, the activation stays with its dialog.
  if (!InModalReach(top)) top = ModalWindow();
  if (System().active == top) {
    Raise(top);
  } else {
    Activate(top, true);
  }
  return true;
}

HWND GetActiveWindow() { return System().active; }

// Records nothing. Redrawing happens through the repaint hook, which UpdateWindow and
// RepaintScreen call.
void InvalidateWindow(HWND) {}

void UpdateWindow(HWND) {
  if (System().repaint != nullptr) System().repaint();
}

void SetRepaintHandler(RepaintHandler handler) { System().repaint = handler; }

void RepaintScreen() {
  if (System().repaint != nullptr) System().repaint();
}

HWND WindowFromPoint(Point point) {
  // Half-open rectangles: the right and bottom edges lie outside.
  auto contains = [](const Rect& r, Point p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; };
  const auto& tops = System().topLevels;
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    HWND window = *it;
    // A top-level window is matched on its own visibility flag alone. A child also has to be
    // enabled.
    if (!OwnVisible(window) || !contains(GetWindowRect(window), point)) continue;
    for (bool descended = true; descended;) {
      descended = false;
      // At each level the topmost child under the point wins. The loop descends until no child
      // contains it.
      for (auto child = window->children.rbegin(); child != window->children.rend(); ++child) {
        if (OwnVisible(*child) && OwnEnabled(*child) && contains(GetWindowRect(*child), point)) {
          window = *child;
          descended = true;
          break;
        }
      }
    }
    return window;
  }
  return nullptr;
}

void SetScreenSize(int width, int height) {
  // Negative sizes become 0.
  System().screen = {0, 0, std::max(0, width), std::max(0, height)};
}

Rect GetScreenRect() { return System().screen; }

void SetInputMethodOpen(HWND handle, bool open) {
  Window* window = LiveWindow(handle);
  if (window == nullptr) return;
  // Repaints only when the state really changes.
  if (window->inputMethodOpen != open) {
    window->inputMethodOpen = open;
    InvalidateWindow(window);
  }
}

bool IsInputMethodOpen(HWND handle) {
  Window* window = LiveWindow(handle);
  return window != nullptr && window->inputMethodOpen;
}

void ResetWindowSystem() {
  WindowSystem& system = System();
  // No WM_DESTROY or WM_NCDESTROY is sent. Handles kept from before then fail LiveWindow, because
  // `live` and the cache are emptied as well.
  system.live.clear();
  system.lastLive = nullptr;
  system.topLevels.clear();
  system.allWindows.clear();
  system.classes.clear();
  system.focus = nullptr;
  system.active = nullptr;
  system.pendingFocus = nullptr;
  system.modal.clear();
  system.screen = {0, 0, kDefaultScreenWidth, kDefaultScreenHeight};
  system.repaint = nullptr;
  ResetMessageQueue();
  ResetInput();
  ClearKeyState();
  ResetDialogs();
  ResetCommonDialogs();
}

}  // namespace zelb
