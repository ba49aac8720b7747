// Moving through the base-log list: rows by key, columns across the screen, and double-width
// text keeping the columns in line.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_support.h"

namespace zelb {
namespace {

using test::DemoHome;
using test::StartZelbce;

// 30 terminal rows: the command bar and the header leave 28 list rows.
constexpr int kPageRows = test::kRows - 2;

TEST(EndToEnd, ArrowsPagesHomeAndEndMoveTheSelection) {
  DemoHome home;
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  struct Step {
    const char* key;
    std::string selected;  // "No." of the selected row afterwards
    std::string firstShown;
  };
  const Step steps[] = {
      {"Down", "3000", "2973"},  // the last row stays
      {"Up", "2999", "2973"},
      {"PageUp", "2973", "2973"},  // first to the top of the page
      {"PageUp", std::to_string(2973 - (kPageRows - 1)), std::to_string(2973 - (kPageRows - 1))},
      {"Home", "1", "1"},
      {"Up", "1", "1"},
      {"PageDown", std::to_string(kPageRows), "1"},  // first to the bottom of the page
      {"PageDown", std::to_string(2 * kPageRows - 1), std::to_string(kPageRows)},
      {"Down", std::to_string(2 * kPageRows), std::to_string(kPageRows + 1)},
      {"End", "3000", "2973"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.key);
    session->Keys(step.key);
    ASSERT_TRUE(test::WaitForSelected(*session, step.selected)) << session->Screen();
    const std::vector<std::string> rows = test::DataRows(session->Screen());
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(test::FirstWord(rows.front()), step.firstShown) << session->Screen();
  }
}

// A resized terminal: the window and its list follow, and the program goes on.
TEST(EndToEnd, TheListFollowsAResizedTerminal) {
  DemoHome home;
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  EXPECT_EQ(test::HeaderLine(session->Screen()).find("Mode"), std::string::npos);
  session->Resize(140, 40);
  EXPECT_TRUE(session->WaitFor("|Mode")) << session->Screen();
  EXPECT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  session->Resize(60, 20);
  EXPECT_TRUE(session->WaitForGone("|Mode")) << session->Screen();
  int status = 0;
  EXPECT_FALSE(session->Ended(&status)) << session->Screen();
  session->Keys("Up");
  EXPECT_TRUE(test::WaitForSelected(*session, "2999")) << session->Screen();
}

// A terminal made smaller keeps the selected row on the screen, wherever it was in the page.
TEST(EndToEnd, TheSelectionStaysInSightWhenTheTerminalShrinks) {
  DemoHome home;
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  session->Resize(test::kColumns, 12);
  EXPECT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  session->Resize(test::kColumns, test::kRows);
  // Grown again, the last line of the screen shows the last row once the program has caught up.
  test::WaitUntil([&] { return test::FirstWord(test::SplitLines(session->Screen()).back()) == "3000"; });
  session->Keys("Home");
  ASSERT_TRUE(test::WaitForSelected(*session, "1")) << session->Screen();
  session->Keys("PageDown");
  ASSERT_TRUE(test::WaitForSelected(*session, std::to_string(kPageRows))) << session->Screen();
  session->Resize(test::kColumns, 10);
  EXPECT_TRUE(test::WaitForSelected(*session, std::to_string(kPageRows))) << session->Screen();
}

TEST(EndToEnd, LeftAndRightScrollAcrossTheColumns) {
  DemoHome home;
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(session->WaitFor("|Date")) << session->Screen();
  EXPECT_EQ(session->Screen().find("Remarks2"), std::string::npos);
  // Sixteen columns of 100 pixels do not fit in 100 cells; the current column stays in view.
  for (int i = 0; i < 15; ++i) session->Keys("Right");
  // The keys are handled one by one: wait for the last of them before looking.
  ASSERT_TRUE(session->WaitFor("Remarks2")) << session->Screen();
  ASSERT_TRUE(session->WaitForGone("JL9GIT")) << session->Screen();
  std::string header = test::HeaderLine(session->Screen());
  EXPECT_NE(header.rfind("No.", 0), 0u) << header;
  EXPECT_EQ(header.find("Call"), std::string::npos) << header;
  for (int i = 0; i < 15; ++i) session->Keys("Left");
  ASSERT_TRUE(session->WaitForGone("Remarks2")) << session->Screen();
  test::WaitUntil([&] { return test::HeaderLine(session->Screen()).rfind("No.", 0) == 0; });
  header = test::HeaderLine(session->Screen());
  EXPECT_EQ(header.rfind("No.", 0), 0u) << header;
  EXPECT_TRUE(session->WaitFor("JL9GIT")) << session->Screen();
}

// The demo's Name and QTH columns hold Shift-JIS kanji. Each kanji takes two cells, a column
// too narrow for its text cuts it without splitting a character, and the next column starts in
// the same cell on every row.
TEST(EndToEnd, DoubleWidthTextKeepsTheColumnsInLine) {
  DemoHome home;
  // Shown: No. (96 px = 12 cells), Name (16 cells), QTH (11 cells: an odd width), Freq.
  const char* hidden[] = {"CALL", "PCALL", "DATE", "TIME", "HIS", "MY", "MODE",
                          "CODE", "GL", "QSL", "REMARKS1", "REMARKS2"};
  for (const char* name : hidden) home.SetValue(name, "dword:00000064");
  home.SetValue("ROWID", "dword:01000060");
  home.SetValue("NAME", "dword:02000080");
  home.SetValue("QTH", "dword:03000058");
  home.SetValue("FREQ", "dword:04000060");
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(session->WaitFor("|Freq")) << session->Screen();
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  const std::string screen = session->Screen();
  const std::string header = test::HeaderLine(screen);
  const int nameCell = test::CellOf(header, "Name");
  const int qthCell = test::CellOf(header, "QTH");
  const int freqCell = test::CellOf(header, "Freq");
  EXPECT_EQ(nameCell, 12) << header;
  EXPECT_EQ(qthCell, 28) << header;
  EXPECT_EQ(freqCell, 39) << header;

  // The QTH fields as UTF-8, one line per record, to compare the cells with.
  const std::string base = test::ReadBytes(home.File("BACKUP.TXT"));
  std::string sjis;
  for (size_t at = 0; at + test::kRecordBytes <= base.size(); at += test::kRecordBytes) {
    sjis += base.substr(at + 64, 28) + "\n";
  }
  test::WriteBytes(home.File("qth.sjis"), sjis);
  const std::vector<std::string> qths =
      test::SplitLines(test::RunCommand("iconv -f CP932 -t UTF-8 " + test::ShellQuote(home.File("qth.sjis"))));
  ASSERT_EQ(qths.size(), base.size() / test::kRecordBytes);

  int cutRows = 0;
  for (const std::string& row : test::DataRows(screen)) {
    SCOPED_TRACE(row);
    const std::string number = test::FirstWord(row);
    ASSERT_FALSE(number.empty());
    const size_t record = std::stoul(number) - 1;
    const std::string freq = test::Trim(base.substr(record * test::kRecordBytes + 22, 7));
    EXPECT_EQ(test::Trim(test::CellRange(row, freqCell, freqCell + 12)), freq);
    EXPECT_EQ(test::CellRange(row, freqCell - 1, freqCell), " ");
    // The QTH as far as whole characters fit into its eleven cells.
    const std::vector<std::string> cells = test::Cells(test::Trim(qths[record]));
    std::string fitting;
    for (size_t i = 0; i < cells.size() && i < static_cast<size_t>(freqCell - qthCell); ++i) {
      const bool wide = i + 1 < cells.size() && cells[i + 1].empty();
      if (wide && i + 1 >= static_cast<size_t>(freqCell - qthCell)) break;
      fitting += cells[i];
    }
    if (fitting.size() < test::Trim(qths[record]).size()) ++cutRows;
    EXPECT_EQ(test::Trim(test::CellRange(row, qthCell, freqCell)), test::Trim(fitting));
  }
  EXPECT_GT(cutRows, 0) << "no QTH was long enough to be cut: " << screen;
}

}  // namespace
}  // namespace zelb
