// Control ids of the entry dialogs: plain numbers, so that the field table (src/entry) and the
// dialog templates (dialogs.cpp) name the same controls without the one linking the other.
#pragma once

namespace zelb {

// The fifteen fields, in focus order.
inline constexpr int IDC_ENTRY_CALL = 1031;
inline constexpr int IDC_ENTRY_PCALL = 1032;
inline constexpr int IDC_ENTRY_DATE = 1033;
inline constexpr int IDC_ENTRY_TIME = 1034;
inline constexpr int IDC_ENTRY_HIS = 1035;
inline constexpr int IDC_ENTRY_MY = 1036;
inline constexpr int IDC_ENTRY_FREQ = 1037;
inline constexpr int IDC_ENTRY_MODE = 1038;
inline constexpr int IDC_ENTRY_CODE = 1039;
inline constexpr int IDC_ENTRY_GL = 1040;
inline constexpr int IDC_ENTRY_QSL = 1041;
inline constexpr int IDC_ENTRY_NAME = 1042;
inline constexpr int IDC_ENTRY_QTH = 1043;
inline constexpr int IDC_ENTRY_REMARKS1 = 1046;
inline constexpr int IDC_ENTRY_REMARKS2 = 1047;

// The buttons; each sends the entry-dialog command of its own number (Save sends 1, IDOK).
inline constexpr int IDC_ENTRY_SAVE = 1;
inline constexpr int IDC_ENTRY_STOCK = 1048;
inline constexpr int IDC_ENTRY_NEXT = 1049;
inline constexpr int IDC_ENTRY_BACK = 1050;
inline constexpr int IDC_ENTRY_QTH_BUTTON = 1091;
inline constexpr int IDC_ENTRY_CLEAR = 1102;

// The focus bar under field n (1 to 15) is IDC_ENTRY_FOCUS_BAR + n - 1: 1189 to 1203.
inline constexpr int IDC_ENTRY_FOCUS_BAR = 1189;

}  // namespace zelb
