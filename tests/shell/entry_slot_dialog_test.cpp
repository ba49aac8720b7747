// "入力ダイアログ設定" over an entry dialog: what it shows of a slot's LogFlag, what "設定"
// writes for each button, that cancelling writes nothing, and that it never runs twice at once.
#include "shell/entry_slot_dialog.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "frontend/headless/headless.h"
#include "platform/message_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "resources/resources.h"
#include "shell/settings.h"

namespace zelb {
namespace {

// Returns 1 for WM_INITDIALOG and 0 for everything else, so the entry dialog built with it only
// serves as an owner window with default handling.
intptr_t PlainDialogProc(HWND, uint32_t message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? 1 : 0; }

// The four layout radio buttons. The tests expect exactly one of them to be checked.
constexpr std::array<int, 4> kRadios = {IDC_SLOT_SMALL, IDC_SLOT_MEDIUM, IDC_SLOT_POCKETPOSTPET, IDC_SLOT_PSPC};

// Counts live top-level windows whose title is that of the slot settings dialog. The IsWindow
// check skips handles that are already destroyed.
int OpenSlotDialogs() {
  int count = 0;
  for (HWND window : GetTopLevelWindows()) {
    if (IsWindow(window) && GetWindowText(window) == u"入力ダイアログ設定") ++count;
  }
  return count;
}

class EntrySlotDialogTest : public testing::Test {
 protected:
  // A 24x80 headless display, then the control classes and templates are registered before the
  // small entry dialog is created. It is shown and brought to the foreground so it can own the
  // settings dialog.
  void SetUp() override {
    AttachHeadless(24, 80);
    RegisterControlClasses();
    RegisterProgramDialogs();
    entry_ = CreateDialogFrom(DIALOG_ENTRY_SMALL, nullptr, PlainDialogProc);
    ASSERT_NE(entry_, nullptr);
    ShowWindow(entry_, true);
    SetForegroundWindow(entry_);
  }

  // Runs the dialog for `slot` whose LogFlag is `logFlag`; `whileUp` runs on the dialog while it
  // is up and closes it. Returns the dialog's result.
  int Edit(int slot, uint32_t logFlag, const std::function<void(HWND dialog)>& whileUp) {
    // The flag must be written before the call, because the dialog reads it when it opens.
    GetSettings().EntrySlots[static_cast<size_t>(slot)].LogFlag = logFlag;
    // The step is queued first because EditEntrySlotSettings runs the dialog modally and returns
    // only after whileUp has closed it.
    AddIdleStep([this, whileUp] {
      HWND dialog = GetActiveWindow();
      EXPECT_EQ(GetWindowText(dialog), u"入力ダイアログ設定");
      EXPECT_EQ(GetOwner(dialog), entry_);
      whileUp(dialog);
    });
    const int result = EditEntrySlotSettings(entry_, slot);
    // No step left pending proves whileUp actually ran while the dialog was up.
    EXPECT_EQ(PendingIdleSteps(), 0u);
    return result;
  }

  HWND entry_ = nullptr;
};

TEST_F(EntrySlotDialogTest, OpensOnTheSlotsLayoutAndFlags) {
  struct Case {
    uint32_t logFlag;
    int radio;
    bool keepPosition;
    bool openAtStart;
  };
  // Each case gives the radio expected to be checked and the two check boxes. A LogFlag with no
  // layout shows the small radio.
  const Case cases[] = {
      {LAYOUT_SMALL, IDC_SLOT_SMALL, false, false},
      {LAYOUT_MEDIUM | LF_KEEP_POSITION, IDC_SLOT_MEDIUM, true, false},
      {LAYOUT_POCKETPOSTPET | LF_OPEN_AT_START, IDC_SLOT_POCKETPOSTPET, false, true},
      {LAYOUT_PSPC | LF_KEEP_POSITION | LF_OPEN_AT_START, IDC_SLOT_PSPC, true, true},
      {0x50000000, IDC_SLOT_SMALL, false, false},  // a value of no layout makes the small dialog
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logFlag);
    const int result = Edit(2, c.logFlag, [&c](HWND dialog) {
      for (const int radio : kRadios) EXPECT_EQ(IsDlgButtonChecked(dialog, radio), radio == c.radio) << radio;
      EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_SLOT_KEEP_POSITION), c.keepPosition);
      EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_SLOT_OPEN_AT_START), c.openAtStart);
      // Focus starts on the checked layout radio.
      EXPECT_EQ(GetFocus(), GetDlgItem(dialog, c.radio));
      PressKey("Esc");
    });
    // Esc returns -1 and leaves the slot's LogFlag exactly as written.
    EXPECT_EQ(result, -1);
    EXPECT_EQ(GetSettings().EntrySlots[2].LogFlag, c.logFlag);
  }
}

TEST_F(EntrySlotDialogTest, SetWritesTheButtonsIntoTheSlotsLogFlag) {
  struct Case {
    int slot;
    uint32_t before;
    std::vector<int> clicks;  // -id: unchecked instead
    uint32_t after;
  };
  // Clicks change only the layout bits or the flag each button stands for. Other bits survive, and
  // with every radio unchecked the old value is kept.
  const Case cases[] = {
      {0, LAYOUT_SMALL, {IDC_SLOT_MEDIUM}, LAYOUT_MEDIUM},
      {1, LAYOUT_MEDIUM, {IDC_SLOT_POCKETPOSTPET}, LAYOUT_POCKETPOSTPET},
      {2, LAYOUT_SMALL, {IDC_SLOT_PSPC}, LAYOUT_PSPC},
      {3, LAYOUT_PSPC | LF_KEEP_POSITION | LF_OPEN_AT_START, {IDC_SLOT_SMALL}, LAYOUT_SMALL | LF_KEEP_POSITION | LF_OPEN_AT_START},
      {0, LAYOUT_SMALL, {IDC_SLOT_KEEP_POSITION}, LF_KEEP_POSITION},
      {0, LAYOUT_SMALL, {IDC_SLOT_OPEN_AT_START}, LF_OPEN_AT_START},
      {1, LAYOUT_PSPC | LF_KEEP_POSITION | LF_OPEN_AT_START, {IDC_SLOT_KEEP_POSITION, IDC_SLOT_OPEN_AT_START}, LAYOUT_PSPC},
      {2, 0x50000000, {}, LAYOUT_SMALL},             // the small button shown is what is kept
      {3, 0x0000F0F0, {IDC_SLOT_MEDIUM}, 0x1000F0F0},  // bits the dialog does not show stay
      {0, 0x50000000 | LF_OPEN_AT_START, {-IDC_SLOT_SMALL}, 0x50000000 | LF_OPEN_AT_START},  // no layout chosen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "slot " << c.slot << " from " << std::hex << c.before);
    // A snapshot of every slot, so the loop below can prove that only c.slot changed.
    const std::array<EntrySlot, kEntrySlotCount> others = GetSettings().EntrySlots;
    const int result = Edit(c.slot, c.before, [&c](HWND dialog) {
      for (const int id : c.clicks) {
        if (id < 0) CheckDlgButton(dialog, -id, false);
        else SendDlgItemMessage(dialog, id, BM_CLICK);
      }
      PressKey("Enter");  // "設定" is the default button
    });
    // Enter on the default button returns 0.
    EXPECT_EQ(result, 0);
    for (int slot = 0; slot < kEntrySlotCount; ++slot) {
      EXPECT_EQ(GetSettings().EntrySlots[static_cast<size_t>(slot)].LogFlag,
                slot == c.slot ? c.after : others[static_cast<size_t>(slot)].LogFlag)
          << "slot " << slot;
    }
  }
}

TEST_F(EntrySlotDialogTest, CancelWritesNothing) {
  // Both cancel paths are checked: the 取り消し button and the Esc key.
  for (const bool button : {false, true}) {
    SCOPED_TRACE(button ? "取り消し" : "Esc");
    const uint32_t before = LAYOUT_MEDIUM | LF_OPEN_AT_START;
    const int result = Edit(1, before, [button](HWND dialog) {
      SendDlgItemMessage(dialog, IDC_SLOT_PSPC, BM_CLICK);
      SendDlgItemMessage(dialog, IDC_SLOT_KEEP_POSITION, BM_CLICK);
      if (button) SendDlgItemMessage(dialog, IDC_CANCEL, BM_CLICK);
      else PressKey("Esc");
    });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(GetSettings().EntrySlots[1].LogFlag, before);
  }
}

TEST_F(EntrySlotDialogTest, ASecondRequestWhileItIsUpDoesNothing) {
  // -2 is neither 0 nor -1, so a nested call that never returned would show up.
  int second = -2;
  const int result = Edit(0, LAYOUT_SMALL, [this, &second](HWND dialog) {
    // The nested request returns 0 at once, opens no second window and leaves the first one
    // active. Slot 1 is expected to stay at 0.
    second = EditEntrySlotSettings(entry_, 1);
    EXPECT_EQ(OpenSlotDialogs(), 1);
    EXPECT_EQ(GetActiveWindow(), dialog);
    SendDlgItemMessage(dialog, IDC_SLOT_PSPC, BM_CLICK);
    PressKey("Enter");
  });
  EXPECT_EQ(second, 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(GetSettings().EntrySlots[0].LogFlag, LAYOUT_PSPC);
  EXPECT_EQ(GetSettings().EntrySlots[1].LogFlag, 0u);
  // Closed, it opens again.
  EXPECT_EQ(Edit(1, LAYOUT_SMALL, [](HWND) { PressKey("Esc"); }), -1);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

}  // namespace
}  // namespace zelb
