// Finding places in the master list for the QTH selection: by the beginning of a code, or by
// kind, first kana of the reading and call area. The walk reads each line it lists; the
// window that shows them is the shell's.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "refdata/master_table.h"

namespace zelb {

enum QthSearchMode : int {
  QTH_SEARCH_NONE = 0,  // the key dialog was cancelled
  QTH_SEARCH_CODE = 1,
  QTH_SEARCH_CITY = 4,  // 4 to 8 are the kind digits of a master line
  QTH_SEARCH_COUNTY = 5,
  QTH_SEARCH_WARD = 6,
  QTH_SEARCH_TOWN = 7,
  QTH_SEARCH_VILLAGE = 8,
};

inline constexpr int kAnyInitial = -1;
inline constexpr int kAnyArea = -1;
inline constexpr char16_t kFirstHiragana = u'\u3041';  // ぁ, initial 0
inline constexpr char16_t kLastHiragana = u'\u3093';   // ん, initial 82

// What the operator asked for last; kept for the whole run.
struct QthSearch {
  int mode = QTH_SEARCH_CODE;
  int initial = kAnyInitial;
  int area = kAnyArea;
  CodeKey codeKey = 0;
  uint32_t codeMask = 0;
  std::u16string codeText;  // at most 48 characters
};

// The key of a code typed as wide text: its leading digits and capitals.
CodeKey CodeKeyOfText(std::u16string_view text);
// The bits of a key that must match: the digit positions given (a 0, like a missing digit,
// matches any digit) and the letter when there is one.
uint32_t CodeMaskOf(CodeKey key);
// The initial of a search text after its leading spaces (ASCII and ideographic); kAnyInitial
// unless it begins with a hiragana.
int InitialOfText(std::u16string_view text);
// The call area for a kind search: a "/P" field's first character when it has one (a digit,
// else any area), else the call sign's (7K to 7N are area 1; J?d... is area d).
int CallAreaOf(std::u16string_view portable, std::u16string_view call);

// Calls `row` for each line the search lists, in the order it lists them, with the line
// (a widened MasterLine) and its W/C marks. A line that cannot be read (reported once) ends
// the search. Nothing without a table.
using QthRowSink = std::function<void(int32_t lineIndex, const char* line, WcMarkWord marks)>;
void RunQthSearch(MasterTable* table, const QthSearch& search, const QthRowSink& row);

}  // namespace zelb
