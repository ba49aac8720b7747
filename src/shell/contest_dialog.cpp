/*
 * Runs the modeless contest entry dialog, whose behaviour comes from a contest definition. On
 * CONTEST_INITIALISE it loads that definition, from the settings' file or one the user picks, into
 * a heap ContestState kept in window data slot 0, then fills the dialog and its frequency and mode
 * drop-downs. OK runs the definition's onReturn actions. The three hidden buttons search, register
 * or reset under a ContestCommandGuard, and any other id goes to RunContestCommand. Without a
 * loaded definition only Cancel and CONTEST_INITIALISE do anything. PutFoundCall and
 * ClearFoundCalls keep the slot array that the definition's searchSlots point into.
 */
#include "shell/contest_dialog.h"

#include <algorithm>
#include <string>

#include "contest/contest_actions.h"
#include "diag/messages.h"
#include "entry/default_values.h"
#include "platform/message_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "resources/resources.h"
#include "shell/contest_state.h"
#include "shell/entry_dialogs.h"
#include "shell/log_list.h"
#include "shell/settings.h"

namespace zelb {
namespace {

// Passed unchanged as the open-file request's flags in AskForContestFile.
constexpr uint32_t kPathMustExist = 0x00200800;
constexpr int kHiddenButtons[] = {IDC_CONTEST_FSER, IDC_CONTEST_FREG, IDC_CONTEST_FCLR, IDC_CONTEST_BUTTON};

// Null before a definition has loaded, after a load failed, and after WM_DESTROY.
ContestState* StateOf(HWND dialog) { return reinterpret_cast<ContestState*>(GetWindowData(dialog, 0)); }

// The window data owns the state: storing a pointer deletes the one held before, so
// SetState(dialog, nullptr) frees it, and no pointer to the old state may be used afterwards.
void SetState(HWND dialog, ContestState* state) {
  delete StateOf(dialog);
  SetWindowData(dialog, 0, reinterpret_cast<intptr_t>(state));
}

bool UserWantsToQuit(HWND dialog) {
  return ShowMessageBox(dialog, u"終了してもよろしいですか？", u"終了の確認", MB_YESNO) == IDYES;
}

// Leaves the entry-dialog registry before the window goes; WM_DESTROY calls RemoveEntryDialog once
// more.
void CloseContestDialog(HWND dialog) {
  RemoveEntryDialog(dialog);
  DestroyWindow(dialog);
  FocusShownList();
}

// A file that did not parse is named with its line, so that its writer can mend it.
std::unique_ptr<ContestDefinition> LoadAndTell(const std::u16string& name) {
  ContestSyntax syntax;
  std::unique_ptr<ContestDefinition> definition = LoadContestDefinition(name, &syntax);
  if (definition == nullptr && syntax.line != 0) {
    ReportMessage(MSG_CONTEST_SYNTAX, SEVERITY_ERROR, name, syntax.line, ContestSyntaxReason(syntax.error));
  }
  return definition;
}

// The settings' contest file, else one the user chooses (not kept in the settings).
std::unique_ptr<ContestDefinition> LoadDefinition(HWND dialog) {
  const std::u16string& named = GetSettings().Contest;
  if (!named.empty()) {
    // A named file that fails to load falls through to the file dialog.
    if (std::unique_ptr<ContestDefinition> definition = LoadAndTell(named)) return definition;
  }
  const std::u16string chosen = AskForContestFile(dialog);
  return chosen.empty() ? nullptr : LoadAndTell(chosen);
}

// The drop-down lists the values from the current default down, and shows the default.
void FillDropDown(HWND dialog, int id, int list) {
  HWND box = GetDlgItem(dialog, id);
  const DefaultValueList& values = GetDefaultValueList(list);
  // Walking from the back and inserting each value at index 0 keeps the list in the values' order,
  // and the last SetWindowText shows the front one. Example: {A,B,C} gives C, then B,C, then
  // A,B,C, with the edit showing A.
  for (auto value = values.rbegin(); value != values.rend(); ++value) {
    SendMessage(box, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(value->c_str()));
    SetWindowText(box, *value);
  }
}

void Initialise(HWND dialog) {
  ContestState* old = StateOf(dialog);
  // A file is never swapped under actions that are running (a box of theirs is up).
  if (old != nullptr && old->definition != nullptr && ContestActionsRunning(*old->definition)) return;
  // The old state and its definition are freed before loading, so a failed load leaves the dialog
  // with no state.
  SetState(dialog, nullptr);
  auto* state = new ContestState;
  state->definition = LoadDefinition(dialog);
  if (state->definition == nullptr) {
    delete state;
    if (UserWantsToQuit(dialog)) CloseContestDialog(dialog);
    return;
  }
  SetState(dialog, state);
  // The definition's searchSlots point into this state's slots array; both live and die together
  // because the state owns the definition.
  for (int slot = 0; slot < kContestSlotCount; ++slot) {
    state->definition->searchSlots[static_cast<size_t>(slot)] = &state->slots[static_cast<size_t>(slot)];
  }
  ResetContestDialog(dialog, state->definition.get());
  FillDropDown(dialog, IDC_CONTEST_FREQ, DEFAULT_FREQ);
  FillDropDown(dialog, IDC_CONTEST_MODE, DEFAULT_MODE);
}

void Register(HWND dialog, ContestDefinition* definition) {
  // Yes registers, No clears the fields without registering, and Cancel or any other answer
  // changes nothing.
  if (GetSettings().WinFlag & WF_CONFIRM_UPDATE) {
    switch (ShowMessageBox(dialog, u"DATAを登録してもよろしいですか？", u"DATAの登録", MB_YESNOCANCEL)) {
      case IDYES: break;
      case IDNO:
        ResetContestDialog(dialog, definition);
        return;
      default: return;
    }
  }
  // A contact that did not reach the disk keeps its fields for another try.
  if (RegisterContestQso(dialog) == 0) ResetContestDialog(dialog, definition);
}

// The hidden buttons do more than run actions, under the same guard against coming back.
void RunOwnCommand(HWND dialog, ContestState* state, int id) {
  ContestDefinition* definition = state->definition.get();
  // When the guard is not entered, the command is dropped without running.
  ContestCommandGuard guard(definition, id);
  if (!guard.entered) return;
  switch (id) {
    case IDC_CONTEST_FSER: SearchContestCall(dialog, state); return;
    case IDC_CONTEST_FREG: Register(dialog, definition); return;
    case IDC_CONTEST_FCLR: ResetContestDialog(dialog, definition); return;
    default: return;
  }
}

void OnCommand(HWND dialog, int id) {
  if (id == IDC_CANCEL) {
    if (UserWantsToQuit(dialog)) CloseContestDialog(dialog);
    return;
  }
  if (id == CONTEST_INITIALISE) {
    Initialise(dialog);
    return;
  }
  ContestState* state = StateOf(dialog);
  // Without a contest file the dialog only closes.
  if (state == nullptr || state->definition == nullptr) return;
  ContestDefinition* definition = state->definition.get();
  switch (id) {
    case IDC_OK: RunContestActions(dialog, definition, definition->onReturn); return;
    case IDC_CONTEST_FSER:
    case IDC_CONTEST_FREG:
    case IDC_CONTEST_FCLR: RunOwnCommand(dialog, state, id); return;
    // Any other id is a contest-file command; its result is not used.
    default: (void)RunContestCommand(dialog, definition, id); return;
  }
}

intptr_t ContestDialogProc(HWND dialog, uint32_t message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      // The buttons are hidden, but their command ids still reach OnCommand and RunOwnCommand.
      for (int id : kHiddenButtons) ShowWindow(GetDlgItem(dialog, id), false);
      return 1;
    case WM_COMMAND:
      OnCommand(dialog, LOWORD(wParam));
      return 1;
    case WM_DESTROY:
      // Frees the state and definition so nothing outlives the window.
      SetState(dialog, nullptr);
      RemoveEntryDialog(dialog);
      return 0;
    default:
      return 0;
  }
}

}  // namespace

HWND CreateContestDialogWindow(HWND owner) {
  const int id = (GetSettings().WinFlag & WF_PORTRAIT) ? DIALOG_CONTEST_PORTRAIT : DIALOG_CONTEST;
  return CreateDialogFrom(id, owner, ContestDialogProc);
}

// The buttons show the cleared slots only after the caller runs RefreshContestDialog.
void ClearFoundCalls(ContestState* state) {
  state->foundCount = 0;
  for (SearchSlot& slot : state->slots) slot.call.clear();
}

// Calls are compared after cutting them to kContestSlotChars characters. Example: with slots
// [K1,K2] and a count of 2, putting JA1ABC raises the count to 3, moves K2 to slot 2 and K1 to
// slot 1, then writes JA1ABC into slot 0. When the count is already at kContestSlotCount it stays
// there, and the last slot is overwritten by the one before it.
void PutFoundCall(ContestState* state, const std::u16string& call) {
  const std::u16string shown = call.substr(0, kContestSlotChars);
  const auto used = state->slots.begin() + state->foundCount;
  if (std::find_if(state->slots.begin(), used, [&](const SearchSlot& slot) { return slot.call == shown; }) != used) {
    return;
  }
  // Full: the oldest call makes room, so the latest six are shown.
  if (state->foundCount < kContestSlotCount) ++state->foundCount;
  for (int slot = state->foundCount - 1; slot > 0; --slot) {
    state->slots[static_cast<size_t>(slot)] = state->slots[static_cast<size_t>(slot - 1)];
  }
  state->slots[0].call = shown;
}

std::u16string AskForContestFile(HWND owner) {
  FileDialogRequest request;
  request.owner = owner;
  request.filters = {{u"ZelbCE Contest File", u"*.ZBC"}};
  request.defaultExtension = u"zbc";
  request.flags = kPathMustExist;
  return GetOpenFileName(&request) ? request.fileName : std::u16string();
}

}  // namespace zelb
