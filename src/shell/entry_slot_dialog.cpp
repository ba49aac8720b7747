#include "shell/entry_slot_dialog.h"

#include "diag/messages.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "resources/resources.h"
#include "shell/settings.h"

namespace zelb {
namespace {

struct LayoutChoice {
  int button;
  uint32_t layout;
};
// In the order "設定" tests them.
constexpr LayoutChoice kLayoutChoices[] = {
    {IDC_SLOT_SMALL, LAYOUT_SMALL},
    {IDC_SLOT_MEDIUM, LAYOUT_MEDIUM},
    {IDC_SLOT_POCKETPOSTPET, LAYOUT_POCKETPOSTPET},
    {IDC_SLOT_PSPC, LAYOUT_PSPC},
};

struct FlagChoice {
  int button;
  uint32_t flag;
};
constexpr FlagChoice kFlagChoices[] = {
    {IDC_SLOT_KEEP_POSITION, LF_KEEP_POSITION},
    {IDC_SLOT_OPEN_AT_START, LF_OPEN_AT_START},
};

bool g_dialogOpen = false;

// Any layout value without a button of its own makes the small dialog, so that one is shown.
int LayoutButton(uint32_t logFlag) {
  for (const LayoutChoice& choice : kLayoutChoices) {
    if ((logFlag & LF_LAYOUT_MASK) == choice.layout) return choice.button;
  }
  return IDC_SLOT_SMALL;
}

// The LogFlag the dialog's buttons say; other bits stay, and so does the layout when no radio
// button is selected.
uint32_t ChosenLogFlag(HWND dialog, uint32_t logFlag) {
  for (const LayoutChoice& choice : kLayoutChoices) {
    if (IsDlgButtonChecked(dialog, choice.button)) {
      logFlag = (logFlag & ~LF_LAYOUT_MASK) | choice.layout;
      break;
    }
  }
  for (const FlagChoice& choice : kFlagChoices) {
    logFlag = IsDlgButtonChecked(dialog, choice.button) ? logFlag | choice.flag : logFlag & ~choice.flag;
  }
  return logFlag;
}

intptr_t EntrySlotProc(HWND dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowData(dialog, 0, lParam);
      const uint32_t logFlag = GetSettings().EntrySlots[static_cast<size_t>(lParam)].LogFlag;
      const int layout = LayoutButton(logFlag);
      CheckDlgButton(dialog, layout, true);
      for (const FlagChoice& choice : kFlagChoices) CheckDlgButton(dialog, choice.button, (logFlag & choice.flag) != 0);
      // The keys start on the layout in use, where the arrows choose another.
      SetFocus(GetDlgItem(dialog, layout));
      return 0;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_OK: {
          const auto slot = static_cast<size_t>(GetWindowData(dialog, 0));
          uint32_t& logFlag = GetSettings().EntrySlots[slot].LogFlag;
          logFlag = ChosenLogFlag(dialog, logFlag);
          EndDialog(dialog, IDC_OK);
          return 1;
        }
        case IDC_CANCEL:
          EndDialog(dialog, IDC_CANCEL);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}

}  // namespace

int EditEntrySlotSettings(HWND entryDialog, int settingsSlot) {
  if (g_dialogOpen) return 0;
  if (settingsSlot < 0 || settingsSlot >= kEntrySlotCount) return -1;
  g_dialogOpen = true;
  const intptr_t result = DialogBox(DIALOG_ENTRY_SLOT_SETTINGS, entryDialog, EntrySlotProc, settingsSlot);
  g_dialogOpen = false;
  if (result == -1) {
    ReportMessage(MSG_DIALOG_FAILED, SEVERITY_ERROR);
    return -1;
  }
  return result == IDC_OK ? 0 : -1;
}

}  // namespace zelb
