// Control ids of the contest dialogs (140 and 1225 share them): plain numbers, so that the
// contest definition's control table (src/contest) and the dialog templates name the same
// controls without the one linking the other.
#pragma once

namespace zelb {

// Edits.
inline constexpr int IDC_CONTEST_ECAL = 1104;  // call sign of the other station
inline constexpr int IDC_CONTEST_EARA = 1105;  // portable area
inline constexpr int IDC_CONTEST_ERSR = 1118;  // report received
inline constexpr int IDC_CONTEST_ERSS = 1119;  // report sent
inline constexpr int IDC_CONTEST_ECD1 = 1120;  // received exchange, first part (also the JCC/JCG code)
inline constexpr int IDC_CONTEST_ECD2 = 1121;  // received exchange, second part
inline constexpr int IDC_CONTEST_ECDS = 1103;  // sent exchange

// Button groups: the first id of each; the others follow one by one.
inline constexpr int IDC_CONTEST_BRS0 = 1127;  // BRS0 to BRS9: 1127 to 1136
inline constexpr int IDC_CONTEST_BCL0 = 1107;  // BCL0 to BCL5: 1107 to 1112
inline constexpr int IDC_CONTEST_BOT0 = 1122;  // BOT0 to BOT4: 1122 to 1126
inline constexpr int IDC_CONTEST_BPT1 = 1137;  // BPT1 to BPT3: 1137 to 1139
inline constexpr int IDC_CONTEST_BFN1 = 1141;  // BFN1 to BFN3: 1141 to 1143

// Hidden buttons, reached only through EXEC actions.
inline constexpr int IDC_CONTEST_FREG = 1115;  // register
inline constexpr int IDC_CONTEST_FSER = 1116;  // search
inline constexpr int IDC_CONTEST_FCLR = 1117;  // clear

// Controls the definition file does not name.
inline constexpr int IDC_CONTEST_BUTTON = 1106;
inline constexpr int IDC_CONTEST_FREQ = 1144;  // drop-down combo box
inline constexpr int IDC_CONTEST_MODE = 1145;  // drop-down combo box

}  // namespace zelb
