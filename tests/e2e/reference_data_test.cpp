// The reference data as an operator meets it in the demo: a code looked up into its place name,
// the QTH list by code and by kind, reading initial and call area, and a pick from it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/entry_screen.h"

namespace zelb {
namespace {

using test::DemoHome;
using test::ShownFields;
using test::StartZelbce;
using test::TitleBar;
using test::WaitForField;

std::unique_ptr<test::TmuxSession> OpenEntryDialog(const DemoHome& home) {
  auto session = StartZelbce(home.path());
  EXPECT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  session->Keys("C-1");
  EXPECT_TRUE(session->WaitFor(TitleBar("L1: "))) << session->Screen();
  return session;
}

TEST(EndToEnd, CodeAndDownFillsTheQthAndTheQthListPicksByCodeAndByKind) {
  DemoHome home;
  auto session = OpenEntryDialog(home);
  // CODE 100101 and Down: the place name.
  session->Keys("M-e");  // to CODE
  session->Text("100101");
  session->Keys("Down");
  ASSERT_TRUE(WaitForField(*session, "QTH", "千代田区")) << session->Screen();

  // The Qth list opens empty with the focus in its search box: a code typed there and Alt+C
  // list 1001 and its wards.
  session->Keys("C-q");
  ASSERT_TRUE(session->WaitFor(TitleBar("JCC/JCG"))) << session->Screen();
  session->Text("1001");
  session->Keys("M-c");
  ASSERT_TRUE(session->WaitFor("1001      東京23区")) << session->Screen();
  session->Keys("Down Down Down Enter");  // the third row: 100102 中央区
  ASSERT_TRUE(session->WaitForGone(TitleBar("JCC/JCG"))) << session->Screen();
  ASSERT_TRUE(WaitForField(*session, "QTH", "中央区")) << session->Screen();
  EXPECT_EQ(ShownFields(session->Screen())["CODE"], "100102");
}

TEST(EndToEnd, CityButtonWithTheInitialListsTheCallAreasCities) {
  DemoHome home;
  auto session = OpenEntryDialog(home);
  session->Text("JH1ABC");
  session->Keys("C-q");
  ASSERT_TRUE(session->WaitFor(TitleBar("JCC/JCG"))) << session->Screen();
  // The search box has the focus while the list is empty; あ and Alt+1 (市) list the cities of
  // area 1 read あ: 昭島市 first, 厚木市 among them, nothing of another area.
  session->Text("あ");
  session->Keys("M-1");
  ASSERT_TRUE(session->WaitFor("1008      昭島市")) << session->Screen();
  const std::string screen = session->Screen();
  EXPECT_NE(screen.find("1113      厚木市"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("旭川市"), std::string::npos) << "a city read あ of area 8 is not listed";
  EXPECT_EQ(screen.find("L2: "), std::string::npos) << "Alt+1 was the list's button, not slot 1's key";
  session->Keys("Down Enter");
  ASSERT_TRUE(WaitForField(*session, "QTH", "昭島市")) << session->Screen();
  EXPECT_EQ(ShownFields(session->Screen())["CODE"], "1008");
}

// The W/C marks the demo log gives 100101 per band of the QTH list (0 to 14): "C" when a card
// came on that band (the QSL field's third character), else "W" when worked there.
std::vector<std::string> ExpectedMarks(const DemoHome& home) {
  const std::vector<std::pair<std::string, int>> bands = {
      {"1.9", 0}, {"3.5", 1}, {"7", 2}, {"10", 3}, {"14", 4}, {"18", 5}, {"21", 6}, {"24", 7},
      {"28", 8},  {"50", 9},  {"144", 10}, {"430", 11}, {"1200", 12}};
  std::vector<std::string> marks(15);
  const std::string log = test::ReadBytes(home.File("BACKUP.TXT"));
  for (size_t at = 0; at + test::kRecordBytes <= log.size(); at += test::kRecordBytes) {
    const std::string record = log.substr(at, test::kRecordBytes);
    if (record.compare(10, 6, "100101") != 0 || record[200] == 'D') continue;
    const std::string freq = test::Trim(record.substr(22, 7));
    for (const auto& [text, band] : bands) {
      if (freq != text) continue;
      const bool confirmed = record[46] != ' ';
      std::string& mark = marks[static_cast<size_t>(band)];
      if (confirmed) mark = "C";
      else if (mark.empty()) mark = "W";
    }
  }
  return marks;
}

TEST(EndToEnd, WcMarkingShowsWorkedAndConfirmedBandsInTheQthList) {
  DemoHome home;
  const std::vector<std::string> expected = ExpectedMarks(home);
  auto session = OpenEntryDialog(home);
  // ﾂｰﾙ, W/C 書き込み (the third item): the base log marks the master file.
  test::PressEscape(*session);
  ASSERT_TRUE(session->WaitForGone(TitleBar("L1: "))) << session->Screen();
  session->Keys("M-t");
  ASSERT_TRUE(session->WaitFor("W/C 書き込み")) << session->Screen();
  const std::string cacheBefore = test::ReadBytes(home.File("master.ZBM"));
  session->Keys("Down Down Enter");
  // The marks are stored in the master cache at the end of the pass.
  ASSERT_TRUE(test::WaitUntil([&] { return test::ReadBytes(home.File("master.ZBM")) != cacheBefore; }))
      << session->Screen();
  session->Keys("C-1");
  ASSERT_TRUE(session->WaitFor(TitleBar("L1: "))) << session->Screen();
  session->Keys("C-q");
  ASSERT_TRUE(session->WaitFor(TitleBar("JCC/JCG"))) << session->Screen();
  session->Text("100101");
  session->Keys("M-c");
  ASSERT_TRUE(session->WaitFor("100101    千代田区")) << session->Screen();

  // Each band column lies between two bars of the header; the row's cell there holds its mark.
  const std::vector<std::string> lines = test::SplitLines(session->Screen());
  std::vector<std::string> header;
  std::vector<std::string> row;
  for (const std::string& line : lines) {
    if (line.find("|QTH") != std::string::npos) header = test::Cells(line);
    if (line.find("100101    千代田区") != std::string::npos) row = test::Cells(line);
  }
  ASSERT_FALSE(header.empty());
  std::vector<size_t> bars;
  for (size_t cell = 0; cell < header.size(); ++cell) {
    if (header[cell] == "|") bars.push_back(cell);
  }
  ASSERT_GE(bars.size(), 4u) << "at least the first bands are on the screen";
  int shown = 0;
  for (size_t band = 0; band + 2 < bars.size() && band < 15; ++band) {
    std::string cell;
    for (size_t at = bars[band + 1] + 1; at <= bars[band + 2] && at < row.size(); ++at) cell += row[at];
    EXPECT_EQ(test::Trim(cell), expected[band]) << "band " << band << "\n" << session->Screen();
    shown += expected[band].empty() ? 0 : 1;
  }
  EXPECT_GT(shown, 0) << "the demo works 100101 on the bands shown";
}

}  // namespace
}  // namespace zelb
