// The settings dialog's pages, for the dialog itself: each page is a child dialog that shows the
// settings when it is made and writes its own part when it gets WM_COMMAND IDC_OK.
#pragma once
#include <cstdint>

#include "platform/ui/window.h"

namespace zelb {

enum SettingsPage : int {
  PAGE_DEFAULT, PAGE_MENU, PAGE_INDEX, PAGE_OPTION1, PAGE_OPTION2, PAGE_OPTION3, PAGE_LOG_CLEAR, PAGE_FILES,
  kSettingsPageCount
};

// The Default page empties its fields and fills them again from the lists.
inline constexpr int IDC_REFILL_DEFAULTS = 1000;

// The procedures; the page's number comes as WM_INITDIALOG's parameter.
intptr_t CheckBoxPageProc(HWND page, uint32_t message, WPARAM wParam, LPARAM lParam);
intptr_t MenuPageProc(HWND page, uint32_t message, WPARAM wParam, LPARAM lParam);
intptr_t DefaultPageProc(HWND page, uint32_t message, WPARAM wParam, LPARAM lParam);
intptr_t FilesPageProc(HWND page, uint32_t message, WPARAM wParam, LPARAM lParam);

// The default-values file the Files page names: loaded when it is not the one in use, so that the
// Default page edits that file's values. True when the lists were replaced.
bool TakeDefaultsFileOfPage(HWND filesPage);

}  // namespace zelb
