// The MASK action's pattern: reshapes an edit's text ("5 9 9" through "@@@" is "599").
//
//   PATTERN  TAKES THE NEXT TEXT CHARACTER WHEN IT IS           ELSE
//   .        anything                                           -
//   ?        an ASCII letter or digit, or at or above U+0100    drops it and tries again
//   @        an ASCII digit                                     drops it and tries again
//   other    - (the pattern character itself goes to the result)
//
// When the text runs out, the rest of the pattern follows without its ".", "?" and "@"; when the
// pattern runs out, the rest of the text is dropped. A surrogate pair is one character. Pure.
#pragma once
#include <string>
#include <string_view>

namespace zelb {

std::u16string ApplyContestMask(std::u16string_view pattern, std::u16string_view text);

}  // namespace zelb
