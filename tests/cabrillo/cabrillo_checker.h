// A checker of the Cabrillo 3.0 line format, written from the format's description and apart
// from the exporter: the tests run every exported log through it.
#pragma once
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace zelb::testing_cabrillo {

// The problems found, one text each with its line number; empty for a sound log.
inline std::vector<std::string> CheckCabrilloLog(const std::string& text) {
  // Header tags the checker accepts; any other tag must start with X- to pass.
  static const std::set<std::string> kKnownTags = {
      "CALLSIGN", "CONTEST", "CATEGORY-ASSISTED", "CATEGORY-BAND", "CATEGORY-MODE",
      "CATEGORY-OPERATOR", "CATEGORY-POWER", "CATEGORY-STATION", "CATEGORY-TIME",
      "CATEGORY-TRANSMITTER", "CATEGORY-OVERLAY", "CERTIFICATE", "CLAIMED-SCORE", "CLUB",
      "CREATED-BY", "EMAIL", "GRID-LOCATOR", "LOCATION", "NAME", "ADDRESS", "ADDRESS-CITY",
      "ADDRESS-STATE-PROVINCE", "ADDRESS-POSTALCODE", "ADDRESS-COUNTRY", "OPERATORS", "OFFTIME",
      "SOAPBOX", "DEBUG"};
  // Matches a whole QSO line: a frequency of four or five digits or one of the listed band names,
  // a mode, a date whose digits are not range-checked, an HHMM time from 0000 to 2359, a call made
  // of slash-joined parts, then at least one more printable field.
  static const std::regex kQso(
      R"(QSO: +(\d{4,5}|50|70|144|222|432|902|1\.2G|2\.3G|3\.4G|5\.7G|10G|24G|47G|75G|122G|134G|241G|LIGHT))"
      R"( (CW|PH|FM|RY|DG) (\d{4})-(\d{2})-(\d{2}) ([01]\d|2[0-3])[0-5]\d)"
      R"( +([A-Z0-9]+(/[A-Z0-9]+)*)( +[!-~]+)+)");
  std::vector<std::string> problems;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  bool ended = false;
  bool hasCallsign = false;
  // Prefixes each problem with the current line's number, so the captured `number` must be
  // incremented before any check runs.
  auto problem = [&](const std::string& what) { problems.push_back("line " + std::to_string(number) + ": " + what); };
  while (std::getline(lines, line)) {
    ++number;
    // An empty line or one without its CR is reported, but its text is still checked as it stands.
    if (line.empty() || line.back() != '\r') {
      problem("does not end in CR LF");
    } else {
      line.pop_back();
    }
    // Every line after END-OF-LOG: is reported once here and still goes through the checks below.
    if (ended) {
      problem("after END-OF-LOG:");
    }
    // The first line is only compared with the start marker and is never read as a header.
    if (number == 1) {
      if (line != "START-OF-LOG: 3.0") problem("the first line is not START-OF-LOG: 3.0");
      continue;
    }
    if (line == "END-OF-LOG:") {
      ended = true;
      continue;
    }
    if (line.rfind("QSO:", 0) == 0) {
      if (!std::regex_match(line, kQso)) problem("not a QSO line: " + line);
      continue;
    }
    // Without ': ', colon is npos and the tag becomes the whole line, so the line is reported as
    // unknown.
    size_t colon = line.find(": ");
    std::string tag = line.substr(0, colon);
    if (colon == std::string::npos || (!kKnownTags.count(tag) && tag.rfind("X-", 0) != 0)) {
      problem("unknown header line: " + line);
    }
    hasCallsign = hasCallsign || tag == "CALLSIGN";
    // QSO lines never reach this loop; each bad byte adds its own problem, so three bad bytes give
    // three entries.
    for (char c : line) {
      if (c < 0x20 || c > 0x7E) problem("a byte outside printable ASCII");
    }
  }
  // These two summary problems carry no line number.
  if (!ended) problems.push_back("no END-OF-LOG: line at the end");
  if (!hasCallsign) problems.push_back("no CALLSIGN: line");
  return problems;
}

}  // namespace zelb::testing_cabrillo
