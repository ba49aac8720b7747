// ADIF 3.1 in its ADI form, as this program writes and reads it.
//
// A file is an optional header, then records. A header is any text that does not begin with
// '<', a few fields, and <EOH>. A field is <NAME:LENGTH>DATA or <NAME:LENGTH:TYPE>DATA: NAME in
// any case, LENGTH decimal BYTES of DATA (so UTF-8 and Shift-JIS data are counted in bytes, as
// WSJT-X and the desktop loggers count them), text between fields ignored. A record ends at
// <EOR> (any case); a field without a colon (<EOR>, <EOH>, <APP_LoTW_EOF>) carries no data.
//
// The fields of a log record and their ADIF fields (written and read):
//
//   RECORD     BYTES  ADIF FIELD                 NOTES
//   CALL+PCALL 7+3    CALL                       "JA1ABC/1"; read back split at the last '/'
//   DATE+TIME  6+5    QSO_DATE, TIME_ON          UTC (a J time is shifted nine hours)
//   FREQ       7      FREQ, BAND,                FREQ only when the text lies inside its band;
//                     APP_ZELBCE_FREQ            the text itself when it names no band
//   MODE       3      MODE, SUBMODE              "FT4" is MFSK/FT4, "RTY" RTTY (qso_fields.h)
//   HIS        3      RST_SENT                   the report given
//   MY         3      RST_RCVD                   the report received
//   NAME       12     NAME                       UTF-8, said so in the header
//   QTH        28     QTH                        UTF-8
//   QSL        3      QSL_SENT, QSL_RCVD,        1st byte the route (J bureau, D direct, E
//                     QSL_SENT_VIA, QSL_VIA,     electronic, M manager, N none), 2nd sent,
//                     APP_ZELBCE_QSL             3rd received; the bytes as they stand too
//   CODE       6      APP_ZELBCE_CODE            JCC/JCG city or county code
//   GL         6      APP_ZELBCE_GL, GRIDSQUARE  GRIDSQUARE only for a valid 4- or 6-character locator
//   REMARKS1   54     COMMENT                    UTF-8
//   REMARKS2   54     NOTES                      UTF-8
//
// Invariants:
// (1) Every LENGTH written is the byte count of the DATA that follows it.
// (2) A record leaves the writer only with CALL, QSO_DATE and TIME_ON; a deleted record ('D')
//     never does.
// (3) The reader never reads outside the bytes it is given and refuses, with the byte offset
//     and the reason, a record it cannot read whole; it gives up on nothing else.
#pragma once
#include <string_view>

namespace zelb {

inline constexpr std::string_view kAdifVersion = "3.1.4";
inline constexpr std::string_view kAdifProgramId = "ZelbCE";
inline constexpr std::string_view kAdifProgramVersion = "1.00";

// The application-defined fields (APP_<PROGRAMID>_<NAME>) that carry what ADIF has no field for.
inline constexpr std::string_view kAppCode = "APP_ZELBCE_CODE";
inline constexpr std::string_view kAppGl = "APP_ZELBCE_GL";
inline constexpr std::string_view kAppQsl = "APP_ZELBCE_QSL";
inline constexpr std::string_view kAppFreq = "APP_ZELBCE_FREQ";

}  // namespace zelb
