// Running a contest definition's actions against the contest dialog's controls.
//
//   KIND    EFFECT
//   TEXT    the control's text (an edit's content, a button's caption) becomes the string
//   TITLE   the dialog's caption becomes the string, or empty without one
//   SEARCH  the control's text becomes the call sign of the bound slot (empty when none)
//   EXEC    the dialog gets WM_COMMAND (control, BN_CLICKED), as from a click
//   FOCUS   a push button holding the focus loses its default frame; the focus moves to the control
//   MASK    the control's text (at most 1024 characters) is rewritten through the pattern
//
// A user's file can make actions come back to themselves: EXEC of a control whose actions EXEC
// it again, or an edit whose actions set its own text (which notifies the dialog again). So:
//   (1) While a control's command actions run, a further command for it does nothing.
//   (2) At most kContestMaxDepth action lists run nested; a deeper one does nothing.
//   (3) One event (a click, a key, a reset: everything a call from outside sets off) runs at
//       most kContestActionBudget actions; past it the event stops, and one message names the
//       file. Rules (1) and (2) alone still let buttons that EXEC each other fan out past any
//       wait (eight controls that each click the other seven: 8^15 runs).
// All three hold however the command comes back, through the dialog procedure or straight here.
#pragma once
#include "contest/contest_definition.h"
#include "platform/ui/window.h"

namespace zelb {

inline constexpr int kContestMaxDepth = 16;
inline constexpr uint32_t kContestActionBudget = 10000;

// REQUIRES for every call below: `definition` stays alive and in place until the call returns.
// A dialog that would load or free its definition while ContestActionsRunning is true (a command
// that reaches it from inside a run, through a message box's loop) must wait until it is false.

// Runs `list` in order; `list` belongs to `definition` or outlives the run.
void RunContestActions(HWND dialog, ContestDefinition* definition, const ContestActionList& list);
// Each control's refresh action, in table order.
void RefreshContestDialog(HWND dialog, ContestDefinition* definition);
// Refresh, then the INIT list, then TITLE.
void ResetContestDialog(HWND dialog, ContestDefinition* definition);
// A command from control `id` (a click, EXEC, an edit's notification): its command actions.
// 0 when they ran; 1 when the control is not in the table, or rule (1), (2) or (3) held it back.
int RunContestCommand(HWND dialog, ContestDefinition* definition, int id);
bool ContestActionsRunning(const ContestDefinition& definition);

// Holds a control's command under rules (1) to (3) for the dialog's own handlers of FSER, FREG
// and FCLR, which do more than run actions: `entered` is false when the command must do nothing.
struct ContestCommandGuard {
  ContestCommandGuard(ContestDefinition* definition, int id);
  ~ContestCommandGuard();
  ContestCommandGuard(const ContestCommandGuard&) = delete;
  ContestCommandGuard& operator=(const ContestCommandGuard&) = delete;

  ContestDefinition* definition;
  int row;  // table row, -1 for a control not in the table
  bool entered = false;
};

}  // namespace zelb
