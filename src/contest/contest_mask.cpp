/*
 * Walks the pattern and the text together, one pattern character and one text character at a time,
 * into a fresh string. When either runs out, only the pattern's remaining literal characters are
 * appended.
 */
#include "contest/contest_mask.h"

namespace zelb {
namespace {

// UTF-16 units of the character at the front of `text` (not empty).
size_t CharacterUnits(std::u16string_view text) {
  // A high surrogate followed by a low surrogate is one character, taken whole.
  const bool pair = text.size() >= 2 && text[0] >= 0xD800 && text[0] <= 0xDBFF && text[1] >= 0xDC00 &&
                    text[1] <= 0xDFFF;
  return pair ? 2 : 1;
}

bool IsAsciiDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }
bool FitsQuestionMark(char16_t ch) {
  return IsAsciiDigit(ch) || (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || ch >= 0x100;
}

}  // namespace

std::u16string ApplyContestMask(std::u16string_view pattern, std::u16string_view text) {
  std::u16string result;
  while (!pattern.empty() && !text.empty()) {
    const char16_t want = pattern.front();
    const size_t units = CharacterUnits(text);
    // A literal pattern character goes to the result without using up any text.
    if (want != u'.' && want != u'?' && want != u'@') {
      result += want;
      pattern.remove_prefix(1);
      continue;
    }
    const bool fits = want == u'.' || (want == u'?' && FitsQuestionMark(text.front())) ||
                      (want == u'@' && IsAsciiDigit(text.front()));
    if (fits) {
      result += text.substr(0, units);
      pattern.remove_prefix(1);
    }
    // The text character is dropped whether or not it was taken. For example, "5 9 9" through
    // "@@@" skips both spaces and gives "599".
    text.remove_prefix(units);
  }
  for (char16_t ch : pattern) {
    if (ch != u'.' && ch != u'?' && ch != u'@') result += ch;
  }
  return result;
}

}  // namespace zelb
