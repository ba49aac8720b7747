// The window system's own records, shared by its source files and by no one else.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

namespace zelb {

struct DialogState {
  DialogProc procedure = nullptr;
  LRESULT messageResult = 0;  // SetDialogResult
  int defaultId = 0;          // DM_SETDEFID; 0 when none was set
  bool modal = false;
  bool ended = false;
  intptr_t result = 0;
};

struct Window {
  std::u16string className;  // as registered
  WindowProc procedure = nullptr;
  std::u16string text;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  Rect rect;                 // in the parent's client coordinates, or the screen's
  HWND parent = nullptr;     // children only
  HWND owner = nullptr;      // top-level windows only; always a top-level window
  int id = 0;
  std::vector<HWND> children;  // bottom to top
  std::unordered_map<int, intptr_t> data;
  HWND lastFocus = nullptr;  // top-level windows: the focus to give back on activation
  bool destroying = false;
  bool inputMethodOpen = false;
  bool isDialog = false;
  DialogState dialog;
};

// Null unless `window` is a live window; every entry point checks through this.
Window* LiveWindow(HWND window);
bool IsTopLevel(const Window* window);
HWND TopLevelOf(HWND window);
bool IsDescendant(HWND ancestor, HWND window);  // true for the window itself too
// Width of the frame a top-level window with a caption or border draws around its client area.
Rect NonClientInsets(const Window* window);  // left, top, right, bottom in pixels

HWND CreateWindowInternal(const CreateParams& params, bool isDialog, DialogProc dialogProcedure, bool modal);
// Modal loops, innermost last. While one runs, user input reaches only its dialog and the
// windows that dialog owns: a click elsewhere is dropped, keys go to the dialog, and nothing is
// raised over it. The dialog's owner is disabled as well; a message box without an owner still
// holds the whole program until it is answered.
void BeginModal(HWND dialog);
void EndModal(HWND dialog);
HWND ModalWindow();  // the innermost running modal dialog, or null
// True when no modal loop runs, or `window` belongs to the innermost modal dialog (is it, a
// child of it, or a window it owns).
bool InModalReach(HWND window);
// Focus back to where it was when the window was last active, else `fallback`, else the window.
void RestoreFocus(HWND window, HWND fallback);
void RepaintScreen();

// Key state the input queue sets as it hands out input messages.
void SetCurrentKeyState(uint32_t virtualKey, bool down, uint32_t modifiers);
void ClearKeyState();

// Queue pieces for the window manager.
void RemoveQueuedMessagesFor(HWND window);
void ResetMessageQueue();
void ResetInput();
void ResetDialogs();
void ResetCommonDialogs();

// The dialog window class and its creation; the message boxes and file dialogs build on these.
void EnsureDialogClass();
// Reads a message for a modal loop: the result tells why the loop has to stop.
enum class MessageFetch { kMessage, kQuit, kExhausted };
MessageFetch FetchMessage(Message* message);

}  // namespace zelb
