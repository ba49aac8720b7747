// TEMPORARY stub
#pragma once
#include "platform/ui/window.h"
namespace zelb { int EditEntrySlotSettings(HWND entryDialog, int settingsSlot); }
