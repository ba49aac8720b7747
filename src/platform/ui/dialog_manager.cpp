// Dialogs from templates, the dialog window class with its default handling, modal loops and the
// dialog manager's keyboard handling.
#include <algorithm>
#include <map>

#include "platform/ui/controls.h"
#include "platform/ui/window_internal.h"

namespace zelb {
namespace {

// Builds dialogs from templates, runs them modally or modelessly, and turns keyboard input into
// dialog navigation. Templates live in a static map keyed by id. CreateDialogInternal converts
// template dialog units to pixels, creates the dialog window and its controls, sends
// WM_INITDIALOG, and then shows the dialog. Every message to a dialog passes through
// DialogWindowProc, which asks the dialog's procedure first and falls back to DefDialogProc.
// RunModal disables the owner's top-level window and pumps messages through IsDialogMessage until
// EndDialog sets the ended flag. Tab, arrow, Enter, Esc and mnemonic handling all work on the flat
// control list from DialogControls.
std::map<int, DialogTemplate>& Templates() {
  static std::map<int, DialogTemplate> templates;
  return templates;
}

// Checks only the window's own style bits, which is why the tab and group searches also call
// IsWindowVisible.
bool Usable(HWND window) {
  return (GetWindowStyle(window) & WS_VISIBLE) != 0 && (GetWindowStyle(window) & WS_DISABLED) == 0;
}

bool IsControlParent(HWND window) { return (GetWindowExStyle(window) & WS_EX_CONTROLPARENT) != 0; }

// The dialog's controls in tab order. A control-parent child (a page) stands for its own
// controls, also when it sits inside a control such as a tab control; hidden pages are skipped.
void CollectControls(HWND container, std::vector<HWND>* out) {
  for (HWND child : container->children) {
    if (IsControlParent(child)) {
      if (Usable(child)) CollectControls(child, out);
      continue;
    }
    out->push_back(child);
    // A plain control may host pages, as a tab control does. The control stays in the list and its
    // pages' controls follow it in tab order.
    for (HWND inner : child->children) {
      if (IsControlParent(inner) && Usable(inner)) CollectControls(inner, out);
    }
  }
}

std::vector<HWND> DialogControls(HWND dialog) {
  std::vector<HWND> controls;
  CollectControls(dialog, &controls);
  return controls;
}

// The control of `dialog` that holds `window` (a combo box for its edit part), or null.
HWND ControlOf(HWND dialog, HWND window) {
  // The dialog itself, dead windows and windows outside the dialog all yield null.
  if (LiveWindow(window) == nullptr || window == dialog || !IsDescendant(dialog, window)) return nullptr;
  const std::vector<HWND> controls = DialogControls(dialog);
  // Walks up from the window until it reaches a listed control. For example, a combo box's inner
  // edit resolves to the combo box.
  for (HWND w = window; w != nullptr && w != dialog; w = w->parent) {
    if (std::find(controls.begin(), controls.end(), w) != controls.end()) return w;
  }
  return nullptr;
}

LRESULT DialogCode(HWND window, Message* message) {
  // Passes the message's wParam and the message itself, so a control can answer differently per
  // key. A null message asks for the control's general code.
  return SendMessage(window, WM_GETDLGCODE, message != nullptr ? message->wParam : 0,
                     reinterpret_cast<LPARAM>(message));
}

bool IsPushButton(HWND window) {
  return (DialogCode(window, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// Focus from the keyboard: an edit's whole text is selected, as the next keys replace it.
void FocusControl(HWND control) {
  SetFocus(control);
  if (IsWindow(control) && (DialogCode(control, nullptr) & DLGC_HASSETSEL) != 0) {
    SendMessage(control, EM_SETSEL, 0, -1);
  }
}

void SendCommand(HWND to, int id, HWND control) {
  SendMessage(to, WM_COMMAND, MAKEWPARAM(static_cast<uint16_t>(id), BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

HWND FindControlById(HWND dialog, int id) {
  for (HWND control : DialogControls(dialog)) {
    if (control->id == id) return control;
  }
  return nullptr;
}

int DefaultButtonId(HWND dialog) {
  const LRESULT answer = SendMessage(dialog, DM_GETDEFID);
  // DM_GETDEFID packs the id in the low word and DC_HASDEFID in the high word. Without that flag
  // there is no default, and the function returns 0.
  if (HIWORD(static_cast<uintptr_t>(answer)) != DC_HASDEFID) return 0;
  // The low word is sign-extended, so 0xFFFF comes back as -1 rather than 65535.
  return static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(answer)));
}

void PressEnter(HWND dialog, HWND window) {
  // A focused push button clicks itself, sending its own id to its own parent. If it is disabled,
  // Enter does nothing.
  if (window != nullptr && window != dialog && IsPushButton(window)) {
    if (IsWindowEnabled(window)) SendCommand(GetParent(window), GetDlgCtrlID(window), window);
    return;
  }
  const int id = DefaultButtonId(dialog);
  if (id != 0) {
    HWND button = FindControlById(dialog, id);
    // A disabled default button swallows Enter.
    if (button != nullptr && !IsWindowEnabled(button)) return;
    // If the default id names no control, the command still goes to the dialog, with a null
    // control.
    SendCommand(button != nullptr ? GetParent(button) : dialog, id, button);
    return;
  }
  // Without any default id, Enter becomes IDC_OK, even when no IDC_OK control exists.
  SendCommand(dialog, IDC_OK, GetDlgItem(dialog, IDC_OK));
}

// The mnemonic of a caption: the character after a single '&', upper-cased; 0 when none.
char16_t MnemonicOf(const std::u16string& text) {
  // Stops one short of the end, so a trailing '&' yields 0. A doubled '&&' is a literal ampersand
  // and is skipped. For example, "Save && &Quit" gives 'Q'.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] == u'&') {
      ++i;
      continue;
    }
    const char16_t ch = text[i + 1];
    return (ch >= u'a' && ch <= u'z') ? static_cast<char16_t>(ch - 32) : ch;
  }
  return 0;
}

bool PressMnemonic(HWND dialog, HWND window, char16_t typed) {
  // Only ASCII lower-case letters are upper-cased, matching MnemonicOf.
  const char16_t wanted = (typed >= u'a' && typed <= u'z') ? static_cast<char16_t>(typed - 32) : typed;
  const std::vector<HWND> controls = DialogControls(dialog);
  if (controls.empty() || wanted == 0) return false;
  // Search from the control after the focus, so a repeated key walks through equal mnemonics.
  const auto at = std::find(controls.begin(), controls.end(), ControlOf(dialog, window));
  // With no focused control, start is the last index, so the first step wraps to 0. With 3
  // controls and the focus at index 1, the order checked is 2, 0, 1, so the focused control comes
  // last.
  const size_t start = at == controls.end() ? controls.size() - 1 : static_cast<size_t>(at - controls.begin());
  for (size_t step = 1; step <= controls.size(); ++step) {
    HWND control = controls[(start + step) % controls.size()];
    if (!Usable(control) || MnemonicOf(GetWindowText(control)) != wanted) continue;
    const LRESULT code = DialogCode(control, nullptr);
    if ((code & DLGC_STATIC) != 0) {
      // A label hands its mnemonic to the control after it.
      HWND next = GetNextDlgTabItem(dialog, control, false);
      if (next != nullptr) FocusControl(next);
      return true;
    }
    // Push buttons are clicked without taking the focus. Other buttons, such as check boxes, take
    // the focus and are then clicked. Any other control is focused with its text selected.
    if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) {
      SendMessage(control, BM_CLICK);
    } else if ((code & DLGC_BUTTON) != 0) {
      SetFocus(control);
      SendMessage(control, BM_CLICK);
    } else {
      FocusControl(control);
    }
    return true;
  }
  return false;
}

// The default handling of dialog windows: what a dialog procedure leaves unhandled.
LRESULT DefDialogProc(HWND dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
  Window* window = LiveWindow(dialog);
  switch (message) {
    case WM_CLOSE:
      // The close box is Esc: the procedure decides in its IDCANCEL handling.
      SendCommand(dialog, IDC_CANCEL, GetDlgItem(dialog, IDC_CANCEL));
      return 0;
    case DM_GETDEFID: {
      // An id stored by DM_SETDEFID wins. Otherwise the first control that reports itself as a
      // default push button is used.
      int id = window->dialog.defaultId;
      if (id == 0) {
        for (HWND control : DialogControls(dialog)) {
          if ((DialogCode(control, nullptr) & DLGC_DEFPUSHBUTTON) != 0) {
            id = control->id;
            break;
          }
        }
      }
      // Packed as the id in the low word and DC_HASDEFID in the high word. A return of 0 means the
      // dialog has no default.
      return id != 0 ? static_cast<LRESULT>(MAKEWPARAM(static_cast<uint16_t>(id), DC_HASDEFID)) : 0;
    }
    case DM_SETDEFID: {
      // The old default is found through DM_GETDEFID, which goes through the dialog's procedure
      // first.
      const int oldId = DefaultButtonId(dialog);
      const int newId = static_cast<int>(static_cast<int16_t>(LOWORD(wParam)));
      // The old button is restyled to a plain push button only when the default actually changes.
      if (HWND old = FindControlById(dialog, oldId); old != nullptr && oldId != newId && IsPushButton(old)) {
        SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, 1);
      }
      if (Window* live = LiveWindow(dialog)) live->dialog.defaultId = newId;
      if (HWND button = FindControlById(dialog, newId); button != nullptr && IsPushButton(button)) {
        SendMessage(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, 1);
      }
      return 1;
    }
    case WM_ACTIVATE:
      // On activation, the first tab stop is passed to RestoreFocus.
      if (LOWORD(wParam) != WA_INACTIVE) RestoreFocus(dialog, GetNextDlgTabItem(dialog, nullptr, false));
      return 0;
    case WM_SETFOCUS:
      // The dialog itself passes the focus on to a control.
      if (IsTopLevel(window)) RestoreFocus(dialog, GetNextDlgTabItem(dialog, nullptr, false));
      return 0;
    default:
      return DefWindowProc(dialog, message, wParam, lParam);
  }
}

LRESULT DialogWindowProc(HWND dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
  Window* window = LiveWindow(dialog);
  if (window == nullptr) return 0;
  const DialogProc procedure = window->dialog.procedure;
  // The pending result is saved and cleared, so a result set while handling this message is kept
  // apart from any outer message still in progress. It is restored afterwards.
  const LRESULT saved = window->dialog.messageResult;
  window->dialog.messageResult = 0;
  const intptr_t handled = procedure != nullptr ? procedure(dialog, message, wParam, lParam) : 0;
  // Looked up again because the procedure may have destroyed the dialog. In that case the
  // procedure's own return is passed through.
  window = LiveWindow(dialog);
  if (window == nullptr) return handled;
  const LRESULT answer = window->dialog.messageResult;
  window->dialog.messageResult = saved;
  // For WM_INITDIALOG, the procedure's return is the answer, and nonzero makes
  // CreateDialogInternal focus the first control. For other handled messages, the answer is the
  // value given to SetDialogResult.
  if (handled != 0) return message == WM_INITDIALOG ? handled : answer;
  // An unhandled WM_INITDIALOG answers 0, so no control is focused at creation.
  if (message == WM_INITDIALOG) return 0;
  return DefDialogProc(dialog, message, wParam, lParam);
}

HWND CreateDialogInternal(const DialogTemplate& dialogTemplate, HWND owner, DialogProc procedure, LPARAM param,
                          bool modal) {
  EnsureDialogClass();
  const bool child = (dialogTemplate.style & WS_CHILD) != 0;
  // A child dialog needs a live owner to act as its parent.
  if (child && LiveWindow(owner) == nullptr) return nullptr;
  CreateParams params;
  params.className = WC_DIALOG;
  params.text = dialogTemplate.caption;
  // The dialog stays hidden while its controls are built and WM_INITDIALOG runs. It is shown at
  // the end only if the template had WS_VISIBLE.
  params.style = dialogTemplate.style & ~WS_VISIBLE;
  // Child dialogs are control parents, so an enclosing dialog's DialogControls treats them as
  // pages and reaches their controls.
  params.exStyle = child ? uint32_t{WS_EX_CONTROLPARENT} : 0u;
  if (!child) params.style |= WS_BORDER;  // every top-level dialog is a framed box
  params.parent = owner;
  params.param = param;
  // The template gives the client area; a top-level dialog's frame goes around it.
  const int frameX = child ? 0 : 2 * kPixelsPerColumn;
  const int frameY = child ? 0 : 2 * kPixelsPerRow;
  params.width = DialogUnitsToPixelsX(dialogTemplate.width) + frameX;
  params.height = DialogUnitsToPixelsY(dialogTemplate.height) + frameY;
  params.x = DialogUnitsToPixelsX(dialogTemplate.x);
  params.y = DialogUnitsToPixelsY(dialogTemplate.y);
  if (!child) {
    const Point origin = LiveWindow(owner) != nullptr ? ClientToScreen(owner, {0, 0}) : Point{};
    const Rect screen = GetScreenRect();
    // The position is relative to the owner's client origin, then clamped to the screen. On an
    // 800-pixel screen, a 300-pixel dialog with origin.x 600 and x 0 lands at min(600, 500) = 500.
    // Because max is applied last, a dialog wider than the screen is pinned to its left edge.
    params.x = std::max(screen.left, std::min(origin.x + params.x, screen.right - params.width));
    params.y = std::max(screen.top, std::min(origin.y + params.y, screen.bottom - params.height));
  }
  HWND dialog = CreateWindowInternal(params, true, procedure, modal);
  if (dialog == nullptr) return nullptr;
  for (const ControlTemplate& control : dialogTemplate.controls) {
    CreateParams item;
    item.className = control.className;
    item.text = control.text;
    // Every template control is forced to be a visible child, whatever its template style says.
    item.style = control.style | WS_CHILD | WS_VISIBLE;
    item.exStyle = control.exStyle;
    item.x = DialogUnitsToPixelsX(control.x);
    item.y = DialogUnitsToPixelsY(control.y);
    item.width = DialogUnitsToPixelsX(control.width);
    item.height = DialogUnitsToPixelsY(control.height);
    item.parent = dialog;
    item.id = control.id;
    // One control that fails to create takes the whole dialog down with it.
    if (CreateWindowFrom(item) == nullptr) {
      DestroyWindow(dialog);
      return nullptr;
    }
    // Creating a control can run code that destroys the dialog.
    if (!IsWindow(dialog)) return nullptr;
  }
  HWND first = GetNextDlgTabItem(dialog, nullptr, false);
  // WM_INITDIALOG receives the first tab stop as wParam and the caller's param as lParam.
  const LRESULT answer = SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  if (!IsWindow(dialog)) return nullptr;
  // A child dialog focuses its first control only if that control is visible.
  if (answer != 0 && IsWindow(first) && (!child || IsWindowVisible(first))) FocusControl(first);
  // A dialog that was ended during WM_INITDIALOG is never shown.
  if ((dialogTemplate.style & WS_VISIBLE) != 0 && IsWindow(dialog) && !dialog->dialog.ended) {
    ShowWindow(dialog, true);
  }
  return LiveWindow(dialog);
}

intptr_t RunModal(const DialogTemplate& dialogTemplate, HWND owner, DialogProc procedure, LPARAM param) {
  HWND focusBefore = GetFocus();
  // The owner is disabled before WM_INITDIALOG, so whatever that shows sees the modal state.
  HWND disabledOwner = nullptr;
  // Only an enabled top-level owner is disabled, and only that one is re-enabled afterwards. An
  // owner already disabled, for example by an outer modal dialog, stays disabled.
  if (HWND top = GetTopLevelWindow(owner); top != nullptr && IsWindowEnabled(top)) {
    EnableWindow(top, false);
    disabledOwner = top;
  }
  HWND dialog = CreateDialogInternal(dialogTemplate, owner, procedure, param, true);
  if (dialog == nullptr) {
    if (disabledOwner != nullptr) EnableWindow(disabledOwner, true);
    // -1 means the dialog could not be created.
    return -1;
  }
  BeginModal(dialog);
  // Shown even when the template lacks WS_VISIBLE.
  if (IsWindow(dialog) && !dialog->dialog.ended) ShowWindow(dialog, true);
  // If the loop ends without EndDialog, because the window was destroyed, a quit arrived or the
  // queue was exhausted, the result is IDC_CANCEL.
  intptr_t result = IDC_CANCEL;
  while (IsWindow(dialog) && !dialog->dialog.ended) {
    Message message;
    const MessageFetch fetched = FetchMessage(&message);
    if (fetched == MessageFetch::kQuit) {
      // The quit is posted again so that the loop that fetches it next also stops.
      PostQuitMessage(static_cast<int>(message.wParam));  // the outer loops end as well
      break;
    }
    if (fetched == MessageFetch::kExhausted) break;
    // IsDialogMessage dispatches every message for this dialog itself. Only messages for other
    // windows are translated and dispatched here.
    if (!IsDialogMessage(dialog, &message)) {
      TranslateMessage(message);
      DispatchMessage(message);
    }
  }
  if (IsWindow(dialog) && dialog->dialog.ended) result = dialog->dialog.result;
  EndModal(dialog);
  // The owner comes back before the dialog goes, so the activation returns to it.
  if (disabledOwner != nullptr) EnableWindow(disabledOwner, true);
  DestroyWindow(dialog);
  // Without an owner (a message from deep inside a save) the activation would go to whichever
  // window is on top, and the operator's dialog would lose its keys.
  ReturnFocus(focusBefore);
  return result;
}

}  // namespace

bool ReturnFocus(HWND focusBefore) {
  // Returns false when the window is gone or its top-level window is hidden or disabled. Returns
  // true when the focus is already there or has been moved there.
  if (focusBefore == nullptr || !IsWindow(focusBefore)) return false;
  if (GetFocus() == focusBefore) return true;
  HWND top = GetTopLevelWindow(focusBefore);
  if (top == nullptr || !IsWindowVisible(top) || !IsWindowEnabled(top) || !IsWindowVisible(focusBefore)) return false;
  SetForegroundWindow(top);
  SetFocus(focusBefore);
  return true;
}

void EnsureDialogClass() {
  // Registers the class only once, however often this is called.
  if (!IsWindowClassRegistered(WC_DIALOG)) RegisterWindowClass({WC_DIALOG, DialogWindowProc, 0});
}

void ResetDialogs() { Templates().clear(); }

// Registering an id that already exists replaces the earlier template.
void RegisterDialogTemplate(const DialogTemplate& dialogTemplate) { Templates()[dialogTemplate.id] = dialogTemplate; }

const DialogTemplate* FindDialogTemplate(int id) {
  auto it = Templates().find(id);
  // Points into the map. ResetDialogs invalidates the pointer, and re-registering the id changes
  // what it points at, which is why callers copy the template.
  return it != Templates().end() ? &it->second : nullptr;
}

HWND CreateDialogFrom(int templateId, HWND owner, DialogProc procedure, LPARAM param) {
  const DialogTemplate* found = FindDialogTemplate(templateId);
  if (found == nullptr) return nullptr;
  const DialogTemplate copy = *found;  // a procedure may register templates while it runs
  return CreateDialogInternal(copy, owner, procedure, param, false);
}

intptr_t DialogBox(int templateId, HWND owner, DialogProc procedure, LPARAM param) {
  const DialogTemplate* found = FindDialogTemplate(templateId);
  // An unknown template id returns -1, the same value as a creation failure.
  if (found == nullptr) return -1;
  const DialogTemplate copy = *found;
  return RunModal(copy, owner, procedure, param);
}

HWND CreateDialogIndirect(const DialogTemplate& dialogTemplate, HWND owner, DialogProc procedure, LPARAM param) {
  return CreateDialogInternal(dialogTemplate, owner, procedure, param, false);
}

intptr_t DialogBoxIndirect(const DialogTemplate& dialogTemplate, HWND owner, DialogProc procedure, LPARAM param) {
  return RunModal(dialogTemplate, owner, procedure, param);
}

bool EndDialog(HWND handle, intptr_t result) {
  Window* dialog = LiveWindow(handle);
  if (dialog == nullptr || !dialog->isDialog) return false;
  // Only sets flags. A modal loop notices them on its next turn, while a modeless dialog is hidden
  // but not destroyed.
  dialog->dialog.ended = true;
  dialog->dialog.result = result;
  if (!dialog->dialog.modal) ShowWindow(dialog, false);
  return true;
}

namespace {

bool IsRadio(HWND window) { return (DialogCode(window, nullptr) & DLGC_RADIOBUTTON) != 0; }

bool InRadioGroupOf(HWND dialog, HWND member, HWND other) {
  // Walks the group ring from member until it comes back to member.
  if (member == nullptr || !IsRadio(member) || !IsRadio(other)) return false;
  for (HWND m = GetNextDlgGroupItem(dialog, member, false); m != nullptr && m != member;
       m = GetNextDlgGroupItem(dialog, m, false)) {
    if (m == other) return true;
  }
  return false;
}

// Tab from a radio button leaves its group: the group's own tab stop would be entered again at
// the checked button, which is where the focus already is when that is not the first one.
HWND NextTabStopOutside(HWND dialog, HWND window, bool previous) {
  // Tabbing keeps skipping while the next stop is in the same radio group as the starting control.
  HWND from = ControlOf(dialog, window);
  HWND next = GetNextDlgTabItem(dialog, window, previous);
  // Bounded by the control count so that a ring made only of radio buttons ends. The loop also
  // stops on returning to the starting control.
  for (size_t tries = DialogControls(dialog).size(); next != nullptr && next != from && tries > 0; --tries) {
    if (!InRadioGroupOf(dialog, from, next)) break;
    next = GetNextDlgTabItem(dialog, next, previous);
  }
  return next;
}

}  // namespace

// Returns false only for messages that are not for this dialog. Every other message is either
// handled here or dispatched here, and true is returned.
bool IsDialogMessage(HWND dialog, Message* message) {
  if (LiveWindow(dialog) == nullptr || message == nullptr || LiveWindow(message->window) == nullptr ||
      !IsDescendant(dialog, message->window)) {
    return false;
  }
  HWND window = message->window;
  switch (message->message) {
    case WM_KEYDOWN: {
      const LRESULT code = DialogCode(window, message);
      // A control that wants all keys gets every key, including Tab, Enter and Esc.
      if ((code & DLGC_WANTALLKEYS) != 0) break;
      const auto key = static_cast<uint32_t>(message->wParam);
      switch (key) {
        case VK_TAB: {
          if ((code & DLGC_WANTTAB) != 0) break;
          // Holding Shift moves backwards.
          HWND next = NextTabStopOutside(dialog, window, GetKeyState(VK_SHIFT) < 0);
          if (next != nullptr) {
            // A radio group is entered at its checked button.
            if ((DialogCode(next, nullptr) & DLGC_RADIOBUTTON) != 0 && SendMessage(next, BM_GETCHECK) != BST_CHECKED) {
              for (HWND member = GetNextDlgGroupItem(dialog, next, false); member != nullptr && member != next;
                   member = GetNextDlgGroupItem(dialog, member, false)) {
                if ((DialogCode(member, nullptr) & DLGC_RADIOBUTTON) != 0 &&
                    SendMessage(member, BM_GETCHECK) == BST_CHECKED) {
                  next = member;
                  break;
                }
              }
            }
            FocusControl(next);
          }
          return true;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
          if ((code & DLGC_WANTARROWS) != 0) break;
          // Left and Up move backwards through the group, Right and Down move forwards.
          HWND next = GetNextDlgGroupItem(dialog, window, key == VK_LEFT || key == VK_UP);
          // In a group of one, the search returns the control itself, so the key is consumed with
          // no effect.
          if (next != nullptr && next != ControlOf(dialog, window)) {
            FocusControl(next);
            // Moving onto a radio button with the arrows also checks it.
            if (IsWindow(next) && (DialogCode(next, nullptr) & DLGC_RADIOBUTTON) != 0) SendMessage(next, BM_CLICK);
          }
          return true;
        }
        case VK_RETURN:
          PressEnter(dialog, window);
          return true;
        case VK_ESCAPE:
          SendCommand(dialog, IDC_CANCEL, GetDlgItem(dialog, IDC_CANCEL));
          return true;
        default:
          break;
      }
      break;
    }
    case WM_SYSCHAR:
      // Alt with a letter arrives as WM_SYSCHAR and is always tried as a mnemonic.
      if (PressMnemonic(dialog, window, static_cast<char16_t>(message->wParam))) return true;
      break;
    case WM_CHAR:
      // A control that takes no typing lets a plain letter act as a mnemonic (Y for "はい(&Y)").
      if ((DialogCode(window, message) & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) == 0 &&
          PressMnemonic(dialog, window, static_cast<char16_t>(message->wParam))) {
        return true;
      }
      break;
    default:
      break;
  }
  TranslateMessage(*message);
  DispatchMessage(*message);
  return true;
}

void SetDialogResult(HWND handle, LRESULT result) {
  Window* dialog = LiveWindow(handle);
  if (dialog != nullptr && dialog->isDialog) dialog->dialog.messageResult = result;
}

// Searches only direct children. FindControlById, by contrast, also finds controls inside pages.
HWND GetDlgItem(HWND dialog, int id) {
  Window* window = LiveWindow(dialog);
  if (window == nullptr) return nullptr;
  for (HWND child : window->children) {
    if (child->id == id) return child;
  }
  return nullptr;
}

bool SetDlgItemText(HWND dialog, int id, const std::u16string& text) {
  return SetWindowText(GetDlgItem(dialog, id), text);
}

std::u16string GetDlgItemText(HWND dialog, int id) { return GetWindowText(GetDlgItem(dialog, id)); }

int GetDlgItemTextLimited(HWND dialog, int id, char16_t* buffer, int capacity) {
  return GetWindowTextLimited(GetDlgItem(dialog, id), buffer, capacity);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, uint32_t message, WPARAM wParam, LPARAM lParam) {
  return SendMessage(GetDlgItem(dialog, id), message, wParam, lParam);
}

bool CheckDlgButton(HWND dialog, int id, bool checked) {
  HWND button = GetDlgItem(dialog, id);
  if (button == nullptr) return false;
  // A missing id returns false and sends nothing.
  SendMessage(button, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED);
  return true;
}

bool IsDlgButtonChecked(HWND dialog, int id) {
  return SendDlgItemMessage(dialog, id, BM_GETCHECK) == static_cast<LRESULT>(BST_CHECKED);
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, bool previous) {
  if (LiveWindow(dialog) == nullptr) return nullptr;
  const std::vector<HWND> controls = DialogControls(dialog);
  const auto n = static_cast<long>(controls.size());
  if (n == 0) return nullptr;
  const auto at = std::find(controls.begin(), controls.end(), ControlOf(dialog, control));
  const long index = at == controls.end() ? -1 : static_cast<long>(at - controls.begin());
  for (long step = 1; step <= n; ++step) {
    // With no current control, a forward search starts at 0 and a backward search at n-1. With n =
    // 4, index 1 and previous set, step 1 gives 0 and step 2 gives -1, which wraps to 3.
    long i = index < 0 ? (previous ? n - step : step - 1) : (previous ? index - step : index + step);
    i = ((i % n) + n) % n;
    HWND candidate = controls[static_cast<size_t>(i)];
    // A candidate needs WS_TABSTOP and must be usable and visible.
    if ((GetWindowStyle(candidate) & WS_TABSTOP) != 0 && Usable(candidate) && IsWindowVisible(candidate)) {
      return candidate;
    }
  }
  return nullptr;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, bool previous) {
  if (LiveWindow(dialog) == nullptr) return nullptr;
  const std::vector<HWND> controls = DialogControls(dialog);
  HWND current = ControlOf(dialog, control);
  const auto at = std::find(controls.begin(), controls.end(), current);
  // A window that is not one of the dialog's controls has no group.
  if (at == controls.end()) return nullptr;
  const auto index = static_cast<size_t>(at - controls.begin());
  // The group runs from a WS_GROUP control up to the next one.
  size_t first = index;
  while (first > 0 && (GetWindowStyle(controls[first]) & WS_GROUP) == 0) --first;
  // The group is the span [first, last). It starts at the nearest WS_GROUP control at or before
  // the current one, or at index 0. It ends before the next WS_GROUP control after it.
  size_t last = index + 1;
  while (last < controls.size() && (GetWindowStyle(controls[last]) & WS_GROUP) == 0) ++last;
  const size_t size = last - first;
  for (size_t step = 1; step < size; ++step) {
    // With first 2, last 5 and index 3, a forward search tries controls 4 and then 2. A backward
    // search tries control 2 first.
    const size_t offset = (index - first + (previous ? size - step : step)) % size;
    HWND candidate = controls[first + offset];
    if (Usable(candidate) && IsWindowVisible(candidate)) return candidate;
  }
  // With no other usable member, the current control is returned.
  return current;
}

}  // namespace zelb
