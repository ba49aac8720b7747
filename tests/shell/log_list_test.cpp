#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/files.h"
#include "shell/call_history.h"
#include "shell/shell_probe.h"

namespace zelb {
namespace {

using test::Cell;
using test::ShellTest;

std::vector<std::string> TenCalls() {
  std::vector<std::string> calls;
  for (int i = 0; i < 10; ++i) calls.push_back("JA1A" + std::string(1, static_cast<char>('A' + i)) + "A");
  return calls;
}

class RowMappingTest : public ShellTest, public testing::WithParamInterface<bool> {};

TEST_P(RowMappingTest, ItemsMapToRowsInTheChosenOrder) {
  const bool descending = GetParam();
  struct Case {
    bool descending;
    int item;
    const char* number;
    const char* call;
    int rowData;
  };
  const Case cases[] = {
      {false, 0, "1", "JA1AAA", 0},
      {false, 9, "10", "JA1AJA", 9},
      {true, 0, "10", "JA1AJA", 9},
      {true, 9, "1", "JA1AAA", 0},
      {true, 3, "7", "JA1AGA", 6},
  };
  Start(TenCalls(), test::kPlainFlags | (descending ? WF_DESCENDING : 0));
  ASSERT_EQ(test::ShownListId(), LIST_BASE);
  HWND window = FindLogList(LIST_BASE)->window;
  for (const Case& c : cases) {
    if (c.descending != descending) continue;
    SCOPED_TRACE(testing::Message() << "item " << c.item);
    EXPECT_EQ(Cell(LIST_BASE, c.item, COL_ROWID), c.number);
    EXPECT_EQ(Cell(LIST_BASE, c.item, COL_CALL), c.call);
    ListViewItem data;
    data.mask = LVIF_PARAM;
    data.item = c.item;
    SendMessage(window, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&data));
    EXPECT_EQ(data.param, c.rowData);
  }
  // The start moves to the newest record: the last row, or the top when newest first.
  EXPECT_EQ(SendMessage(window, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), descending ? 0 : 9);
}

INSTANTIATE_TEST_SUITE_P(Order, RowMappingTest, testing::Bool());

TEST_F(ShellTest, CellsCutTrailingSpacesAndMarkDeletedCalls) {
  std::string named = test::HamlogLine("JA1AAA", '\r', "240101", "TOKYO ");
  named.replace(FIELD_NAME.offset, 5, "TARO ");
  StartWithLines({named, test::HamlogLine("JA1BBB", 'D'), test::HamlogLine("J", '\r', "240102")});
  struct Case {
    int item;
    int column;
    const char* text;
  };
  const Case cases[] = {
      {0, COL_CALL, "JA1AAA"}, {0, COL_QTH, "TOKYO"},  {0, COL_NAME, "TARO"},
      {0, COL_QSL, " "},       {0, COL_REMARKS2, " "}, {0, COL_TIME, "1234J"},
      {1, COL_CALL, "*JA1BBB"}, {1, COL_ROWID, "2"},   {2, COL_CALL, "J"},
      {2, COL_DATE, "240102"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cell(LIST_BASE, c.item, c.column), c.text) << "item " << c.item << " column " << c.column;
  }
  EXPECT_EQ(test::ItemCount(LIST_BASE), 3);  // the deleted record is still listed
}

// A card that stops answering must not stack one box per cell and repaint.
TEST_F(ShellTest, AFailingReadReportsOnceUntilTheListIsRefreshed) {
  Start(TenCalls());
  FileFault fault;
  fault.op = FileOp::Read;
  fault.count = -1;
  fault.pathPart = u"BACKUP";
  InjectFileFault(fault);
  RefreshLogListById(LIST_BASE);
  const std::string screen = Screen();
  Screen();
  EXPECT_EQ(Cell(LIST_BASE, 2, COL_CALL), "");
  EXPECT_EQ(test::MessageCodes().size(), 1u) << screen;
  EXPECT_EQ(screen.find("JA1A"), std::string::npos) << screen;

  ClearFileFaults();
  RefreshLogListById(LIST_BASE);
  EXPECT_EQ(Cell(LIST_BASE, 2, COL_CALL), "JA1ACA");
  EXPECT_NE(Screen().find("JA1AJA"), std::string::npos);
  EXPECT_EQ(test::MessageCodes().size(), 1u);
}

// A box's own loop repaints the list under it, which asks for the failing row again: the
// failure is still reported once. A log that shrank or grew meanwhile is counted anew at the
// next refresh.
TEST_F(ShellTest, AReadFailingWhileTheBoxRepaintsIsReportedOnceAndARefreshCountsTheLogAgain) {
  Start(TenCalls());
  std::vector<std::string> captions;
  SetMessageBoxPresenter([&](Window*, const std::u16string&, const std::u16string& caption, uint32_t) {
    captions.push_back(test::Utf8(caption));
    if (captions.size() < 5) Screen();  // as the box's loop does; more boxes mean it went round
    return IDOK;
  });
  const std::string all = test::ReadBytes(logPath_);
  test::WriteBytes(logPath_, all.substr(0, 9 * kRecordBytes));  // the last record gone
  const std::string screen = Screen();
  EXPECT_EQ(captions, std::vector<std::string>{"ZELB0004-E"}) << screen;
  EXPECT_EQ(Cell(LIST_BASE, 0, COL_CALL), "");  // nothing is read until the refresh
  EXPECT_EQ(captions.size(), 1u);

  struct Case {
    size_t records;
    int lastItem;
    const char* lastCall;
  };
  const Case cases[] = {{9, 8, "JA1AIA"}, {10, 9, "JA1AJA"}, {9, 8, "JA1AIA"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records);
    test::WriteBytes(logPath_, all.substr(0, c.records * kRecordBytes));
    RefreshLogListById(LIST_BASE);
    EXPECT_EQ(test::ItemCount(LIST_BASE), c.lastItem + 1);
    EXPECT_EQ(Cell(LIST_BASE, c.lastItem, COL_CALL), c.lastCall);
    EXPECT_NE(Screen().find(c.lastCall), std::string::npos);
  }
  EXPECT_EQ(captions.size(), 1u);
}

// A repaint reads each shown row once, not once per cell.
TEST_F(ShellTest, APaintReadsEachShownRowOnce) {
  std::vector<std::string> calls;
  for (int i = 0; i < 100; ++i) calls.push_back("JA1" + std::to_string(100 + i));
  Start(calls);
  const auto page = static_cast<int>(SendMessage(FindLogList(LIST_BASE)->window, LVM_GETCOUNTPERPAGE));
  ASSERT_GT(page, 5);
  RefreshLogListById(LIST_BASE);
  FileFault fault;
  fault.op = FileOp::Read;
  fault.skip = page;  // one more read than there are rows on screen fails
  fault.count = -1;
  fault.pathPart = u"BACKUP";
  InjectFileFault(fault);
  const std::string screen = Screen();
  EXPECT_TRUE(RecordedMessageBoxes().empty()) << screen;
  EXPECT_NE(screen.find("JA1199"), std::string::npos) << screen;
}

TEST_F(ShellTest, CtrlLShowsEveryListInTurn) {
  Start({"JA1AAA", "JA1BBB"});
  AddLogCommand(IDM_NEW_ADD_LOG, dir_.File("ADD.TXT"));
  ASSERT_EQ(SearchCallHistory(nullptr, HISTORY_EXACT, "JA1AAA"), 0);
  std::set<uint32_t> seen;
  for (int i = 0; i < 3; ++i) {
    PressKey("Ctrl+L");
    Run();
    seen.insert(test::ShownListId());
    EXPECT_EQ(GetFocus(), ShownLogList()->window);
  }
  EXPECT_EQ(seen, (std::set<uint32_t>{LIST_BASE, LIST_ADD, LIST_HISTORY}));
}

// The id names the list; its kind decides how its control is made. An id of no list makes none.
TEST_F(ShellTest, EachListIdMakesAListOfItsKind) {
  Start({"JA1AAA", "JA1BBB"});
  AddLogCommand(IDM_NEW_ADD_LOG, dir_.File("ADD.TXT"));
  struct Case {
    uint32_t id;
    LogListKind kind;
    bool ownerData;
  };
  const Case cases[] = {
      {LIST_BASE, LogListKind::Base, true},
      {LIST_ADD, LogListKind::Add, true},
      {LIST_HISTORY, LogListKind::History, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const LogList* list = FindLogList(c.id);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->kind, c.kind);
    EXPECT_EQ((GetWindowStyle(list->window) & LVS_OWNERDATA) != 0, c.ownerData);
  }
  const uint32_t unknown = LIST_BASE | LIST_HISTORY;
  EXPECT_EQ(CreateLogList(MainWindow(), unknown, GetSettings().BaseLog), -1);
  EXPECT_EQ(FindLogList(unknown), nullptr);
}

// Widths follow the shown list into the others at once, and reach the registry only at exit.
TEST_F(ShellTest, ColumnWidthsStayInStepAndAreSavedAtExit) {
  Start({"JA1AAA", "JA1BBB"});
  AddLogCommand(IDM_NEW_ADD_LOG, dir_.File("ADD.TXT"));
  test::Command(IDM_SHOW_BASE_LIST);
  Run();
  ASSERT_EQ(test::ShownListId(), LIST_BASE);
  SendMessage(FindLogList(LIST_BASE)->window, LVM_DRAGCOLUMN, COL_QTH, 57);
  for (uint32_t id : {LIST_BASE, LIST_ADD, LIST_HISTORY}) EXPECT_EQ(test::ColumnWidth(id, COL_QTH), 57) << id;
  EXPECT_EQ(test::ColumnWidth(LIST_ADD, COL_CALL), 100);
  EXPECT_EQ(test::RegistryDword(u"QTH") & 0xFFFF, 100u);

  // A resize in the add list reaches the base list the same way.
  ShowLogListById(LIST_ADD);
  SendMessage(FindLogList(LIST_ADD)->window, LVM_DRAGCOLUMN, COL_CALL, 120);
  EXPECT_EQ(test::ColumnWidth(LIST_BASE, COL_CALL), 120);
  EXPECT_EQ(test::ColumnWidth(LIST_HISTORY, COL_CALL), 120);

  PressKey("Alt+X");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(test::RegistryDword(u"QTH"), (14u << 24) | 57u);
  EXPECT_EQ(test::RegistryDword(u"CALL"), (2u << 24) | 120u);
}

}  // namespace
}  // namespace zelb
