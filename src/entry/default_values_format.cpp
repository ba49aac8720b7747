/*
 * Splits the defaults file into lines and turns each value line into a DefaultsValueLine whose
 * value is a view into the given bytes, so those bytes must outlive the result. It also writes the
 * value lists back as a file image. ParseDefaultsText numbers the lines from 1 and hands each one
 * to ReadLine. FormatDefaultsFile writes the header, then each list in kWriteOrder through
 * AppendDefaultsLine. The reader and the writer both take their keys from kKeys, so a key spelled
 * there is read and written the same way.
 */
#include "entry/default_values_format.h"

#include "platform/codepage.h"
#include "text/convert.h"

namespace zelb {
namespace {

constexpr std::string_view kKeys[kDefaultListCount] = {"FREQ", "MODE", "REMK", "REM1",
                                                       "REM2", "RSTH", "RSTM", "QSL-"};
// The write order is not the enum order: REM1 and REM2 come before REMK. Each list appears exactly
// once, so every list is written.
constexpr int kWriteOrder[kDefaultListCount] = {DEFAULT_FREQ, DEFAULT_MODE, DEFAULT_REM1, DEFAULT_REM2,
                                                DEFAULT_REMK, DEFAULT_RSTH, DEFAULT_RSTM, DEFAULT_QSL};
constexpr std::string_view kHeader =
    "# Zelbook for WindowsCE Default File\n"
    "# Create : ZelbCE Ver. 1.00\n";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

size_t SkipBlanks(std::string_view line, size_t at) {
  while (at < line.size() && IsBlank(line[at])) ++at;
  return at;
}

int ListOfKey(std::string_view key) {
  for (int list = 0; list < kDefaultListCount; ++list) {
    if (kKeys[list] == key) return list;
  }
  return -1;
}

void ReadLine(std::string_view line, uint32_t number, DefaultsText* text) {
  size_t at = SkipBlanks(line, 0);
  // After the blanks there must be at least four bytes, because the key is compared as exactly
  // four characters. `at` never passes the line's size, so the subtraction cannot wrap.
  if (line.size() - at < 4) return;
  const int list = ListOfKey(line.substr(at, 4));
  if (list < 0) return;
  at = SkipBlanks(line, at + 4);
  if (at >= line.size() || line[at] != ':') return;
  const std::string_view value = line.substr(SkipBlanks(line, at + 1));
  // Any result other than the value's length means some byte does not decode. That line's number
  // goes to damagedLines, and no value is taken from it.
  if (FindUndecodable932(value.data(), value.size()) != value.size()) {
    text->damagedLines.push_back(number);
    return;
  }
  text->values.push_back({list, value, number});
}

}  // namespace

std::string_view DefaultListKey(int list) {
  return list >= 0 && list < kDefaultListCount ? kKeys[list] : std::string_view();
}

DefaultsText ParseDefaultsText(std::string_view bytes) {
  DefaultsText text;
  uint32_t number = 0;
  for (size_t start = 0; start < bytes.size();) {
    size_t end = bytes.find('\n', start);
    // `next` is taken before `end` is replaced. For "FREQ:7" with no LF, end is npos, so next is 6
    // and end becomes 6, and the loop stops after this last line.
    const size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number;
    // Only the first line that holds a NUL is kept. That line is still read for a value like any
    // other.
    if (text.nulLine == 0 && line.find('\0') != std::string_view::npos) text.nulLine = number;
    ReadLine(line, number, &text);
    start = next;
  }
  return text;
}

int AppendDefaultsLine(std::string* image, int list, std::u16string_view value) {
  const std::string_view key = DefaultListKey(list);
  if (key.empty()) return -1;
  // An unknown list gives -1. An empty value writes no line at all, because reading "KEY:" back
  // would give an empty entry.
  if (value.empty()) return 0;
  std::u16string oneLine(value);
  for (char16_t& c : oneLine) {
    // A line break or NUL inside the value would split the written line or cut it short, so each
    // one becomes a space first.
    if (c == u'\n' || c == u'\0') c = u' ';
  }
  image->append(key);
  image->push_back(':');
  image->append(NarrowText(oneLine));
  image->push_back('\n');
  return 0;
}

std::string FormatDefaultsFile(const DefaultValueLists& lists) {
  std::string image(kHeader);
  for (const int list : kWriteOrder) {
    for (const std::u16string& value : lists[list]) {
      // The order names only lists that exist, so no line is refused.
      [[maybe_unused]] const int appended = AppendDefaultsLine(&image, list, value);
    }
  }
  return image;
}

}  // namespace zelb
