// The default-values file (*.ZBE) as bytes: reading its lines into values and writing the lists
// back. Pure: no files, no messages; the loader in default_values_file.cpp does those.
//
// 8-bit Shift-JIS text, one item per line:
//
//   LINE                                     MEANING
//   # Zelbook for WindowsCE Default File     written first; ignored when read, as any comment
//   # Create : ZelbCE Ver. 1.00              written second
//   KEY:value                                one entry of the list KEY: FREQ MODE REMK REM1 REM2
//                                            RSTH RSTM QSL- (FREQ:7, MODE:CW, QSL-:J)
//
// Reading:
//   (1) A line ends at an LF, and carriage returns before the LF are dropped. Bytes after the
//       last LF are a line too: an editor that leaves out the final LF loses nothing.
//   (2) A value line is: spaces or tabs, a key exactly as above (capitals), spaces or tabs, a
//       colon, spaces or tabs, then the value, which is the rest of the line, trailing spaces
//       included. Every other line is ignored (headers, comments, empty lines, small letters).
//   (3) The values of a key are appended to its list in file order.
//   (4) A value whose bytes are no Shift-JIS text (a lead byte cut off, a pair that names no
//       character) is not taken: its line number is kept, so the file can be left unwritten.
// Writing:
//   (5) The two header lines, then the lists FREQ, MODE, REM1, REM2, REMK, RSTH, RSTM, QSL-,
//       each from head to tail as "KEY:%s\n". Empty values are not written.
//   (6) Reading a written file gives every list back in its order, so REMK values, which no
//       dialog edits, survive every rewrite.
#pragma once
#include <array>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

namespace zelb {

// The lists, numbered by their key in the file.
enum DefaultList : int {
  DEFAULT_FREQ = 0,
  DEFAULT_MODE = 1,
  DEFAULT_REMK = 2,  // extra remarks offered in both remarks popups; never a field's default
  DEFAULT_REM1 = 3,
  DEFAULT_REM2 = 4,
  DEFAULT_RSTH = 5,
  DEFAULT_RSTM = 6,
  DEFAULT_QSL = 7,
};
inline constexpr int kDefaultListCount = 8;

// Most recently chosen first: the head is the field's default.
using DefaultValueList = std::list<std::u16string>;
using DefaultValueLists = std::array<DefaultValueList, kDefaultListCount>;

// The key of a list ("FREQ", ..., "QSL-"); empty for a number of no list.
std::string_view DefaultListKey(int list);

struct DefaultsValueLine {
  int list;
  std::string_view value;  // Shift-JIS bytes, within the parsed text
  uint32_t line;           // 1-based
};

struct DefaultsText {
  std::vector<DefaultsValueLine> values;  // in file order
  std::vector<uint32_t> damagedLines;     // value lines left out by rule (4)
  uint32_t nulLine = 0;                   // first line holding a NUL byte: no text file; 0 none
};

DefaultsText ParseDefaultsText(std::string_view bytes);

// Appends one entry's line to a file image. Line breaks and NULs in the value become spaces,
// since a value is one line of text. 0, also for an empty value (nothing is written); -1 for a
// number of no list.
int AppendDefaultsLine(std::string* image, int list, std::u16string_view value);
// The whole file as written by rule (5).
std::string FormatDefaultsFile(const DefaultValueLists& lists);

}  // namespace zelb
