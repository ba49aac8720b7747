#include "contest/contest_actions.h"

#include "contest/contest_mask.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "text/convert.h"

namespace zelb {
namespace {

inline constexpr int kMaskTextCapacity = 1024 + 1;

// Counts one nested action list for rule (2).
struct DepthScope {
  explicit DepthScope(ContestRunState* state) : run(state), entered(state->depth < kContestMaxDepth) {
    if (entered) ++run->depth;
  }
  ~DepthScope() {
    if (entered) --run->depth;
  }
  DepthScope(const DepthScope&) = delete;
  DepthScope& operator=(const DepthScope&) = delete;
  ContestRunState* run;
  bool entered;
};

// Only a push button has a default frame to lose; other controls keep their style.
void DropDefaultFrame(HWND dialog) {
  HWND focus = GetFocus();
  if (focus == nullptr || GetParent(focus) != dialog) return;
  const LRESULT code = SendMessage(focus, WM_GETDLGCODE);
  if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) == 0) return;
  SendMessage(focus, BM_SETSTYLE, BS_PUSHBUTTON, 1);
}

void RunAction(HWND dialog, const ContestDefinition& definition, const ContestAction& action) {
  switch (action.kind) {
    case CONTEST_TEXT:
      SetDlgItemText(dialog, action.control, WidenText(action.text));
      break;
    case CONTEST_TITLE:
      SetWindowText(dialog, action.hasText ? WidenText(action.text) : std::u16string());
      break;
    case CONTEST_SEARCH: {
      const SearchSlot* slot = definition.searchSlots[static_cast<size_t>(action.slot)];
      SetDlgItemText(dialog, action.control, slot != nullptr ? slot->call : std::u16string());
      break;
    }
    case CONTEST_EXEC:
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
      const std::u16string_view current(text, static_cast<size_t>(length > 0 ? length : 0));
      SetDlgItemText(dialog, action.control, ApplyContestMask(WidenText(action.text), current));
      break;
    }
  }
}

// The caller has counted the level.
void RunList(HWND dialog, const ContestDefinition& definition, const ContestActionList& list) {
  for (const ContestAction& action : list) RunAction(dialog, definition, action);
}

}  // namespace

void RunContestActions(HWND dialog, ContestDefinition* definition, const ContestActionList& list) {
  const DepthScope depth(&definition->run);
  if (depth.entered) RunList(dialog, *definition, list);
}

void RefreshContestDialog(HWND dialog, ContestDefinition* definition) {
  const DepthScope depth(&definition->run);
  if (!depth.entered) return;
  for (const ContestDefinition::ControlActions& actions : definition->controls) {
    if (actions.refresh) RunAction(dialog, *definition, *actions.refresh);
  }
}

void ResetContestDialog(HWND dialog, ContestDefinition* definition) {
  RefreshContestDialog(dialog, definition);
  RunContestActions(dialog, definition, definition->init);
  if (definition->title) {
    const DepthScope depth(&definition->run);
    if (depth.entered) RunAction(dialog, *definition, *definition->title);
  }
}

int RunContestCommand(HWND dialog, ContestDefinition* definition, int id) {
  const ContestCommandGuard guard(definition, id);
  if (!guard.entered) return 1;
  RunList(dialog, *definition, definition->controls[static_cast<size_t>(guard.row)].commands);
  return 0;
}

bool ContestActionsRunning(const ContestDefinition& definition) { return definition.run.depth > 0; }

ContestCommandGuard::ContestCommandGuard(ContestDefinition* runs, int id)
    : definition(runs), row(FindContestControl(id)) {
  if (row < 0) return;
  ContestRunState& run = runs->run;
  bool& busy = run.busy[static_cast<size_t>(row)];
  if (busy || run.depth >= kContestMaxDepth) return;
  busy = true;
  ++run.depth;
  entered = true;
}

ContestCommandGuard::~ContestCommandGuard() {
  if (!entered) return;
  definition->run.busy[static_cast<size_t>(row)] = false;
  --definition->run.depth;
}

}  // namespace zelb
