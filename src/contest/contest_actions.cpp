/*
 * Runs a contest definition's parsed actions against the dialog and enforces the three re-entry
 * rules through the ContestRunState kept in the definition. EventScope brackets every entry from
 * outside: the outermost entry resets the action budget, and the outermost exit reports a runaway
 * once. DepthScope adds one nesting level on top of an EventScope, and ContestCommandGuard also
 * adds the row's busy flag. Each public entry takes its scope first and then calls RunList or
 * RunAction. Every action draws from the budget in TakeFromBudget, so once an event stops, every
 * list still on the stack halts.
 */
#include "contest/contest_actions.h"

#include "contest/contest_mask.h"
#include "diag/messages.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "text/convert.h"

namespace zelb {
namespace {

// Room for the 1024 characters a MASK reads, plus the terminating null.
inline constexpr int kMaskTextCapacity = 1024 + 1;

// One entry from outside opens an event for rule (3): the budget starts afresh, and the event's
// end tells once that it was cut short.
void BeginEvent(ContestDefinition* definition) {
  ContestRunState& run = definition->run;
  // Only the outermost entry, where events goes from 0 to 1, resets the budget. A nested entry,
  // such as an EXEC whose WM_COMMAND comes back into RunContestCommand, counts against the outer
  // event's budget.
  if (run.events++ == 0) {
    run.actions = 0;
    run.stopped = false;
  }
}

void EndEvent(ContestDefinition* definition) {
  ContestRunState& run = definition->run;
  // The message is raised only when the outermost event closes, so one message names the file
  // however many nested lists saw stopped. Clearing stopped lets the next event run.
  if (--run.events == 0 && run.stopped) {
    run.stopped = false;
    ReportMessage(MSG_CONTEST_RUNAWAY, SEVERITY_ERROR, definition->fileName, kContestActionBudget);
  }
}

struct EventScope {
  explicit EventScope(ContestDefinition* runs) : definition(runs) { BeginEvent(definition); }
  ~EventScope() { EndEvent(definition); }
  EventScope(const EventScope&) = delete;
  EventScope& operator=(const EventScope&) = delete;
  ContestDefinition* definition;
};

// Counts one nested action list for rule (2).
struct DepthScope {
  // The event member is declared first, so BeginEvent has already run, and possibly cleared
  // stopped, before entered reads it.
  explicit DepthScope(ContestDefinition* runs)
      : event(runs), run(&runs->run), entered(run->depth < kContestMaxDepth && !run->stopped) {
    if (entered) ++run->depth;
  }
  ~DepthScope() {
    if (entered) --run->depth;
  }
  DepthScope(const DepthScope&) = delete;
  DepthScope& operator=(const DepthScope&) = delete;
  EventScope event;
  ContestRunState* run;
  bool entered;
};

// Rule (3): false once the event has used its budget, and for every action after.
bool TakeFromBudget(ContestRunState* run) {
  if (run->stopped) return false;
  // With a budget of 10000, the 10001st action sets stopped and is refused. Later actions return
  // at the first check without counting further.
  if (++run->actions > kContestActionBudget) {
    run->stopped = true;
    return false;
  }
  return true;
}

// Only a push button has a default frame to lose; other controls keep their style.
void DropDefaultFrame(HWND dialog) {
  HWND focus = GetFocus();
  if (focus == nullptr || GetParent(focus) != dialog) return;
  // WM_GETDLGCODE tells push buttons apart from other controls, so only a button that reports a
  // default or non-default push style is restyled.
  const LRESULT code = SendMessage(focus, WM_GETDLGCODE);
  if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) == 0) return;
  SendMessage(focus, BM_SETSTYLE, BS_PUSHBUTTON, 1);
}

void RunAction(HWND dialog, ContestDefinition& definition, const ContestAction& action) {
  // The budget is drawn before the kind is looked at, so an action with no effect still counts.
  if (!TakeFromBudget(&definition.run)) return;
  switch (action.kind) {
    case CONTEST_TEXT:
      SetDlgItemText(dialog, action.control, WidenText(action.text));
      break;
    case CONTEST_TITLE:
      SetWindowText(dialog, action.hasText ? WidenText(action.text) : std::u16string());
      break;
    case CONTEST_SEARCH: {
      // The parser's TakeSlot only yields 0 to 5, which stays inside searchSlots' six entries.
      const SearchSlot* slot = definition.searchSlots[static_cast<size_t>(action.slot)];
      SetDlgItemText(dialog, action.control, slot != nullptr ? slot->call : std::u16string());
      break;
    }
    case CONTEST_EXEC:
      // The send is synchronous, so the dialog procedure may call RunContestCommand again inside
      // this one. Rules (1) to (3) catch that there.
      SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<uint16_t>(action.control), BN_CLICKED),
                  reinterpret_cast<LPARAM>(GetDlgItem(dialog, action.control)));
      break;
    case CONTEST_FOCUS:
      DropDefaultFrame(dialog);
      if (HWND control = GetDlgItem(dialog, action.control)) SetFocus(control);
      break;
    case CONTEST_MASK: {
      char16_t text[kMaskTextCapacity] = {};
      const int length = GetDlgItemTextLimited(dialog, action.control, text, kMaskTextCapacity);
      // A negative length from the read is treated as an empty text.
      const std::u16string_view current(text, static_cast<size_t>(length > 0 ? length : 0));
      SetDlgItemText(dialog, action.control, ApplyContestMask(WidenText(action.text), current));
      break;
    }
  }
}

// The caller has counted the level.
void RunList(HWND dialog, ContestDefinition& definition, const ContestActionList& list) {
  for (const ContestAction& action : list) {
    // Checked before each action, so a budget stop deep in a nested list also ends every outer
    // list.
    if (definition.run.stopped) return;
    RunAction(dialog, definition, action);
  }
}

}  // namespace

void RunContestActions(HWND dialog, ContestDefinition* definition, const ContestActionList& list) {
  const DepthScope depth(definition);
  if (depth.entered) RunList(dialog, *definition, list);
}

void RefreshContestDialog(HWND dialog, ContestDefinition* definition) {
  const DepthScope depth(definition);
  if (!depth.entered) return;
  // Each refresh runs as a single action, in table order, at one shared depth level.
  for (const ContestDefinition::ControlActions& actions : definition->controls) {
    if (actions.refresh) RunAction(dialog, *definition, *actions.refresh);
  }
}

void ResetContestDialog(HWND dialog, ContestDefinition* definition) {
  // One EventScope around all three steps makes the reset one event: refresh, INIT and TITLE share
  // a single budget of 10000 actions.
  const EventScope event(definition);
  RefreshContestDialog(dialog, definition);
  RunContestActions(dialog, definition, definition->init);
  if (definition->title) {
    const DepthScope depth(definition);
    if (depth.entered) RunAction(dialog, *definition, *definition->title);
  }
}

int RunContestCommand(HWND dialog, ContestDefinition* definition, int id) {
  const ContestCommandGuard guard(definition, id);
  if (!guard.entered) return 1;
  // entered is only true after row was found to be 0 or more, so the index is inside the table.
  RunList(dialog, *definition, definition->controls[static_cast<size_t>(guard.row)].commands);
  return 0;
}

bool ContestActionsRunning(const ContestDefinition& definition) { return definition.run.depth > 0; }

ContestCommandGuard::ContestCommandGuard(ContestDefinition* runs, int id)
    : definition(runs), row(FindContestControl(id)) {
  // BeginEvent runs even for an id not in the table, so the destructor's EndEvent always balances
  // it.
  BeginEvent(runs);
  if (row < 0) return;
  ContestRunState& run = runs->run;
  bool& busy = run.busy[static_cast<size_t>(row)];
  // A command for a row whose commands are already running does nothing, which is rule (1).
  if (busy || run.depth >= kContestMaxDepth || run.stopped) return;
  busy = true;
  ++run.depth;
  entered = true;
}

ContestCommandGuard::~ContestCommandGuard() {
  if (entered) {
    definition->run.busy[static_cast<size_t>(row)] = false;
    --definition->run.depth;
  }
  EndEvent(definition);
}

}  // namespace zelb
