/*
 * Parses the [CABRILLO] section of a contest file in one pass. LineReader yields each line with
 * its 1-based number, and the parser moves through three states: before the blank line that ends
 * the definition, looking for the section line, and inside the section until a line beginning with
 * '['. Each section line is checked in order (ASCII, tag form, the exporter's tags, then the
 * CALLSIGN rules), and the first failure returns through Fail with that line's number. Length is
 * checked on every line, including those before the section.
 */
#include "cabrillo/cabrillo_header.h"

#include <algorithm>
#include <cctype>

namespace zelb {
namespace {

// This is measured on the raw line, which includes a trailing '\r' but not the '\n'.
constexpr size_t kLongestLine = 1024;

// Spaces and tabs are trimmed at both ends, but '\r' only at the end, so CR LF files parse like LF
// ones.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

bool IsTagByte(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'; }
bool IsPrintableAscii(char c) { return c >= 0x20 && c <= 0x7E; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // Converting to unsigned char before toupper keeps bytes above 0x7F defined.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// Walks the file line by line; the reader stops at a line that is too long.
class LineReader {
 public:
  explicit LineReader(std::string_view file) : rest_(file) {}
  // False at the end of the file.
  bool Next(std::string_view* line) {
    // An empty rest means no more lines, so a file ending in '\n' yields no extra empty line.
    if (rest_.empty()) {
      return false;
    }
    // Without a '\n', substr takes the rest and remove_prefix consumes all of it.
    size_t end = rest_.find('\n');
    *line = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    ++number_;
    return true;
  }
  int number() const { return number_; }

 private:
  std::string_view rest_;
  int number_ = 0;
};

std::optional<CabrilloHeader> Fail(CabrilloHeaderError* error, CabrilloHeaderFault fault, int line) {
  *error = {fault, line};
  return std::nullopt;
}

}  // namespace

std::optional<CabrilloHeader> ParseCabrilloHeader(std::string_view file, CabrilloHeaderError* error) {
  LineReader lines(file);
  std::string_view line;
  // This becomes true at the first line that is empty after trimming. Every line before it is
  // skipped, including any [CABRILLO] line.
  bool definitionEnded = false;
  bool inSection = false;
  CabrilloHeader header;
  int callsignLine = 0;
  while (lines.Next(&line)) {
    if (line.size() > kLongestLine) {
      return Fail(error, CabrilloHeaderFault::LineTooLong, lines.number());
    }
    std::string_view text = Trimmed(line);
    if (!definitionEnded) {
      definitionEnded = text.empty();
      continue;
    }
    if (!inSection) {
      // Until the section line matches, every other line is ignored.
      inSection = EqualsIgnoringCase(text, "[CABRILLO]");
      continue;
    }
    // This is tested before the blank and comment skip. The first '[' line ends the section, so a
    // later [CABRILLO] section is never read.
    if (!text.empty() && text.front() == '[') {
      break;
    }
    if (text.empty() || text.front() == '#') {
      continue;
    }
    if (!std::all_of(text.begin(), text.end(), IsPrintableAscii)) {
      return Fail(error, CabrilloHeaderFault::NotAscii, lines.number());
    }
    size_t colon = text.find(':');
    // A line without a colon gives an empty tag and so NotATag, which means substr(colon + 1) is
    // reached only when a colon exists. "CONTEST:JA1-ALL" gives the tag CONTEST and the value
    // JA1-ALL, while "contest: x" fails because lowercase letters are not tag bytes.
    std::string_view tag = colon == std::string_view::npos ? std::string_view() : text.substr(0, colon);
    if (tag.empty() || !std::all_of(tag.begin(), tag.end(), IsTagByte)) {
      return Fail(error, CabrilloHeaderFault::NotATag, lines.number());
    }
    if (tag == "START-OF-LOG" || tag == "END-OF-LOG" || tag == "QSO") {
      return Fail(error, CabrilloHeaderFault::ExportersLine, lines.number());
    }
    std::string_view value = Trimmed(text.substr(colon + 1));
    if (tag == "CALLSIGN") {
      // Zero means no CALLSIGN seen yet; lines are numbered from 1, so a real line never reads as
      // zero.
      if (callsignLine != 0) {
        return Fail(error, CabrilloHeaderFault::SecondCallsign, lines.number());
      }
      if (value.empty()) {
        return Fail(error, CabrilloHeaderFault::NoCallsign, lines.number());
      }
      callsignLine = lines.number();
      header.callsign = value;
    }
    // CALLSIGN stays in tags as well, so it is written back at its place in the header.
    header.tags.push_back({std::string(tag), std::string(value)});
  }
  if (!inSection) {
    return Fail(error, CabrilloHeaderFault::NoSection, 0);
  }
  if (callsignLine == 0) {
    return Fail(error, CabrilloHeaderFault::NoCallsign, 0);
  }
  return header;
}

std::u16string CabrilloHeaderFaultText(CabrilloHeaderFault fault) {
  switch (fault) {
    case CabrilloHeaderFault::NoSection:
      return u"no [CABRILLO] section after the blank line that ends the contest definition";
    case CabrilloHeaderFault::NotATag:
      return u"not a Cabrillo header line (TAG: value)";
    case CabrilloHeaderFault::NotAscii:
      return u"Cabrillo header lines must be ASCII";
    case CabrilloHeaderFault::ExportersLine:
      return u"START-OF-LOG, END-OF-LOG and QSO lines are written by the export";
    case CabrilloHeaderFault::NoCallsign:
      return u"no CALLSIGN: line with the call sent in the contest";
    case CabrilloHeaderFault::SecondCallsign:
      return u"CALLSIGN: given twice";
    case CabrilloHeaderFault::LineTooLong:
      return u"a line longer than 1024 bytes";
  }
  // Reached only for a value outside the listed enumerators.
  return u"";
}

}  // namespace zelb
