// The contest definition file (*.ZBC) and its parsed form. The parser is pure: bytes in, a
// definition or the line that failed out; LoadContestDefinition reads the file and reports.
//
// 8-bit Shift-JIS text, written by the user:
//
//   LINE                                  MEANING
//   # ...                                 a comment
//   <control> <action>[; <action>]...     the control's refresh action (the first, always on the
//                                         control itself) and its command actions (the rest)
//   INIT <action>[; <action>]...          the actions of every reset
//   RETURN <action>[; <action>]...        the actions of the dialog's default command (Enter)
//   TITLE "<text>"                        the dialog's caption after every reset
//
//   ACTION                MEANING
//   <control> "<text>"    TEXT: the control's text becomes <text>
//   <control> SEARCH <n>  SEARCH: the control shows the call sign of search slot <n> (0 to 5)
//   <control> EXEC        EXEC: the dialog gets the control's command, as if it were clicked
//   <control> FOCUS       FOCUS: the focus moves to the control
//   <control> MASK "<p>"  MASK: the control's text is rewritten through the pattern <p>
//
// Rules:
//   (1) A line ends at an LF or at the end of the file; one CR before it is dropped. A line
//       longer than 1024 bytes fails the file.
//   (2) Leading spaces and tabs are skipped. A blank line ends the definition: what follows it
//       is never read. A line that is no comment, control, INIT, RETURN or TITLE is ignored.
//   (3) Control names and keywords match in either case, by their own characters alone
//       ("ECALX" begins with ECAL). The one character after INIT, RETURN, TITLE, SEARCH and
//       MASK is skipped unread.
//   (4) A string is enclosed in double quotes; a backslash takes the next byte as it is; a
//       Shift-JIS lead byte and its trail byte are one character, so a trail byte 0x5C is no
//       backslash. A string that does not close on its line fails the file.
//   (5) A control line, INIT and RETURN must hold at least one action, each action ended by
//       ";" or the end of the line. A control, INIT or RETURN given again replaces the earlier
//       one; so does TITLE, whose value is none (an empty caption) when no string follows.
//   (6) SEARCH needs a slot number 0 to 5 and MASK a string; an unknown action fails the file.
//   (7) Since a string lies within its line, it holds at most 1022 bytes: the 1024 bytes the
//       system allows a string when it is used.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelb {

inline constexpr size_t kContestLineBytes = 1024;    // rule (1)
inline constexpr size_t kContestTextBytes = 1024;    // rule (7)
inline constexpr int kContestSlotCount = 6;          // search slots 0 to 5
inline constexpr int kContestControlCount = 37;

// One programmable control of the contest dialog. The table order is the order of refresh.
struct ContestControl {
  const char* name;  // four characters
  int id;
};
extern const std::array<ContestControl, kContestControlCount> ContestControlTable;
// The row of a control id in the table, or -1.
int FindContestControl(int id);

enum ContestActionKind : uint8_t { CONTEST_TEXT, CONTEST_TITLE, CONTEST_SEARCH, CONTEST_EXEC, CONTEST_MASK, CONTEST_FOCUS };

struct ContestAction {
  ContestActionKind kind = CONTEST_TEXT;
  int control = 0;         // control id; 0 for TITLE
  std::string text;        // TEXT, MASK, TITLE: Shift-JIS bytes
  bool hasText = false;    // TITLE: false when no string followed (empty caption)
  int slot = 0;            // SEARCH: 0 to 5
};
using ContestActionList = std::vector<ContestAction>;

// What a search found for one slot; the contest dialog owns the slots and fills them.
struct SearchSlot {
  std::u16string call;  // empty when the slot is unused
};

// Re-entry bookkeeping of the action runner (contest_actions.h), kept with the definition it
// runs so that EXEC and edit notifications are guarded however they come back.
struct ContestRunState {
  int depth = 0;                                    // nested action lists now running
  std::array<bool, kContestControlCount> busy{};    // command actions of that row now running
  int events = 0;                                   // nested entries from outside (0: idle)
  uint32_t actions = 0;                             // actions the present event has run
  bool stopped = false;                             // the present event ran out of its budget
};

struct ContestDefinition {
  struct ControlActions {
    std::optional<ContestAction> refresh;
    ContestActionList commands;
  };
  std::array<ControlActions, kContestControlCount> controls;  // by table row
  ContestActionList init;
  ContestActionList onReturn;
  std::optional<ContestAction> title;
  // The dialog's slots, bound after loading; a null slot shows as empty.
  std::array<const SearchSlot*, kContestSlotCount> searchSlots{};
  ContestRunState run;
  std::u16string fileName;  // the file it was loaded from, for the messages about it
};

// Why a file failed: the load gives none then, and the dialog may name the line and the reason.
enum ContestSyntaxError : uint8_t {
  CONTEST_SYNTAX_NONE,
  CONTEST_LINE_TOO_LONG,
  CONTEST_NO_ACTION,         // an empty list, or ";" where an action belongs
  CONTEST_UNKNOWN_CONTROL,   // an action that does not begin with a control name
  CONTEST_UNKNOWN_ACTION,    // no string, SEARCH, EXEC, FOCUS or MASK after the control
  CONTEST_BAD_STRING,        // no string where one must be, or one not closed on its line
  CONTEST_BAD_SLOT,          // SEARCH without a number 0 to 5
  CONTEST_NO_SEPARATOR,      // something other than ";" after an action
};
// A short wide text of the reason, for the dialog.
std::u16string ContestSyntaxReason(ContestSyntaxError error);

struct ContestSyntax {
  uint32_t line = 0;  // 1-based line that failed; 0 when none did
  ContestSyntaxError error = CONTEST_SYNTAX_NONE;
};

// 0 with the parsed file in *definition (which must be fresh); -1 with the failing line in
// *syntax, *definition then half filled and of no use.
int ParseContestDefinition(std::string_view bytes, ContestDefinition* definition, ContestSyntax* syntax);

// Reads and parses the file; none on any failure. Memory, open and read failures are reported
// here (messages 1, 2 and 4, naming the file) and leave *syntax clear; a syntax error is silent
// and puts its line and reason into *syntax when one is given.
std::unique_ptr<ContestDefinition> LoadContestDefinition(const std::u16string& fileName,
                                                         ContestSyntax* syntax = nullptr);

}  // namespace zelb
