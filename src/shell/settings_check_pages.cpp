// The pages made of check boxes (Index, Option 1-3, LogClear) and the Menu page. Each box stands
// for bits of one flag word; a page writes only the bits of its own boxes.
#include <cstddef>

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "resources/resources.h"
#include "shell/main_window.h"
#include "shell/settings.h"
#include "shell/settings_pages.h"

namespace zelb {
namespace {

// Ties one check box on one page to some bits of one settings word through a member pointer, so
// one procedure serves every check-box page.
struct FlagBox {
  int page;
  int control;
  uint32_t Settings::*word;
  // Checked when any of these bits is set; writes all of them (LogClear's Date/Time is two).
  uint32_t bits;
};

// Each page's procedure scans this whole table and handles only its own entries. WinFlag is split
// across the Index and Option 1–2 pages, and each entry touches only its own bits, so applying one
// page never overwrites another page's choices.
constexpr FlagBox kFlagBoxes[] = {
    {PAGE_INDEX, IDC_OPT_SINGLE_INSTANCE, &Settings::WinFlag, WF_SINGLE_INSTANCE},
    {PAGE_INDEX, IDC_OPT_USE_INDEX, &Settings::WinFlag, WF_USE_INDEX},
    {PAGE_INDEX, IDC_OPT_INDEX_CACHE, &Settings::WinFlag, WF_INDEX_CACHE},
    {PAGE_OPTION1, IDC_OPT_DUP_CHECK, &Settings::WinFlag, WF_DUP_CHECK},
    {PAGE_OPTION1, IDC_OPT_LOG_SEARCH, &Settings::WinFlag, WF_LOG_SEARCH},
    {PAGE_OPTION1, IDC_OPT_SET_TIME, &Settings::WinFlag, WF_SET_TIME},
    {PAGE_OPTION1, IDC_OPT_BASE_LOG_UPDATE, &Settings::WinFlag, WF_BASE_LOG_UPDATE},
    {PAGE_OPTION1, IDC_OPT_NO_MOVE_LAST, &Settings::WinFlag, WF_NO_MOVE_LAST},
    {PAGE_OPTION1, IDC_OPT_DESCENDING, &Settings::WinFlag, WF_DESCENDING},
    {PAGE_OPTION1, IDC_OPT_DX_UTC, &Settings::WinFlag, WF_DX_UTC},
    {PAGE_OPTION2, IDC_OPT_AUTO_IME, &Settings::WinFlag, WF_AUTO_IME},
    {PAGE_OPTION2, IDC_OPT_CONFIRM_UPDATE, &Settings::WinFlag, WF_CONFIRM_UPDATE},
    {PAGE_OPTION2, IDC_OPT_COPY_LOG_INFO, &Settings::WinFlag, WF_COPY_LOG_INFO},
    {PAGE_OPTION2, IDC_OPT_ALWAYS_COPY, &Settings::TmpFlag, TF_ALWAYS_COPY},
    {PAGE_OPTION2, IDC_OPT_SHOW_WC, &Settings::WinFlag, WF_SHOW_WC},
    {PAGE_OPTION2, IDC_OPT_TO_HALFWIDTH, &Settings::WinFlag, WF_TO_HALFWIDTH},
    {PAGE_OPTION2, IDC_OPT_FIRST_JAALL, &Settings::WinFlag, WF_FIRST_JAALL},
    {PAGE_OPTION3, IDC_OPT_FIRST_CLEAR, &Settings::TmpFlag, TF_FIRST_CLEAR},
    {PAGE_LOG_CLEAR, IDC_CLEAR_FIRST + 0, &Settings::ClrFlag, CF_CALL},
    {PAGE_LOG_CLEAR, IDC_CLEAR_FIRST + 1, &Settings::ClrFlag, CF_AREA},
    {PAGE_LOG_CLEAR, IDC_CLEAR_FIRST + 2, &Settings::ClrFlag, CF_DATE | CF_TIME},
    {PAGE_LOG_CLEAR, IDC_CLEAR_FIRST + 3, &Settings::ClrFlag, CF_HIS},
    {PAGE_LOG_CLEAR, IDC_CLEAR_FIRST + 4, &Settings::ClrFlag, CF_MY},
    {PAGE_LOG_CLEAR, IDC_CLEAR_FIRST + 5, &Settings::ClrFlag, CF_FREQ},
    {PAGE_LOG_CLEAR, IDC_CLEAR_FIRST + 6, &Settings::ClrFlag, CF_MODE},
    {PAGE_LOG_CLEAR, IDC_CLEAR_FIRST + 7, &Settings::ClrFlag, CF_CODE},
    {PAGE_LOG_CLEAR, IDC_CLEAR_FIRST + 8, &Settings::ClrFlag, CF_GL},
    {PAGE_LOG_CLEAR, IDC_CLEAR_FIRST + 9, &Settings::ClrFlag, CF_QSL},
    {PAGE_LOG_CLEAR, IDC_CLEAR_FIRST + 10, &Settings::ClrFlag, CF_NAME},
    {PAGE_LOG_CLEAR, IDC_CLEAR_FIRST + 11, &Settings::ClrFlag, CF_QTH},
    {PAGE_LOG_CLEAR, IDC_CLEAR_FIRST + 12, &Settings::ClrFlag, CF_REMARKS1},
    {PAGE_LOG_CLEAR, IDC_CLEAR_FIRST + 13, &Settings::ClrFlag, CF_REMARKS2},
};

}  // namespace

// The page number comes as lParam at WM_INITDIALOG. It is kept in window data slot 0 because later
// WM_COMMAND messages do not carry it.
intptr_t CheckBoxPageProc(HWND page, uint32_t message, WPARAM wParam, LPARAM lParam) {
  Settings& s = GetSettings();
  switch (message) {
    case WM_INITDIALOG:
      SetWindowData(page, 0, lParam);
      for (const FlagBox& box : kFlagBoxes) {
        // A box covering two bits shows as checked when either bit is set. For example, ClrFlag
        // with only CF_DATE set checks the Date/Time box, and OK then sets both CF_DATE and
        // CF_TIME.
        if (box.page == lParam) CheckDlgButton(page, box.control, (s.*box.word & box.bits) != 0);
      }
      return 0;
    case WM_COMMAND:
      // Only the OK command writes the record. Other commands return 0 and are left unhandled.
      if (LOWORD(wParam) != IDC_OK) return 0;
      for (const FlagBox& box : kFlagBoxes) {
        // The page number stored at WM_INITDIALOG picks this page's entries.
        if (box.page != GetWindowData(page, 0)) continue;
        uint32_t& word = s.*box.word;
        // Sets or clears exactly box.bits. Bits with no box here, such as WF_PORTRAIT or
        // WF_MENU_HIDDEN, keep their values.
        word = IsDlgButtonChecked(page, box.control) ? word | box.bits : word & ~box.bits;
      }
      return 1;
    default:
      return 0;
  }
}

// Shows WF_MENU_HIDDEN as a pair of radio buttons and moves the main window when it changes.
intptr_t MenuPageProc(HWND page, uint32_t message, WPARAM wParam, LPARAM) {
  Settings& s = GetSettings();
  switch (message) {
    case WM_INITDIALOG:
      // Checks whichever of the two buttons matches the current flag.
      CheckDlgButton(page, (s.WinFlag & WF_MENU_HIDDEN) ? IDC_MENU_HIDDEN : IDC_MENU_SHOWN, true);
      return 0;
    case WM_COMMAND: {
      if (LOWORD(wParam) != IDC_OK) return 0;
      // Anything other than Shown counts as hidden.
      const bool hidden = !IsDlgButtonChecked(page, IDC_MENU_SHOWN);
      // An unchanged choice skips the flip and the relayout.
      if (hidden == ((s.WinFlag & WF_MENU_HIDDEN) != 0)) return 1;
      // XOR is safe here because the check above made sure the bit must change.
      s.WinFlag ^= WF_MENU_HIDDEN;
      // The command bar goes above the screen's top, or comes back, at once.
      PlaceMainWindow();
      return 1;
    }
    default:
      return 0;
  }
}

}  // namespace zelb
