// The programmable controls of the contest dialog, by the names the definition file uses.
#include "contest/contest_definition.h"
#include "resources/contest_controls.h"

namespace zelb {

// TakeControlName tries the rows in this order and matches by prefix. Because every name has four
// distinct characters, at most one row can match. BRS1 to BRS9 take the ids after
// IDC_CONTEST_BRS0, and the other numbered groups follow their own first id the same way. The
// order here is also the order of refresh.
const std::array<ContestControl, kContestControlCount> ContestControlTable = {{
    {"ECAL", IDC_CONTEST_ECAL},     {"EARA", IDC_CONTEST_EARA},     {"ERSR", IDC_CONTEST_ERSR},
    {"ERSS", IDC_CONTEST_ERSS},     {"ECD1", IDC_CONTEST_ECD1},     {"ECD2", IDC_CONTEST_ECD2},
    {"ECDS", IDC_CONTEST_ECDS},     {"BRS0", IDC_CONTEST_BRS0},     {"BRS1", IDC_CONTEST_BRS0 + 1},
    {"BRS2", IDC_CONTEST_BRS0 + 2}, {"BRS3", IDC_CONTEST_BRS0 + 3}, {"BRS4", IDC_CONTEST_BRS0 + 4},
    {"BRS5", IDC_CONTEST_BRS0 + 5}, {"BRS6", IDC_CONTEST_BRS0 + 6}, {"BRS7", IDC_CONTEST_BRS0 + 7},
    {"BRS8", IDC_CONTEST_BRS0 + 8}, {"BRS9", IDC_CONTEST_BRS0 + 9}, {"BCL0", IDC_CONTEST_BCL0},
    {"BCL1", IDC_CONTEST_BCL0 + 1}, {"BCL2", IDC_CONTEST_BCL0 + 2}, {"BCL3", IDC_CONTEST_BCL0 + 3},
    {"BCL4", IDC_CONTEST_BCL0 + 4}, {"BCL5", IDC_CONTEST_BCL0 + 5}, {"BOT0", IDC_CONTEST_BOT0},
    {"BOT1", IDC_CONTEST_BOT0 + 1}, {"BOT2", IDC_CONTEST_BOT0 + 2}, {"BOT3", IDC_CONTEST_BOT0 + 3},
    {"BOT4", IDC_CONTEST_BOT0 + 4}, {"BPT1", IDC_CONTEST_BPT1},     {"BPT2", IDC_CONTEST_BPT1 + 1},
    {"BPT3", IDC_CONTEST_BPT1 + 2}, {"BFN1", IDC_CONTEST_BFN1},     {"BFN2", IDC_CONTEST_BFN1 + 1},
    {"BFN3", IDC_CONTEST_BFN1 + 2}, {"FSER", IDC_CONTEST_FSER},     {"FREG", IDC_CONTEST_FREG},
    {"FCLR", IDC_CONTEST_FCLR},
}};

// A linear search over all 37 rows. An id that is not programmable gives -1, which
// ContestCommandGuard takes to mean there is nothing to run.
int FindContestControl(int id) {
  for (size_t row = 0; row < ContestControlTable.size(); ++row) {
    if (ContestControlTable[row].id == id) return static_cast<int>(row);
  }
  return -1;
}

// Each syntax error maps to a fixed Japanese text for the dialog. CONTEST_SYNTAX_NONE gives an
// empty string.
std::u16string ContestSyntaxReason(ContestSyntaxError error) {
  switch (error) {
    case CONTEST_SYNTAX_NONE: return u"";
    case CONTEST_LINE_TOO_LONG: return u"行が1024バイトを超えています";
    case CONTEST_NO_ACTION: return u"動作がありません";
    case CONTEST_UNKNOWN_CONTROL: return u"コントロール名がありません";
    case CONTEST_UNKNOWN_ACTION: return u"動作が分かりません";
    case CONTEST_BAD_STRING: return u"文字列がないか閉じていません";
    case CONTEST_BAD_SLOT: return u"SEARCHの番号は0から5です";
    case CONTEST_NO_SEPARATOR: return u"動作の後に「;」がありません";
  }
  // Reached only for a value outside the enumerators, which also yields an empty string.
  return u"";
}

}  // namespace zelb
