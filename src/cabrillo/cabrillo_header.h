// The Cabrillo header of a contest: a section of the contest file (*.ZBC) after the blank line
// that ends the contest definition, so the contest dialog never reads it:
//
//   <the contest definition>
//   <a blank line>
//   [CABRILLO]
//   # a comment
//   CALLSIGN: JA1ZLO
//   CONTEST: JA1-ALL
//   CATEGORY-OPERATOR: SINGLE-OP
//   ...
//
// Rules:
//   (1) The section begins at the first line "[CABRILLO]" (either case, spaces around allowed)
//       after the first blank line, and ends at the next line that begins with "[" or at the end.
//   (2) In it, blank lines and lines whose first non-space byte is '#' are skipped; every other
//       line is "TAG: value", the tag of capitals, digits and '-', the value printable ASCII
//       (Cabrillo is ASCII), trimmed. Lines keep their order.
//   (3) START-OF-LOG, END-OF-LOG and QSO are the exporter's own lines and fail the section.
//   (4) CALLSIGN must be given once: it is the call sent in every QSO line.
//   (5) A line longer than the contest file allows (1024 bytes) fails the section.
// The parser is pure: bytes in, the header or the failing line and its reason out.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelb {

struct CabrilloTag {
  std::string tag;
  std::string value;
};

struct CabrilloHeader {
  std::vector<CabrilloTag> tags;  // in the file's order, CALLSIGN included
  std::string callsign;
};

enum class CabrilloHeaderFault {
  NoSection,        // no [CABRILLO] line after the definition
  NotATag,          // not "TAG: value"
  NotAscii,         // a byte outside printable ASCII
  ExportersLine,    // START-OF-LOG, END-OF-LOG or QSO
  NoCallsign,       // no CALLSIGN line, or an empty one
  SecondCallsign,   // CALLSIGN given twice
  LineTooLong,
};

struct CabrilloHeaderError {
  CabrilloHeaderFault fault = CabrilloHeaderFault::NoSection;
  int line = 0;  // 1-based line of the file; 0 when no line is to blame
};

std::optional<CabrilloHeader> ParseCabrilloHeader(std::string_view file, CabrilloHeaderError* error);

// The reason in words, for a message.
std::u16string CabrilloHeaderFaultText(CabrilloHeaderFault fault);

}  // namespace zelb
