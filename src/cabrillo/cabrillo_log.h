// Cabrillo 3.0 text: the log's lines from its header and its QSOs. Pure: no files here.
//
//   START-OF-LOG: 3.0
//   CREATED-BY: ZelbCE for Linux          (unless the header gives its own)
//   <the header's tags, in order>
//   QSO:  7041 CW 2026-12-14 0123 JA1ZLO        599 10H    JA7QEP        599 1001
//   END-OF-LOG:
//
// Lines end in CR LF, as the contest robots expect from any program. The QSO line's columns
// follow the usual template (frequency right-aligned in 5, mode in 2, calls in 13, a report in
// 3, other exchange words in 6); a longer word widens its column, never cut.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "cabrillo/cabrillo_header.h"

namespace zelb {

struct CabrilloQso {
  std::string frequency;  // kHz below 30 MHz, else the band's designator (50, 144, 432, 1.2G ...)
  std::string mode;       // CW, PH, FM, RY or DG
  std::string date;       // yyyy-mm-dd, UTC
  std::string time;       // hhmm, UTC
  std::string sentCall;
  std::vector<std::string> sent;  // the exchange sent, report first
  std::string receivedCall;
  std::vector<std::string> received;
};

inline constexpr std::string_view kCabrilloCreatedBy = "ZelbCE for Linux";

// One QSO line without its line end.
std::string FormatCabrilloQso(const CabrilloQso& qso);
// The whole log.
std::string FormatCabrilloLog(const CabrilloHeader& header, const std::vector<CabrilloQso>& qsos);

// The words of a contest contact's exchange as the contest dialog writes it into REMARKS2:
// "599 10H => 599 1001" gives sent {"599", "10H"} and received {"599", "1001"}. False when the
// text holds no "=>", a side has no word, or a byte is not printable ASCII.
bool SplitContestExchange(std::string_view remarks, std::vector<std::string>* sent,
                          std::vector<std::string>* received);

}  // namespace zelb
