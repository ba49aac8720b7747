// TEMPORARY stub
#pragma once
#include "platform/ui/window.h"
namespace zelb { void ShowValuePopup(HWND field); }
