// The contest definition file's lines into actions (rules in contest_definition.h). Pure.
#include <string_view>

#include "contest/contest_definition.h"

namespace zelb {
namespace {

// One line being read; every read stays inside it.
struct LineCursor {
  std::string_view line;
  size_t at = 0;

  bool AtEnd() const { return at >= line.size(); }
  unsigned char Peek() const { return static_cast<unsigned char>(line[at]); }
  void SkipBlanks() {
    while (!AtEnd() && (line[at] == ' ' || line[at] == '\t')) ++at;
  }
  void SkipOne() {
    if (!AtEnd()) ++at;
  }
  // Takes `word` when the line continues with it, in either case.
  bool Take(std::string_view word) {
    if (line.size() - at < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
      char ch = line[at + i];
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
      if (ch != word[i]) return false;
    }
    at += word.size();
    return true;
  }
};

bool IsLeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }
bool IsTrailByte(unsigned char byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }

// The table row of the control name the cursor is at (taken), or -1.
int TakeControlName(LineCursor* cursor) {
  for (size_t row = 0; row < ContestControlTable.size(); ++row) {
    if (cursor->Take(ContestControlTable[row].name)) return static_cast<int>(row);
  }
  return -1;
}

// A quoted string into *text; false when none begins here or it does not close on the line.
bool TakeString(LineCursor* cursor, std::string* text) {
  if (cursor->AtEnd() || cursor->Peek() != '"') return false;
  cursor->SkipOne();
  text->clear();
  while (!cursor->AtEnd()) {
    const unsigned char byte = cursor->Peek();
    cursor->SkipOne();
    if (byte == '"') return true;
    if (byte == '\\') {
      if (cursor->AtEnd()) return false;
      text->push_back(static_cast<char>(cursor->Peek()));
      cursor->SkipOne();
      continue;
    }
    text->push_back(static_cast<char>(byte));
    if (IsLeadByte(byte) && !cursor->AtEnd() && IsTrailByte(cursor->Peek())) {
      text->push_back(static_cast<char>(cursor->Peek()));
      cursor->SkipOne();
    }
  }
  return false;
}

// The decimal slot number of SEARCH; false without digits or above the last slot.
bool TakeSlot(LineCursor* cursor, int* slot) {
  if (cursor->AtEnd() || cursor->Peek() < '0' || cursor->Peek() > '9') return false;
  int value = 0;
  while (!cursor->AtEnd() && cursor->Peek() >= '0' && cursor->Peek() <= '9') {
    value = value * 10 + (cursor->Peek() - '0');
    if (value >= kContestSlotCount) return false;
    cursor->SkipOne();
  }
  *slot = value;
  return true;
}

ContestSyntaxError TakeAction(LineCursor* cursor, ContestAction* action) {
  const int row = TakeControlName(cursor);
  if (row < 0) return CONTEST_UNKNOWN_CONTROL;
  action->control = ContestControlTable[static_cast<size_t>(row)].id;
  cursor->SkipBlanks();
  if (!cursor->AtEnd() && cursor->Peek() == '"') {
    action->kind = CONTEST_TEXT;
    if (!TakeString(cursor, &action->text)) return CONTEST_BAD_STRING;
  } else if (cursor->Take("SEARCH")) {
    action->kind = CONTEST_SEARCH;
    cursor->SkipOne();
    cursor->SkipBlanks();
    if (!TakeSlot(cursor, &action->slot)) return CONTEST_BAD_SLOT;
  } else if (cursor->Take("EXEC")) {
    action->kind = CONTEST_EXEC;
  } else if (cursor->Take("FOCUS")) {
    action->kind = CONTEST_FOCUS;
  } else if (cursor->Take("MASK")) {
    action->kind = CONTEST_MASK;
    cursor->SkipOne();
    cursor->SkipBlanks();
    if (!TakeString(cursor, &action->text)) return CONTEST_BAD_STRING;
    action->hasText = true;
  } else {
    return CONTEST_UNKNOWN_ACTION;
  }
  cursor->SkipBlanks();
  return CONTEST_SYNTAX_NONE;
}

// Actions separated by ";" to the end of the line; an empty list fails.
ContestSyntaxError TakeActionList(LineCursor* cursor, ContestActionList* list) {
  list->clear();
  cursor->SkipBlanks();
  if (cursor->AtEnd() || cursor->Peek() == ';') return CONTEST_NO_ACTION;
  while (true) {
    ContestAction action;
    const ContestSyntaxError error = TakeAction(cursor, &action);
    if (error != CONTEST_SYNTAX_NONE) return error;
    list->push_back(std::move(action));
    if (cursor->AtEnd()) return CONTEST_SYNTAX_NONE;
    if (cursor->Peek() != ';') return CONTEST_NO_SEPARATOR;
    cursor->SkipOne();
    cursor->SkipBlanks();
    if (cursor->AtEnd()) return CONTEST_SYNTAX_NONE;
  }
}

// A line that begins with a control name: its refresh action and command actions.
ContestSyntaxError TakeControlLine(LineCursor cursor, int row, ContestDefinition* definition) {
  ContestActionList list;
  const ContestSyntaxError error = TakeActionList(&cursor, &list);
  if (error != CONTEST_SYNTAX_NONE) return error;
  ContestDefinition::ControlActions& actions = definition->controls[static_cast<size_t>(row)];
  actions.refresh = std::move(list.front());
  actions.commands.assign(std::make_move_iterator(list.begin() + 1), std::make_move_iterator(list.end()));
  return CONTEST_SYNTAX_NONE;
}

ContestAction TakeTitle(LineCursor* cursor) {
  ContestAction title;
  title.kind = CONTEST_TITLE;
  cursor->SkipOne();
  cursor->SkipBlanks();
  title.hasText = TakeString(cursor, &title.text);
  if (!title.hasText) title.text.clear();
  return title;
}

ContestSyntaxError ParseLine(std::string_view line, ContestDefinition* definition) {
  LineCursor cursor{line};
  if (cursor.Peek() == '#') return CONTEST_SYNTAX_NONE;
  LineCursor atName = cursor;
  const int row = TakeControlName(&atName);
  if (row >= 0) return TakeControlLine(cursor, row, definition);
  if (cursor.Take("INIT")) {
    cursor.SkipOne();
    return TakeActionList(&cursor, &definition->init);
  }
  if (cursor.Take("RETURN")) {
    cursor.SkipOne();
    return TakeActionList(&cursor, &definition->onReturn);
  }
  if (cursor.Take("TITLE")) definition->title = TakeTitle(&cursor);
  return CONTEST_SYNTAX_NONE;
}

}  // namespace

int ParseContestDefinition(std::string_view bytes, ContestDefinition* definition, ContestSyntax* syntax) {
  *syntax = ContestSyntax{};
  uint32_t number = 0;
  size_t start = 0;
  while (start < bytes.size()) {
    // Rule (1): a file saved without its last line feed keeps its last line.
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ContestSyntaxError error = CONTEST_SYNTAX_NONE;
    if (line.size() > kContestLineBytes) {
      error = CONTEST_LINE_TOO_LONG;
    } else {
      const size_t first = line.find_first_not_of(" \t");
      if (first == std::string_view::npos) return 0;  // rule (2): a blank line ends the file
      error = ParseLine(line.substr(first), definition);
    }
    if (error != CONTEST_SYNTAX_NONE) {
      *syntax = ContestSyntax{number, error};
      return -1;
    }
  }
  return 0;
}

}  // namespace zelb
