// A contest contact of the log as a Cabrillo QSO line: the moment in UTC, the frequency (kHz
// below 30 MHz, else the band's designator), the mode in Cabrillo's five words, the call with
// its "/P" part, and the exchange the contest dialog wrote into REMARKS2.
#pragma once
#include <string>
#include <string_view>

#include "cabrillo/cabrillo_log.h"

namespace zelb {

enum class CabrilloRecordFault {
  None,
  NoExchange,  // no "sent => received" in REMARKS2: not a contest contact, left out
  NoBand,      // FREQ names no amateur band
  NoMode,      // MODE is empty
  BadMoment,   // DATE or TIME is no moment
  BadCall,     // CALL or /P empty or not letters, digits and '/'
};

// Fills `qso` from the 200 bytes of a record; `sentCall` is the CALLSIGN of the header.
CabrilloRecordFault CabrilloQsoOfRecord(std::string_view record, std::string_view sentCall, CabrilloQso* qso);

// The fault in words, for a message.
std::u16string CabrilloRecordFaultText(CabrilloRecordFault fault);

}  // namespace zelb
