// The entry dialogs as an operator uses them: a QSO keyed in after the station's history is
// shown and saved into the add log, a duplicate named, the keys of the fields (Alt letters, the
// date and time keys, the value popup, a key binding changed in the settings file), the keys
// between dialogs and the slot settings, rows of the base log edited, deleted and brought back
// with the index following, and a save that fails keeping what was typed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/entry_screen.h"

namespace zelb {
namespace {

using test::DemoHome;
using test::ShownField;
using test::ShownFields;
using test::TitleBar;
using test::WaitForField;
using test::OpenAddLog;
using test::StartZelbce;

// Where the fields lie in a 202-byte record.
struct Span {
  size_t offset;
  size_t width;
};
constexpr Span kCall{0, 7}, kPcall{7, 3}, kCode{10, 6}, kGl{16, 6}, kFreq{22, 7}, kMode{29, 3}, kName{32, 12},
    kQsl{44, 3}, kDate{47, 6}, kTime{53, 5}, kHis{58, 3}, kMy{61, 3}, kQth{64, 28}, kRemarks1{92, 54},
    kRemarks2{146, 54};
constexpr size_t kMark = 200;

// One QSO; NAME and QTH are Shift-JIS bytes, as the log holds them.
struct Qso {
  std::string call;
  std::string date = {};
  std::string time = {};
  std::string pcall = {};
  std::string his = {};
  std::string my = {};
  std::string freq = {};
  std::string mode = {};
  std::string code = {};
  std::string gl = {};
  std::string qsl = {};
  std::string name = {};
  std::string qth = {};
  std::string remarks1 = {};
  std::string remarks2 = {};
  char mark = '\r';
};

std::string Line(const Qso& qso) {
  std::string line(test::kRecordBytes, ' ');
  auto put = [&line](Span span, const std::string& text) { line.replace(span.offset, std::min(text.size(), span.width), text.substr(0, span.width)); };
  put(kCall, qso.call);
  put(kPcall, qso.pcall);
  put(kDate, qso.date);
  put(kTime, qso.time);
  put(kHis, qso.his);
  put(kMy, qso.my);
  put(kFreq, qso.freq);
  put(kMode, qso.mode);
  put(kCode, qso.code);
  put(kGl, qso.gl);
  put(kQsl, qso.qsl);
  put(kName, qso.name);
  put(kQth, qso.qth);
  put(kRemarks1, qso.remarks1);
  put(kRemarks2, qso.remarks2);
  line[kMark] = qso.mark;
  line[kMark + 1] = '\n';
  return line;
}

std::string Record(const std::string& log, size_t row) { return log.substr(row * test::kRecordBytes, test::kRecordBytes); }

// 花子, 千葉県, 太郎, 東京都 in Shift-JIS.
const std::string kHanakoSjis = "\x89\xd4\x8e\x71";
const std::string kChibaSjis = "\x90\xe7\x97\x74\x8c\xa7";
const std::string kTaroSjis = "\x91\xbe\x98\x59";
const std::string kTokyoSjis = "\x93\x8c\x8b\x9e\x93\x73";

// JA1XYZ worked three times with two cards; the latest by row (040301 1230) is not the latest
// by date, and it is the history's "Last:". JH4ABC, the last row, is the row the edits take.
std::string BaseLog() {
  return Line({.call = "JA1XYZ", .date = "030101", .time = "0900J", .code = "100101", .qsl = "J R",
               .name = kTaroSjis, .qth = kTokyoSjis}) +
         Line({.call = "JA2AAA", .date = "030202", .time = "1000J"}) +
         Line({.call = "JA1XYZ", .date = "050505", .time = "1111J", .qsl = "J  "}) +
         Line({.call = "JA1XYZ", .date = "040301", .time = "1230J", .code = "1201", .qsl = "J R",
               .name = kHanakoSjis, .qth = kChibaSjis}) +
         Line({.call = "JA2AAA", .date = "040401", .time = "0700J"}) +
         Line({.call = "JH4ABC", .date = "040402", .time = "0800J", .name = "Ichiro"});
}
constexpr const char* kBaseRows = "6";

// `count` QSOs with calls of their own (JE0AA, JE0BA, ...).
std::string OtherQsos(int count) {
  std::string log;
  for (int i = 0; i < count; ++i) {
    log += Line({.call = std::string("JE0") + static_cast<char>('A' + i) + "A", .date = "100101", .time = "1200J"});
  }
  return log;
}

// WinFlag with the base log's index on: 0x11efe as the demo has it, new QSOs into the base log;
// without 0x10000 they go to an add log.
constexpr const char* kBaseLogUpdates = "dword:00011efe";
constexpr const char* kAddLogTakesNewQsos = "dword:00001efe";

// The number and call of the list's last row on the screen.
std::string LastListRow(const std::string& screen) {
  std::string last;
  for (const std::string& row : test::DataRows(screen)) {
    const std::vector<std::string> words = test::Words(row);
    if (words.size() > 1 && std::isdigit(static_cast<unsigned char>(words[0][0]))) last = words[0] + " " + words[1];
  }
  return last;
}

// A date and time the clock can give: YYMMDD and HHMM with the zone letter of Japan time.
bool IsClockTime(const std::string& date, const std::string& time) {
  return std::regex_match(date, std::regex("[0-9]{2}(0[1-9]|1[0-2])(0[1-9]|[12][0-9]|3[01])")) &&
         std::regex_match(time, std::regex("([01][0-9]|2[0-3])[0-5][0-9]J"));
}

// The exact search of the search dialog (the index's own): true when the history list shows
// the call as its first row, false after the program said it found nothing.
bool FoundBySearch(test::TmuxSession& session, const std::string& call) {
  session.Keys("C-f");
  if (!session.WaitFor("コールサイン検索")) return false;
  session.Text(call);
  session.Keys("Enter");
  bool found = false;
  bool told = false;
  test::WaitUntil([&] {
    const std::string screen = session.Screen();
    told = screen.find("ZELB1100-I") != std::string::npos;
    const std::vector<std::string> rows = test::DataRows(screen);
    const std::vector<std::string> first = rows.empty() ? std::vector<std::string>{} : test::Words(rows[0]);
    found = !told && screen.find("コールサイン検索") == std::string::npos && first.size() > 1 && first[0] == "1" &&
            first[1] == call;
    return told || found;
  });
  if (told) {
    session.Keys("Enter");
    session.WaitForGone("ZELB1100-I");
  }
  return found;
}

TEST(EndToEnd, AStationWorkedBeforeIsShownAndEnterInRemarks2SavesTheQsoIntoTheAddLog) {
  DemoHome home;
  home.SetValue("WinFlag", kAddLogTakesNewQsos);
  test::WriteBytes(home.File("BACKUP.TXT"), BaseLog());
  const std::string addLog = home.File("ADD.TXT");
  const std::string addBefore = OtherQsos(12);
  test::WriteBytes(addLog, addBefore);
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, kBaseRows)) << session->Screen();

  // A new dialog holds the default values of the demo's default-values file.
  session->Keys("C-1");
  ASSERT_TRUE(session->WaitFor(TitleBar("L1: "))) << session->Screen();
  ASSERT_TRUE(WaitForField(*session, "FREQ", "7")) << session->Screen();
  std::map<std::string, std::string> fields = ShownFields(session->Screen());
  EXPECT_EQ(fields["MODE"], "SSB");
  EXPECT_EQ(fields["HIS"], "59");
  EXPECT_EQ(fields["MY"], "59");
  EXPECT_EQ(fields["QSL"], "J");
  EXPECT_EQ(fields["CALL"], "");
  EXPECT_TRUE(IsClockTime(fields["DATE"], fields["TIME"])) << fields["DATE"] << " " << fields["TIME"];

  // Enter in CALL: the fourth QSO, two cards, the last by row; name, code and QTH copied from it.
  session->Text("JA1XYZ");
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitFor(TitleBar("L1: 4 回目のQSOです(2枚) Last: 040301 1230"))) << session->Screen();
  ASSERT_TRUE(WaitForField(*session, "NAME", "花子")) << session->Screen();
  fields = ShownFields(session->Screen());
  EXPECT_EQ(fields["QTH"], "千葉県");
  EXPECT_EQ(fields["CODE"], "1201");

  // Enter walks from /P to REMARKS2; each field's text is selected, so typing replaces it.
  const char* walk[] = {"3", "", "", "57", "55", "14", "CW", "", "PM95", "", "", "", "e2e walk", "via Enter"};
  for (size_t i = 0; i < std::size(walk); ++i) {
    if (*walk[i] != '\0') session->Text(walk[i]);
    if (i + 1 < std::size(walk)) session->Keys("Enter");
  }
  ASSERT_TRUE(WaitForField(*session, "REMARKS2", "via Enter")) << session->Screen();
  fields = ShownFields(session->Screen());
  const Qso typed{.call = "JA1XYZ", .date = fields["DATE"], .time = fields["TIME"], .pcall = "3", .his = "57",
                  .my = "55", .freq = "14", .mode = "CW", .code = "1201", .gl = "PM95", .qsl = "J",
                  .name = kHanakoSjis, .qth = kChibaSjis, .remarks1 = "e2e walk", .remarks2 = "via Enter"};
  for (const auto& [field, text] : std::map<std::string, std::string>{
           {"PCALL", "3"}, {"HIS", "57"}, {"MY", "55"}, {"FREQ", "14"}, {"MODE", "CW"}, {"GL", "PM95"},
           {"QSL", "J"}, {"QTH", "千葉県"}, {"REMARKS1", "e2e walk"}}) {
    EXPECT_EQ(fields[field], text) << field;
  }

  // Enter in REMARKS2 saves after the question; with no add log open the file dialog asks for one.
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitFor("DATAを登録してもよろしいですか？")) << session->Screen();
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitFor("ファイル名:")) << session->Screen();
  session->Text(addLog);
  session->Keys("Enter");
  ASSERT_TRUE(test::WaitUntil([&] { return test::ReadBytes(addLog).size() == 13 * test::kRecordBytes; }))
      << test::ReadBytes(addLog).size();
  const std::string addAfter = test::ReadBytes(addLog);
  EXPECT_EQ(addAfter.substr(0, addBefore.size()), addBefore);
  EXPECT_EQ(Record(addAfter, 12), Line(typed));

  // The add-log list shows it at the bottom, selected once the list has the focus (Ctrl+W stocks
  // the dialog, and brings it back); the dialog is ready for the next QSO.
  ASSERT_TRUE(test::WaitUntil([&] { return LastListRow(session->Screen()) == "13 JA1XYZ"; })) << session->Screen();
  session->Keys("C-w");
  ASSERT_TRUE(session->WaitForGone(TitleBar("L1: "))) << session->Screen();
  EXPECT_TRUE(test::WaitForSelected(*session, "13")) << session->Screen();
  session->Keys("C-w");
  ASSERT_TRUE(session->WaitFor(TitleBar("L1: "))) << session->Screen();
  ASSERT_TRUE(WaitForField(*session, "CALL", "")) << session->Screen();
  fields = ShownFields(session->Screen());
  const std::map<std::string, std::string> cleared = {
      {"PCALL", ""}, {"HIS", "59"}, {"MY", "59"}, {"FREQ", "7"},    {"MODE", "SSB"},     {"CODE", ""},
      {"GL", ""},    {"QSL", "J"},  {"NAME", ""}, {"QTH", ""},      {"REMARKS1", ""},    {"REMARKS2", ""}};
  for (const auto& [field, text] : cleared) EXPECT_EQ(fields[field], text) << field;
  EXPECT_TRUE(IsClockTime(fields["DATE"], fields["TIME"])) << fields["DATE"] << " " << fields["TIME"];

  // The same station again: the title names the contact already in the add log.
  session->Text("JA1XYZ");
  session->Keys("Enter");
  EXPECT_TRUE(session->WaitFor(TitleBar("L1: 「" + typed.date + " " + typed.time.substr(0, 4) + "」に交信しています")))
      << session->Screen();
}

// Rows 1 to 31 of the key-binding table, as the settings file holds them.
std::string BindingKeyHead(int row) {
  char name[16];
  std::snprintf(name, sizeof name, "%08X", row);
  return std::string("[HKEY_LOCAL_MACHINE\\Software\\mirvan\\ZelbCE\\LogFunc\\") + name + "]\n";
}

// Alt+T, the text typed over the selected TIME; then `keys`: true when TIME shows the clock.
bool KeysFillTheTime(test::TmuxSession& session, const std::string& keys, std::chrono::milliseconds timeout) {
  session.Keys("M-t");
  session.Text("2599");
  if (!WaitForField(session, "TIME", "2599")) return false;
  session.Keys(keys);
  return test::WaitUntil(
      [&] {
        std::map<std::string, std::string> fields = ShownFields(session.Screen());
        return IsClockTime(fields["DATE"], fields["TIME"]);
      },
      timeout);
}

TEST(EndToEnd, AltKeysMoveToFieldsAndABindingChangedInTheSettingsFileWorksAfterARestart) {
  DemoHome home;
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();

  // The first start wrote the 31 rows of the table; the selections (rows 4 to 8) have no key.
  std::string registry = home.Registry();
  for (int row = 1; row <= 31; ++row) {
    EXPECT_NE(registry.find(BindingKeyHead(row) + "\"Code\"=dword:"), std::string::npos) << row;
  }
  EXPECT_EQ(registry.find(BindingKeyHead(32)), std::string::npos);
  const std::string timeKey = BindingKeyHead(2) + "\"Code\"=dword:80000002\n\"Key\"=";
  EXPECT_NE(registry.find(timeKey + "\"Ctrl+T\"\n\"Name\"=\"現在時刻設定\"\n"), std::string::npos) << registry;
  EXPECT_NE(registry.find(BindingKeyHead(4) + "\"Code\"=dword:40000005\n\"Name\"="), std::string::npos);

  // Alt plus the capital of a caption moves there; Ctrl+T fills DATE and TIME from the clock.
  session->Keys("C-1");
  ASSERT_TRUE(session->WaitFor(TitleBar("L1: "))) << session->Screen();
  session->Keys("M-n");
  session->Text("Jiro");
  session->Keys("M-c");
  session->Text("JA1ZZ");
  ASSERT_TRUE(WaitForField(*session, "CALL", "JA1ZZ")) << session->Screen();
  EXPECT_EQ(ShownField(*session, "NAME"), "Jiro");
  session->Keys("M-d");
  session->Text("991399");
  ASSERT_TRUE(WaitForField(*session, "DATE", "991399")) << session->Screen();
  EXPECT_TRUE(KeysFillTheTime(*session, "C-t", test::kWaitTimeout)) << session->Screen();

  // Leave: Alt+X closes the filled dialog after its question, then the program.
  session->Keys("M-x");
  ASSERT_TRUE(session->WaitFor("入力ダイアログ終了？")) << session->Screen();
  session->Keys("y");
  ASSERT_TRUE(session->WaitForGone(TitleBar("L1: "))) << session->Screen();
  session->Keys("M-x");
  int status = -1;
  ASSERT_TRUE(test::WaitForEnd(*session, &status)) << session->Screen();
  session.reset();

  // The user binds the current time to Ctrl+Y. (Ctrl+J is no choice in a terminal: it sends the
  // line feed that Enter sends on some terminals, and the program reads it as Enter.)
  registry = home.Registry();
  const size_t at = registry.find(timeKey + "\"Ctrl+T\"");
  ASSERT_NE(at, std::string::npos) << registry;
  registry.replace(at, timeKey.size() + 8, timeKey + "\"Ctrl+Y\"");
  test::WriteBytes(home.File("registry.reg"), registry);

  session = StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  session->Keys("C-1");
  ASSERT_TRUE(session->WaitFor(TitleBar("L1: "))) << session->Screen();
  EXPECT_FALSE(KeysFillTheTime(*session, "C-t", std::chrono::milliseconds(500))) << session->Screen();
  EXPECT_EQ(ShownField(*session, "TIME"), "2599");
  EXPECT_TRUE(KeysFillTheTime(*session, "C-y", test::kWaitTimeout)) << session->Screen();
  EXPECT_NE(home.Registry().find(timeKey + "\"Ctrl+Y\"\n"), std::string::npos) << home.Registry();
}

// The moment of a Japan time in UTC, nine hours earlier: "YYMMDD", "HHMMU".
std::pair<std::string, std::string> InUtc(const std::string& date, const std::string& time) {
  std::tm moment{};
  moment.tm_year = 100 + std::stoi(date.substr(0, 2));
  moment.tm_mon = std::stoi(date.substr(2, 2)) - 1;
  moment.tm_mday = std::stoi(date.substr(4, 2));
  moment.tm_hour = std::stoi(time.substr(0, 2));
  moment.tm_min = std::stoi(time.substr(2, 2));
  const std::time_t utc = timegm(&moment) - 9 * 3600;
  gmtime_r(&utc, &moment);
  char text[24];
  std::snprintf(text, sizeof text, "%02d%02d%02d %02d%02dU", moment.tm_year % 100, moment.tm_mon + 1, moment.tm_mday,
                moment.tm_hour, moment.tm_min);
  return {std::string(text, 6), std::string(text + 7, 5)};
}

// `items` one under another, left-aligned in one column, as a popup list shows them.
bool ShowsColumn(const std::string& screen, const std::vector<std::string>& items) {
  const std::vector<std::string> lines = test::SplitLines(screen);
  auto word = [&lines](size_t line, int column) {
    return test::Trim(test::CellRange(lines[line], column, column + 4));
  };
  for (size_t line = 0; line + items.size() <= lines.size(); ++line) {
    for (int column = 1; column < test::kColumns; ++column) {
      if (word(line, column) != items[0] || test::CellRange(lines[line], column - 1, column) != " ") continue;
      bool all = true;
      for (size_t k = 1; k < items.size() && all; ++k) all = word(line + k, column) == items[k];
      if (all) return true;
    }
  }
  return false;
}

TEST(EndToEnd, TheDateAndTimeKeysAndTheValuePopupFillTheirFields) {
  DemoHome home;
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  session->Keys("C-1");
  ASSERT_TRUE(session->WaitFor(TitleBar("L1: "))) << session->Screen();

  // Space in DATE (or TIME) fills both from the clock.
  session->Keys("M-d");
  session->Text("991399");
  ASSERT_TRUE(WaitForField(*session, "DATE", "991399")) << session->Screen();
  session->Text(" ");
  std::map<std::string, std::string> fields;
  ASSERT_TRUE(test::WaitUntil([&] {
    fields = ShownFields(session->Screen());
    return IsClockTime(fields["DATE"], fields["TIME"]);
  })) << session->Screen();
  const std::string date = fields["DATE"];
  const std::string time = fields["TIME"];

  // In TIME "." switches between Japan time and UTC; U and J only set the zone letter.
  const auto [utcDate, utcTime] = InUtc(date, time);
  const struct {
    const char* key;
    std::string date;
    std::string time;
  } steps[] = {{".", utcDate, utcTime},
               {".", date, time},
               {"U", date, time.substr(0, 4) + "U"},
               {"J", date, time}};
  session->Keys("M-t");
  for (const auto& step : steps) {
    SCOPED_TRACE(step.key);
    session->Text(step.key);
    ASSERT_TRUE(WaitForField(*session, "TIME", step.time)) << session->Screen();
    EXPECT_EQ(ShownField(*session, "DATE"), step.date);
  }

  // Down in FREQ shows the default values; Esc leaves the field, Enter takes the chosen one.
  const std::vector<std::string> frequencies = {"7", "14", "21", "50", "144", "430", "3.5"};
  session->Keys("M-f");
  session->Keys("Down");
  ASSERT_TRUE(test::WaitUntil([&] { return ShowsColumn(session->Screen(), frequencies); })) << session->Screen();
  test::PressEscape(*session);
  ASSERT_TRUE(test::WaitUntil([&] { return !ShowsColumn(session->Screen(), frequencies); })) << session->Screen();
  EXPECT_EQ(ShownField(*session, "FREQ"), "7");
  session->Keys("Down");
  ASSERT_TRUE(test::WaitUntil([&] { return ShowsColumn(session->Screen(), frequencies); })) << session->Screen();
  session->Keys("Down");
  session->Keys("Enter");
  EXPECT_TRUE(WaitForField(*session, "FREQ", "14")) << session->Screen();
  EXPECT_FALSE(ShowsColumn(session->Screen(), frequencies)) << session->Screen();
}

// Ctrl+E sets the slot's layout for the next time its dialog opens, and the exit keeps it.
TEST(EndToEnd, CtrlEGivesTheSlotsNextDialogTheChosenLayout) {
  DemoHome home;
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  session->Keys("C-1");
  ASSERT_TRUE(session->WaitFor(TitleBar("L1: "))) << session->Screen();
  EXPECT_NE(session->Screen().find("[Stock]"), std::string::npos) << session->Screen();
  session->Keys("C-e");
  ASSERT_TRUE(session->WaitFor("入力ダイアログ設定")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("(*) 小型")) << session->Screen();
  session->Keys("Down Down Down");
  ASSERT_TRUE(session->WaitFor("(*) PsPC")) << session->Screen();
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitForGone("入力ダイアログ設定")) << session->Screen();
  // The open dialog keeps its layout; the next one has the portrait layout's Next and Back.
  EXPECT_NE(session->Screen().find("[Stock]"), std::string::npos) << session->Screen();
  session->Keys("M-x");
  ASSERT_TRUE(session->WaitForGone(TitleBar("L1: "))) << session->Screen();
  session->Keys("C-1");
  ASSERT_TRUE(session->WaitFor(TitleBar("L1: "))) << session->Screen();
  EXPECT_TRUE(session->WaitFor("[Nex][Bac]")) << session->Screen();
  session->Keys("M-x");
  ASSERT_TRUE(session->WaitForGone(TitleBar("L1: "))) << session->Screen();
  session->Keys("M-x");
  int status = -1;
  ASSERT_TRUE(test::WaitForEnd(*session, &status)) << session->Screen();
  EXPECT_NE(home.Registry().find("\"LogFlag1\"=dword:f0000000"), std::string::npos) << home.Registry();
}

// Dialog `slot` is on top: its title and the call typed into it.
bool IsTopDialog(const std::string& screen, int slot, const std::string& call) {
  return screen.rfind(TitleBar("L" + std::to_string(slot) + ": "), 0) == 0 && ShownFields(screen)["CALL"] == call;
}

bool WaitForTopDialog(const test::TmuxSession& session, int slot, const std::string& call) {
  return test::WaitUntil([&] { return IsTopDialog(session.Screen(), slot, call); });
}

// A click on cell `cell` of a button's caption. Two clicks on one cell in quick succession are
// a double click, so steps that mean single clicks take turns between cells.
void ClickButton(test::TmuxSession& session, const std::string& caption, int cell) {
  const std::vector<std::string> lines = test::SplitLines(session.Screen());
  for (size_t row = 0; row < lines.size(); ++row) {
    const int column = test::CellOf(lines[row], caption);
    if (column < 0) continue;
    test::Click(session, column + cell, static_cast<int>(row));
    return;
  }
  ADD_FAILURE() << caption << " is not on the screen";
}

const std::string kSlotCalls[] = {"", "JA1AA", "JA2BB", "JA3CC"};

// New-entry dialogs 1, 2 and 3 opened in that order, each with its call typed: 3 is on top.
void OpenThreeDialogs(test::TmuxSession& session) {
  for (int slot = 1; slot <= 3; ++slot) {
    session.Keys("C-" + std::to_string(slot));
    ASSERT_TRUE(session.WaitFor(TitleBar("L" + std::to_string(slot) + ": "))) << session.Screen();
    session.Text(kSlotCalls[slot]);
    ASSERT_TRUE(WaitForTopDialog(session, slot, kSlotCalls[slot])) << session.Screen();
  }
}

// The portrait layout in all three slots: the one with Next and Back buttons.
void SetPortraitLayouts(DemoHome& home) {
  for (const char* slot : {"LogFlag1", "LogFlag2", "LogFlag3"}) home.SetValue(slot, "dword:f0000000");
}

TEST(EndToEnd, CtrlWStocksADialogAndNextAndBackCycleAmongTheThreeNewEntryDialogs) {
  DemoHome home;
  SetPortraitLayouts(home);
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  ASSERT_NO_FATAL_FAILURE(OpenThreeDialogs(*session));
  EXPECT_NE(session->Screen().find("[Nex]"), std::string::npos) << session->Screen();

  // Ctrl+W hides the dialog; Ctrl+W on the main window brings it back as it was.
  session->Keys("C-w");
  ASSERT_TRUE(session->WaitForGone(TitleBar("L3: "))) << session->Screen();
  EXPECT_TRUE(WaitForTopDialog(*session, 2, kSlotCalls[2])) << session->Screen();
  session->Keys("C-w");
  ASSERT_TRUE(WaitForTopDialog(*session, 3, kSlotCalls[3])) << session->Screen();

  // Next goes to the dialog opened before, Back to the one opened after, each wrapping round.
  const struct {
    const char* button;
    int slot;
  } cycle[] = {{"[Nex]", 2}, {"[Nex]", 1}, {"[Nex]", 3}, {"[Bac]", 1}, {"[Bac]", 2}, {"[Bac]", 3}};
  for (size_t i = 0; i < std::size(cycle); ++i) {
    ClickButton(*session, cycle[i].button, 1 + static_cast<int>(i % 2));
    ASSERT_TRUE(WaitForTopDialog(*session, cycle[i].slot, kSlotCalls[cycle[i].slot]))
        << cycle[i].button << " " << i << "\n" << session->Screen();
  }
  // Ctrl+1 again brings the open dialog up rather than a second one.
  session->Keys("C-1");
  EXPECT_TRUE(WaitForTopDialog(*session, 1, kSlotCalls[1])) << session->Screen();
}

// Each click of a quick pair presses the button once.
TEST(EndToEnd, TwoQuickClicksOnNextGoTwoDialogsOn) {
  DemoHome home;
  SetPortraitLayouts(home);
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  ASSERT_NO_FATAL_FAILURE(OpenThreeDialogs(*session));
  ClickButton(*session, "[Nex]", 1);
  ClickButton(*session, "[Nex]", 1);
  ASSERT_TRUE(WaitForTopDialog(*session, 1, kSlotCalls[1])) << session->Screen();
  // A third press would go on to dialog 3: watch a while.
  EXPECT_FALSE(test::WaitUntil([&] { return !IsTopDialog(session->Screen(), 1, kSlotCalls[1]); },
                               std::chrono::milliseconds(500)))
      << session->Screen();
}

// While one field has the focus, the fields below it stay readable.
TEST(EndToEnd, AFocusBarLeavesTheFieldBelowItReadable) {
  DemoHome home;
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  session->Keys("C-1");
  ASSERT_TRUE(session->WaitFor(TitleBar("L1: "))) << session->Screen();
  session->Keys("M-k");
  session->Text("xyz");
  session->Keys("M-r");
  session->Text("abc");
  ASSERT_TRUE(WaitForField(*session, "REMARKS1", "abc")) << session->Screen();
  const struct {
    const char* focus;
    const char* caption;
    const char* field;
    const char* text;
  } cases[] = {{"M-n", "Remarks1", "REMARKS1", "abc"}, {"M-r", "remarKs2", "REMARKS2", "xyz"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.focus);
    session->Keys(c.focus);
    // The bar comes with the focus: watch the field below a while.
    EXPECT_FALSE(test::WaitUntil(
        [&] {
          const std::string screen = session->Screen();
          return screen.find(c.caption) == std::string::npos || ShownFields(screen)[c.field] != c.text;
        },
        std::chrono::milliseconds(500)))
        << session->Screen();
  }
}

// The base log's last row as the list shows it, selected: End, then its number.
bool SelectLastBaseRow(test::TmuxSession& session) {
  session.Keys("C-a");
  session.Keys("End");
  return test::WaitForSelected(session, kBaseRows);
}

TEST(EndToEnd, ARowEditedDeletedAndRestoredIsRewrittenInTheBaseLogAndTheIndexFollows) {
  DemoHome home;
  home.SetValue("WinFlag", kBaseLogUpdates);
  const std::string base = BaseLog();
  test::WriteBytes(home.File("BACKUP.TXT"), base);
  const size_t row = 5;
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, kBaseRows)) << session->Screen();

  // Enter opens the row; a new call and name written back over it with the change mark.
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitFor(TitleBar("Log"))) << session->Screen();
  ASSERT_TRUE(WaitForField(*session, "CALL", "JH4ABC")) << session->Screen();
  EXPECT_EQ(ShownField(*session, "NAME"), "Ichiro");
  session->Keys("M-c");
  session->Text("JH4XYZ");
  session->Keys("M-n");
  session->Text("Jiro");
  ASSERT_TRUE(WaitForField(*session, "NAME", "Jiro")) << session->Screen();
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitFor("DATAを更新してもよろしいですか？")) << session->Screen();
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitForGone(TitleBar("Log"))) << session->Screen();
  Qso edited{.call = "JH4XYZ", .date = "040402", .time = "0800J", .name = "Jiro", .mark = 'U'};
  std::string log = test::ReadBytes(home.File("BACKUP.TXT"));
  EXPECT_EQ(Record(log, row), Line(edited));
  EXPECT_EQ(log.substr(0, row * test::kRecordBytes), base.substr(0, row * test::kRecordBytes));
  EXPECT_TRUE(FoundBySearch(*session, "JH4XYZ")) << session->Screen();
  EXPECT_FALSE(FoundBySearch(*session, "JH4ABC")) << session->Screen();

  // Delete marks the row; the index no longer finds it.
  ASSERT_TRUE(SelectLastBaseRow(*session)) << session->Screen();
  session->Keys("DC");
  ASSERT_TRUE(session->WaitFor("「6行目 JH4XYZ」を削除してもよろしいですか？")) << session->Screen();
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitFor("*JH4XYZ")) << session->Screen();
  EXPECT_EQ(test::ReadBytes(home.File("BACKUP.TXT"))[row * test::kRecordBytes + kMark], 'D');
  EXPECT_FALSE(FoundBySearch(*session, "JH4XYZ")) << session->Screen();

  // Opened, the deleted row says so; saved unchanged, it asks and comes back into the index.
  ASSERT_TRUE(SelectLastBaseRow(*session)) << session->Screen();
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitFor(TitleBar("Log: 削除データ"))) << session->Screen();
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitFor("DATAを復活してもよろしいですか？")) << session->Screen();
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitForGone("削除データ")) << session->Screen();
  log = test::ReadBytes(home.File("BACKUP.TXT"));
  EXPECT_EQ(Record(log, row), Line(edited));
  EXPECT_TRUE(FoundBySearch(*session, "JH4XYZ")) << session->Screen();
}

// A row dialog with a change not written back asks before Esc closes it: No keeps the change.
TEST(EndToEnd, EscOnAChangedRowAsksFirst) {
  DemoHome home;
  home.SetValue("WinFlag", kBaseLogUpdates);
  const std::string base = BaseLog();
  test::WriteBytes(home.File("BACKUP.TXT"), base);
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, kBaseRows)) << session->Screen();
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitFor(TitleBar("Log"))) << session->Screen();
  ASSERT_TRUE(WaitForField(*session, "NAME", "Ichiro")) << session->Screen();
  session->Keys("M-n");
  session->Text("Jiro");
  ASSERT_TRUE(WaitForField(*session, "NAME", "Jiro")) << session->Screen();
  test::PressEscape(*session);
  ASSERT_TRUE(session->WaitFor("変更を書き込まずに閉じますか？")) << session->Screen();
  session->Keys("n");
  ASSERT_TRUE(session->WaitForGone("変更を書き込まずに閉じますか？")) << session->Screen();
  EXPECT_EQ(ShownField(*session, "NAME"), "Jiro");
  test::PressEscape(*session);
  ASSERT_TRUE(session->WaitFor("変更を書き込まずに閉じますか？")) << session->Screen();
  session->Keys("y");
  ASSERT_TRUE(session->WaitForGone(TitleBar("Log"))) << session->Screen();
  EXPECT_EQ(test::ReadBytes(home.File("BACKUP.TXT")), base);
}

// The demo with `addLog` open, Ctrl+1, and JA6FL (never worked) checked in CALL.
bool OpenFirstQsoOnAddLog(test::TmuxSession& session, const std::string& addLog) {
  if (!test::WaitForSelected(session, "3000")) return false;
  OpenAddLog(session, addLog);
  if (!test::WaitForSelected(session, "3")) return false;
  session.Keys("C-1");
  if (!session.WaitFor(TitleBar("L1: "))) return false;
  session.Text("JA6FL");
  session.Keys("Enter");
  return session.WaitFor(TitleBar("L1: ﾌｧｰｽﾄQSOです"));
}

// A save that cannot reach the add log: the message names the file, the dialog keeps every
// field, and what is on disk is as it was.
TEST(EndToEnd, ASaveThatFailsKeepsTheTypedQsoAndTheFile) {
  const struct {
    const char* name;
    void (*takeAway)(const DemoHome& home);  // done to ADD.TXT while the program has it open
    const char* caption;
    const char* movedTo;  // where the add log's bytes went, if anywhere
    std::string atPath;   // what ADD.TXT holds afterwards; "" for no file
  } cases[] = {
      {"vanished",
       [](const DemoHome& home) { std::rename(home.File("ADD.TXT").c_str(), home.File("MOVED.TXT").c_str()); },
       "ZELB0002-", "MOVED.TXT", ""},
      {"replaced by another file",
       [](const DemoHome& home) {
         test::WriteBytes(home.File("OTHER.TXT"), OtherQsos(2));
         std::rename(home.File("OTHER.TXT").c_str(), home.File("ADD.TXT").c_str());
       },
       "ZELB0014-", nullptr, OtherQsos(2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DemoHome home;
    home.SetValue("WinFlag", kAddLogTakesNewQsos);
    const std::string addLog = home.File("ADD.TXT");
    const std::string before = OtherQsos(3);
    test::WriteBytes(addLog, before);
    auto session = StartZelbce(home.path());
    ASSERT_TRUE(OpenFirstQsoOnAddLog(*session, addLog)) << session->Screen();
    session->Keys("M-n");
    session->Text("Kept");
    session->Keys("M-k");
    session->Text("not lost");
    ASSERT_TRUE(WaitForField(*session, "REMARKS2", "not lost")) << session->Screen();
    const std::map<std::string, std::string> typed = ShownFields(session->Screen());

    c.takeAway(home);
    session->Keys("Enter");
    ASSERT_TRUE(session->WaitFor("DATAを登録してもよろしいですか？")) << session->Screen();
    session->Keys("Enter");
    ASSERT_TRUE(session->WaitFor(c.caption)) << session->Screen();
    EXPECT_TRUE(session->WaitFor("ADD.TXT」")) << session->Screen();
    session->Keys("Enter");
    ASSERT_TRUE(session->WaitForGone(c.caption)) << session->Screen();

    EXPECT_TRUE(session->WaitFor(TitleBar("L1: ﾌｧｰｽﾄQSOです"))) << session->Screen();
    EXPECT_EQ(ShownFields(session->Screen()), typed) << session->Screen();
    if (c.movedTo != nullptr) {
      EXPECT_EQ(test::ReadBytes(home.File(c.movedTo)), before);
    }
    if (c.atPath.empty()) {
      EXPECT_NE(access(addLog.c_str(), F_OK), 0) << "the add log came back";
      continue;
    }
    EXPECT_EQ(test::ReadBytes(addLog), c.atPath);
    // The keys are the dialog's again: Save stores the QSO into the file that took the name.
    session->Keys("M-s");
    ASSERT_TRUE(session->WaitFor("DATAを登録してもよろしいですか？")) << session->Screen();
    session->Keys("Enter");
    ASSERT_TRUE(session->WaitForGone("DATAを登録してもよろしいですか？")) << session->Screen();
    ASSERT_TRUE(test::WaitUntil([&] { return test::ReadBytes(addLog).size() == c.atPath.size() + test::kRecordBytes; }))
        << session->Screen();
    EXPECT_EQ(test::CallsOf(test::ReadBytes(addLog)).back(), "JA6FL");
  }
}

// A character the Shift-JIS log cannot hold: Alt+S names the field and the character, the
// log stays as it was and the dialog keeps the QSO with the focus in that field.
TEST(EndToEnd, AnEmojiTypedIntoNameIsNamedAndTheQsoKept) {
  DemoHome home;
  home.SetValue("WinFlag", kAddLogTakesNewQsos);
  const std::string addLog = home.File("ADD.TXT");
  const std::string before = OtherQsos(3);
  test::WriteBytes(addLog, before);
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(OpenFirstQsoOnAddLog(*session, addLog)) << session->Screen();
  session->Keys("M-n");
  session->Text("😀");
  ASSERT_TRUE(WaitForField(*session, "NAME", "😀")) << session->Screen();
  session->Keys("M-s");
  ASSERT_TRUE(session->WaitFor("DATAを登録してもよろしいですか？")) << session->Screen();
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitFor("ZELB1136-E")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("hisName")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("U+1F600")) << session->Screen();
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitForGone("ZELB1136-E")) << session->Screen();
  EXPECT_EQ(test::ReadBytes(addLog), before);
  EXPECT_TRUE(session->WaitFor(TitleBar("L1: ﾌｧｰｽﾄQSOです"))) << session->Screen();
  EXPECT_EQ(ShownField(*session, "CALL"), "JA6FL");
  EXPECT_EQ(ShownField(*session, "NAME"), "😀");

  // The focus is in NAME with its text selected: typing replaces it, and the save goes through.
  session->Text("Kenji");
  ASSERT_TRUE(WaitForField(*session, "NAME", "Kenji")) << session->Screen();
  session->Keys("M-s");
  ASSERT_TRUE(session->WaitFor("DATAを登録してもよろしいですか？")) << session->Screen();
  session->Keys("Enter");
  ASSERT_TRUE(test::WaitUntil([&] { return test::ReadBytes(addLog).size() == 4 * test::kRecordBytes; }))
      << session->Screen();
  EXPECT_EQ(Record(test::ReadBytes(addLog), 3).substr(kName.offset, kName.width), "Kenji       ");
}

TEST(EndToEnd, AFirstQsoFoundInTheDemosJaallDirectoryFillsNameCodeAndQth) {
  DemoHome home;
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  session->Keys("C-1");
  ASSERT_TRUE(session->WaitFor(TitleBar("L1: "))) << session->Screen();
  session->Text("8J1ZEL");  // never worked in the demo log; in its directory as 松本, 100101
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitFor("[JAALL]")) << session->Screen();
  ASSERT_TRUE(WaitForField(*session, "NAME", "松本")) << session->Screen();
  EXPECT_EQ(ShownFields(session->Screen())["CODE"], "100101");
  EXPECT_EQ(ShownFields(session->Screen())["QTH"], "千代田区") << "the code's place name from the master file";
}

}  // namespace
}  // namespace zelb
