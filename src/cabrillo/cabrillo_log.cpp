/*
 * Builds Cabrillo text. FormatCabrilloQso lays out one QSO line in padded columns, and
 * FormatCabrilloLog puts the header tags and QSO lines between START-OF-LOG and END-OF-LOG with CR
 * LF endings. SplitContestExchange uses WordsOf to turn a REMARKS2 exchange into the word lists a
 * QSO line prints.
 */
#include "cabrillo/cabrillo_log.h"

#include <algorithm>

namespace zelb {
namespace {

constexpr size_t kFrequencyWidth = 5;
constexpr size_t kCallWidth = 13;
constexpr size_t kReportWidth = 3;
constexpr size_t kWordWidth = 6;

// Each word gets one leading space. Padding only widens, so a word longer than width is kept whole
// and pushes the later columns right.
void AppendPadded(std::string* line, std::string_view word, size_t width) {
  line->push_back(' ');
  line->append(word);
  if (word.size() < width) {
    line->append(width - word.size(), ' ');
  }
}

// The first word gets the report width and the rest the word width: call "JA7QEP" with
// {"599","1001"} appends " JA7QEP        599 1001  ".
void AppendExchange(std::string* line, std::string_view call, const std::vector<std::string>& words) {
  AppendPadded(line, call, kCallWidth);
  for (size_t i = 0; i < words.size(); ++i) {
    AppendPadded(line, words[i], i == 0 ? kReportWidth : kWordWidth);
  }
}

std::vector<std::string> WordsOf(std::string_view text) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < text.size()) {
    // Runs of spaces collapse, and only ' ' separates words.
    size_t start = text.find_first_not_of(' ', at);
    if (start == std::string_view::npos) {
      break;
    }
    // At the last word find gives npos, which min clamps to the text's size.
    size_t end = std::min(text.find(' ', start), text.size());
    words.emplace_back(text.substr(start, end - start));
    at = end;
  }
  return words;
}

}  // namespace

std::string FormatCabrilloQso(const CabrilloQso& qso) {
  std::string line = "QSO:";
  line.push_back(' ');
  // Right-aligns the frequency in 5 columns: "7041" gets one pad space, giving "QSO:  7041".
  if (qso.frequency.size() < kFrequencyWidth) {
    line.append(kFrequencyWidth - qso.frequency.size(), ' ');
  }
  line += qso.frequency;
  line += ' ' + qso.mode + ' ' + qso.date + ' ' + qso.time;
  AppendExchange(&line, qso.sentCall, qso.sent);
  AppendExchange(&line, qso.receivedCall, qso.received);
  // Strips the padding after the last word. The loop cannot empty the line, since it starts with
  // "QSO:".
  while (line.back() == ' ') {
    line.pop_back();
  }
  return line;
}

std::string FormatCabrilloLog(const CabrilloHeader& header, const std::vector<CabrilloQso>& qsos) {
  std::string text = "START-OF-LOG: 3.0\r\n";
  // A CREATED-BY tag in the header takes the place of the default line rather than adding a second
  // one.
  bool ownCreatedBy = std::any_of(header.tags.begin(), header.tags.end(),
                                  [](const CabrilloTag& tag) { return tag.tag == "CREATED-BY"; });
  if (!ownCreatedBy) {
    text += "CREATED-BY: ";
    text += kCabrilloCreatedBy;
    text += "\r\n";
  }
  for (const CabrilloTag& tag : header.tags) {
    text += tag.tag + ": " + tag.value + "\r\n";
  }
  for (const CabrilloQso& qso : qsos) {
    text += FormatCabrilloQso(qso) + "\r\n";
  }
  text += "END-OF-LOG:\r\n";
  return text;
}

bool SplitContestExchange(std::string_view remarks, std::vector<std::string>* sent,
                          std::vector<std::string>* received) {
  if (!std::all_of(remarks.begin(), remarks.end(), [](char c) { return c >= 0x20 && c <= 0x7E; })) {
    return false;
  }
  // Only the first "=>" splits the text, and no spaces are needed around it: "599 10H=>599 1001"
  // splits the same way.
  size_t arrow = remarks.find("=>");
  if (arrow == std::string_view::npos) {
    return false;
  }
  *sent = WordsOf(remarks.substr(0, arrow));
  *received = WordsOf(remarks.substr(arrow + 2));
  // Both sides need at least one word, so "=> 599" is refused.
  return !sent->empty() && !received->empty();
}

}  // namespace zelb
