// An entry dialog as the screen shows it: its title bar and its fields read by their captions.
#pragma once
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace zelb::test {

// The top of a dialog's frame with this title, as the screen draws it.
inline std::string TitleBar(const std::string& title) { return "┌ " + title + " ─"; }

// An entry dialog's fields as the screen shows them, by record field. Those of the caption rows
// (CALL to QSL) are read in the cells under their caption, in every layout; NAME, QTH and the
// remarks of the small layout beside their captions, up to the button on their line.
inline std::map<std::string, std::string> ShownFields(const std::string& screen) {
  const std::vector<std::string> lines = SplitLines(screen);
  std::map<std::string, std::string> fields;
  const struct {
    const char* caption;
    const char* field;
    int width;
  } underCaption[] = {{"Calls", "CALL", 7}, {"/P", "PCALL", 3}, {"Date", "DATE", 6}, {"Time", "TIME", 5},
                      {"His", "HIS", 3},    {"mY", "MY", 3},       {"Freq", "FREQ", 7}, {"Mode", "MODE", 3},
                      {"codE", "CODE", 6},  {"G/l", "GL", 6},      {"qsL", "QSL", 3}};
  for (const auto& spec : underCaption) {
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      const int at = CellOf(lines[i], spec.caption);
      if (at < 0) continue;
      // An edit may be narrower than its record field: it ends where the next caption begins.
      int end = at + spec.width;
      for (const auto& other : underCaption) {
        const int next = CellOf(lines[i], other.caption);
        if (next > at) end = std::min(end, next);
      }
      fields[spec.field] = Trim(CellRange(lines[i + 1], at, end));
      break;
    }
  }
  // The NAME and remarks edits start 40 dialog units (10 cells) into the dialog's client area.
  int left = -1;
  for (const std::string& line : lines) {
    if (CellOf(line, "Calls") >= 0) left = CellOf(line, "│") + 1 + 10;
  }
  const struct {
    const char* after;   // the button the edit follows; null: the edit starts at `left`
    const char* before;  // the button right of the edit
    const char* field;
  } besideCaption[] = {{nullptr, "[Qth]", "NAME"},
                       {"[Qth]", "[cleAr]", "QTH"},
                       {nullptr, "[Stock]", "REMARKS1"},
                       {nullptr, "[Save]", "REMARKS2"}};
  for (const auto& spec : besideCaption) {
    for (const std::string& line : lines) {
      const int end = CellOf(line, spec.before);
      if (end < 0 || left < 0) continue;
      const int from = spec.after != nullptr ? CellOf(line, spec.after) + 5 : left;
      fields[spec.field] = Trim(CellRange(line, from, end));
      break;
    }
  }
  return fields;
}

inline std::string ShownField(const TmuxSession& session, const std::string& field) {
  return ShownFields(session.Screen())[field];
}

inline bool WaitForField(const TmuxSession& session, const std::string& field, const std::string& text) {
  return WaitUntil([&] { return ShownField(session, field) == text; });
}

}  // namespace zelb::test
