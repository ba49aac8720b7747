// What the end-to-end tests share: a settings folder with its logs, the program started in
// tmux on it, and readings of the screen and the registry file.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/tmux_session.h"
#include "support/test_support.h"

namespace zelb::test {

inline constexpr int kColumns = 100;
inline constexpr int kRows = 30;
inline constexpr size_t kRecordBytes = 202;

// A settings folder made by zelbdemo: BACKUP.TXT of 3000 contacts and registry.reg pointing at it.
class DemoHome {
 public:
  DemoHome() {
    const std::string command = std::string(ZELBDEMO_PATH) + " " + ShellQuote(dir_.path()) + " >/dev/null";
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << "zelbdemo failed";
  }
  const std::string& path() const { return dir_.path(); }
  std::string File(const std::string& name) const { return dir_.File(name); }
  std::string Registry() const { return ReadBytes(File("registry.reg")); }

  // Replaces the line of one value in registry.reg ("WinFlag", "dword:00011ef6").
  void SetValue(const std::string& name, const std::string& value) {
    std::string text = Registry();
    const std::string head = "\"" + name + "\"=";
    const size_t at = text.find(head);
    if (at == std::string::npos) {
      ADD_FAILURE() << name << " is not in the registry file";
      return;
    }
    const size_t end = text.find('\n', at);
    text.replace(at, end - at, head + value);
    WriteBytes(File("registry.reg"), text);
  }

  // A log of the first `count` records of the demo's base log.
  std::string MakeLog(const std::string& name, size_t count) const {
    const std::string base = ReadBytes(File("BACKUP.TXT"));
    WriteBytes(File(name), base.substr(0, count * kRecordBytes));
    return File(name);
  }

 private:
  TempDir dir_;
};

inline std::unique_ptr<TmuxSession> StartZelbce(const std::string& home, const std::string& redirect = "") {
  return std::make_unique<TmuxSession>(std::string(ZELBCE_PATH) + redirect, kColumns, kRows,
                                       std::vector<std::string>{"ZELBCE_HOME=" + home});
}

// The same in a terminal that stays open after the program, to see what it left of the
// terminal's modes and screen.
inline std::unique_ptr<TmuxSession> StartInLastingTerminal(const std::string& home,
                                                           const std::string& program = ZELBCE_PATH) {
  return std::make_unique<TmuxSession>(program, kColumns, kRows, std::vector<std::string>{"ZELBCE_HOME=" + home},
                                       true);
}

// A lone Escape must stand apart from the next key, or it is read as Alt with that key: a fixed
// pause, since nothing on the screen tells when the program has taken the Escape alone.
inline void PressEscape(TmuxSession& session) {
  session.Keys("Escape");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// Ctrl+F, the call typed, then `keys` (Enter: the exact search); true once the dialog has
// closed on the result.
inline bool SearchAndClose(TmuxSession& session, const std::string& call, const std::string& keys = "Enter") {
  session.Keys("C-f");
  if (!session.WaitFor("コールサイン検索")) return false;
  session.Text(call);
  session.Keys(keys);
  return session.WaitForGone("コールサイン検索");
}

// A left click on a cell (0-based), as the terminal reports it to the program (SGR mouse).
inline void Click(TmuxSession& session, int column, int row) {
  const std::string at = std::to_string(column + 1) + ";" + std::to_string(row + 1);
  session.Text("\x1b[<0;" + at + "M\x1b[<0;" + at + "m");
}

inline bool WaitForEnd(TmuxSession& session, int* status) {
  return WaitUntil([&] { return session.Ended(status); });
}

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The list's data rows (the lines under the command bar and the header), right edge cut off.
inline std::vector<std::string> DataRows(const std::string& screen) {
  std::vector<std::string> rows = SplitLines(screen);
  if (rows.size() <= 2) return {};
  rows.erase(rows.begin(), rows.begin() + 2);
  return rows;
}

inline std::string HeaderLine(const std::string& screen) {
  const std::vector<std::string> lines = SplitLines(screen);
  return lines.size() > 1 ? lines[1] : "";
}

// The first word of a row: the "No." column in the default layout.
inline std::string FirstWord(const std::string& row) {
  std::istringstream in(row);
  std::string word;
  in >> word;
  return word;
}

inline std::vector<std::string> Words(const std::string& row) {
  std::istringstream in(row);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The text of the list row drawn in reverse video (the selection), or "" when none is.
inline std::string SelectedRow(const TmuxSession& session) {
  const std::vector<std::string> lines = SplitLines(session.ScreenWithAttributes());
  for (size_t i = 2; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    bool reverse = false;
    bool reverseAtFirstText = false;
    bool seenText = false;
    std::string text;
    for (size_t at = 0; at < line.size();) {
      if (line[at] == '\x1b' && at + 1 < line.size() && line[at + 1] == '[') {
        const size_t end = line.find('m', at);
        if (end == std::string::npos) break;
        std::istringstream codes(line.substr(at + 2, end - at - 2));
        std::string code;
        bool any = false;
        while (std::getline(codes, code, ';')) {
          any = true;
          if (code.empty() || code == "0") reverse = false;
          else if (code == "7") reverse = true;
          else if (code == "27") reverse = false;
        }
        if (!any) reverse = false;
        at = end + 1;
        continue;
      }
      if (!seenText) {
        seenText = true;
        reverseAtFirstText = reverse;
      }
      text += line[at++];
    }
    if (reverseAtFirstText) return text;
  }
  return "";
}

inline std::string SelectedNumber(const TmuxSession& session) { return FirstWord(SelectedRow(session)); }

// Waits until the selected row's first word is `number`.
inline bool WaitForSelected(const TmuxSession& session, const std::string& number) {
  return WaitUntil([&] { return SelectedNumber(session) == number; });
}

// Terminal cells of one character: CJK and full-width forms take two.
inline int CellsOf(char32_t c) {
  if ((c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
      (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
      (c >= 0xFFE0 && c <= 0xFFE6)) {
    return 2;
  }
  return 1;
}

// A screen line as one entry per cell: the character that starts there, or "" for the right
// half of a double-width one.
inline std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  for (size_t at = 0; at < line.size();) {
    const auto lead = static_cast<unsigned char>(line[at]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (size_t k = 1; k < length && at + k < line.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(line[at + k]) & 0x3F);
    }
    cells.push_back(line.substr(at, length));
    if (CellsOf(c) == 2) cells.emplace_back();
    at += length;
  }
  return cells;
}

// The cell where `word` begins in `line`, or -1.
inline int CellOf(const std::string& line, const std::string& word) {
  const size_t at = line.find(word);
  if (at == std::string::npos) return -1;
  return static_cast<int>(Cells(line.substr(0, at)).size());
}

// The text from cell `from` up to (not including) cell `to`.
inline std::string CellRange(const std::string& line, int from, int to) {
  const std::vector<std::string> cells = Cells(line);
  std::string text;
  for (int i = from; i < to && i < static_cast<int>(cells.size()); ++i) text += cells[static_cast<size_t>(i)];
  return text;
}

// The 7-byte call signs of a log file, trailing spaces cut.
inline std::vector<std::string> CallsOf(const std::string& log) {
  std::vector<std::string> calls;
  for (size_t at = 0; at + kRecordBytes <= log.size(); at += kRecordBytes) calls.push_back(Trim(log.substr(at, 7)));
  return calls;
}

// Opens `path` as the add log through the File menu and its file dialog.
inline void OpenAddLog(TmuxSession& session, const std::string& path) {
  session.Keys("M-f");
  ASSERT_TRUE(session.WaitFor("開く(O)")) << session.Screen();
  session.Keys("o");
  ASSERT_TRUE(session.WaitFor("ファイル名:")) << session.Screen();
  session.Text(path);
  session.Keys("Enter");
  ASSERT_TRUE(session.WaitForGone("ファイル名:")) << session.Screen();
}

}  // namespace zelb::test
