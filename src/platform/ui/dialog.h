// Dialogs from templates, modal and modeless, and the dialog manager's keyboard handling.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/window.h"

namespace zelb {

// A dialog unit is 1/4 of a cell across and 1/8 of a cell down.
inline constexpr int DialogUnitsToPixelsX(int units) { return units * kPixelsPerColumn / 4; }
inline constexpr int DialogUnitsToPixelsY(int units) { return units * kPixelsPerRow / 8; }

struct ControlTemplate {
  std::u16string className;  // "BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX", "SysListView32", ...
  std::u16string text;
  int id = 0;
  int x = 0, y = 0, width = 0, height = 0;  // dialog units
  uint32_t style = 0;                        // WS_CHILD | WS_VISIBLE are implied
  uint32_t exStyle = 0;
};

struct DialogTemplate {
  int id = 0;
  std::u16string caption;
  int x = 0, y = 0, width = 0, height = 0;  // dialog units
  uint32_t style = 0;                        // WS_CHILD for a page inside another dialog
  std::vector<ControlTemplate> controls;
};

// A dialog procedure returns nonzero when it handled the message.
using DialogProc = intptr_t (*)(HWND dialog, uint32_t message, WPARAM wParam, LPARAM lParam);

enum : int { IDC_OK = 1, IDC_CANCEL = 2 };  // the command ids of Enter and Esc
enum : uint32_t { DM_GETDEFID = WM_USER + 0, DM_SETDEFID = WM_USER + 1 };
// DM_GETDEFID answers MAKEWPARAM(id, DC_HASDEFID), or 0 when there is no default button.
inline constexpr uint16_t DC_HASDEFID = 0x534B;
// The class of every dialog window. A dialog whose template has WS_CHILD (a page) gets
// WS_EX_CONTROLPARENT, so the outer dialog's keyboard handling reaches its controls.
inline constexpr const char16_t* WC_DIALOG = u"#32770";

void RegisterDialogTemplate(const DialogTemplate& dialogTemplate);
const DialogTemplate* FindDialogTemplate(int id);

// Modeless: creates the dialog and its controls, sends WM_INITDIALOG (a nonzero answer puts the
// focus on the first tab-stop control) and returns it; null on failure. The dialog is shown (and
// activated) only when the template's style has WS_VISIBLE. Positions are relative to the
// owner's client area (the parent's for a page); a top-level dialog is kept on the screen.
HWND CreateDialogFrom(int templateId, HWND owner, DialogProc procedure, LPARAM param = 0);
// Modal: disables the owner, runs a nested loop until EndDialog, and returns its result;
// -1 when the dialog could not be created. The loop offers messages only to this dialog's
// IsDialogMessage, then translates and dispatches them (other windows keep working). A quit
// message, or the end of headless input, ends it with IDC_CANCEL (the quit is posted again).
// Once it is gone, the window that had the focus before it has it again (ReturnFocus).
intptr_t DialogBox(int templateId, HWND owner, DialogProc procedure, LPARAM param = 0);
// The same from a template that is not registered (message boxes, file dialogs).
HWND CreateDialogIndirect(const DialogTemplate& dialogTemplate, HWND owner, DialogProc procedure,
                          LPARAM param = 0);
intptr_t DialogBoxIndirect(const DialogTemplate& dialogTemplate, HWND owner, DialogProc procedure,
                           LPARAM param = 0);
// Gives the focus back to a window that had it: its top-level window is activated. False, and
// nothing done, when the window is gone, hidden or disabled (or its top-level window is).
bool ReturnFocus(HWND focusBefore);
// Ends a modal dialog's loop with `result`; a modeless dialog is hidden (its owner destroys it).
bool EndDialog(HWND dialog, intptr_t result);
// The dialog manager: Tab/Shift+Tab, Enter, Esc, arrows in radio groups, Alt+mnemonics.
// True when the message belonged to the dialog (it has then been handled).
bool IsDialogMessage(HWND dialog, Message* message);
// The value a dialog procedure answers for messages that return one (e.g. WM_NOTIFY).
void SetDialogResult(HWND dialog, LRESULT result);

HWND GetDlgItem(HWND dialog, int id);
bool SetDlgItemText(HWND dialog, int id, const std::u16string& text);
std::u16string GetDlgItemText(HWND dialog, int id);
int GetDlgItemTextLimited(HWND dialog, int id, char16_t* buffer, int capacity);
LRESULT SendDlgItemMessage(HWND dialog, int id, uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0);
bool CheckDlgButton(HWND dialog, int id, bool checked);
bool IsDlgButtonChecked(HWND dialog, int id);
HWND GetNextDlgTabItem(HWND dialog, HWND control, bool previous);
// The next or previous control of `control`'s group (WS_GROUP starts a group), wrapping.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, bool previous);

// ---- Common dialogs -------------------------------------------------------------------------
struct FileDialogRequest {
  HWND owner = nullptr;
  // Pairs of (description, pattern), e.g. {u"Add BackUp File", u"*.TXT"}, {u"All Files", u"*.*"}.
  std::vector<std::pair<std::u16string, std::u16string>> filters;
  int filterIndex = 1;
  std::u16string fileName;          // initial name in; the chosen full path out
  std::u16string defaultExtension;  // appended when the chosen name has none
  uint32_t flags = 0;
};
// The flags the program's file dialogs ask for: the path must exist (0x800), with the bit
// 0x00200000 the device's dialogs were always given. The file itself need not exist.
inline constexpr uint32_t kFileDialogFlags = 0x00200800;
bool GetOpenFileName(FileDialogRequest* request);  // false when cancelled
bool GetSaveFileName(FileDialogRequest* request);
// Headless: the next file dialog returns this path (or is cancelled when empty or when nothing
// is queued), and every dialog is recorded as it was asked. The default extension is appended
// to an answer without one, as for a typed name.
void QueueFileDialogAnswer(const std::u16string& path);
const std::vector<FileDialogRequest>& RecordedFileDialogs();
void ClearRecordedFileDialogs();  // also empties the answer queue
// True: message boxes and file dialogs are modal dialogs built from the controls (a front end is
// attached and RegisterControlClasses has run). False (the default, and tests): message boxes
// use the recording presenter of message_box.h and file dialogs the queued answers above.
void SetInteractiveDialogs(bool interactive);
bool InteractiveDialogs();

// ---- Input method ---------------------------------------------------------------------------
void SetInputMethodOpen(HWND window, bool open);
bool IsInputMethodOpen(HWND window);

// ---- Accelerators ---------------------------------------------------------------------------
struct Accelerator {
  uint32_t modifiers;  // MOD_CONTROL, MOD_ALT, MOD_SHIFT
  uint32_t key;        // virtual key
  uint16_t command;
};
// A key-down matching an entry sends WM_COMMAND(MAKEWPARAM(command, 1)) to `target`; true then.
bool TranslateAccelerator(HWND target, const std::vector<Accelerator>& table, const Message& message);

}  // namespace zelb
