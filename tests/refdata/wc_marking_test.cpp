// W/C marking: the band of a FREQ, what one QSO adds to the marks of its place and its parent,
// and a pass over a whole log.
#include "refdata/wc_marking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "refdata/band_bits.h"
#include "refdata/master_fixture.h"
#include "storage/log_fixture.h"
#include "storage/progress.h"

namespace zelb::test {
namespace {

// The integer part of at most seven characters picks the band: leading blanks are passed over, so
// "      7" with six blanks still reads 7, while "       7" with seven leaves the 7 in the eighth
// place and gives 0. Values between bands, such as 30 or 151, also give 0.
TEST(BandBitOf, ReadsTheIntegerPartOfTheFirstSevenCharacters) {
  const struct {
    const char* freq;
    uint16_t bit;
  } cases[] = {
      {"1.9", 0x8000},    {"3.5", 0x4000},     {"7.050", 0x2000},  {"  7.050", 0x2000}, {"10.1", 0x1000},
      {"14", 0x0800},     {"18.1", 0x0400},    {"21.1", 0x0200},   {"24.9", 0x0100},    {"28.0", 0x0080},
      {"29.6", 0x0080},   {"50.1", 0x0040},    {"60", 0x0040},     {"144.10", 0x0020},  {"145.00", 0x0020},
      {"150", 0x0020},    {"430", 0x0010},     {"440.5", 0x0010},  {"1200", 0x0008},    {"1300.0", 0x0008},
      {"2400", 0x0004},   {"2500", 0x0004},    {"5600", 0x0002},   {"5700", 0x0002},    {"30", 0},
      {"2", 0},           {"0.475", 0},        {"", 0},            {"       ", 0},       {".5", 0},
      {"-7", 0},          {"139.99", 0},       {"151", 0},         {"10000", 0},        {"      7", 0x2000},
      {"       7", 0},     // the eighth character is past the field
      {"0000007", 0x2000},  // leading zeros are digits
      {"1234567890", 0},  // seven digits read: 1234567
  };
  for (const auto& c : cases) EXPECT_EQ(BandBitOf(c.freq), c.bit) << '"' << c.freq << '"';
}

// A QSO line with the fields marking reads.
std::string WcQso(const std::string& code, const std::string& freq, const std::string& qsl, char mark = '\r') {
  // Each replace overwrites only as many bytes as the argument has, so a short value leaves the
  // rest of its field as HamlogLine made it, and an empty code changes nothing.
  std::string line = HamlogLine("JA1ABC", mark);
  line.replace(FIELD_CODE.offset, code.size(), code);
  line.replace(FIELD_FREQ.offset, freq.size(), freq);
  line.replace(FIELD_QSL.offset, qsl.size(), qsl);
  return line;
}

// Cities, a county, a ward, a town, and a code shared by two lines.
std::string SmallMaster() {
  const struct {
    const char* code;
    char kind;
  } lines[] = {{"0101", '4'}, {"01001", '5'}, {"01001A", '7'}, {"01010", '5'}, {"1001", '4'},
               {"100101", '6'}, {"100102", '6'}, {"1002", '4'}, {"1001", '4'}, {"999901", '6'}};
  // Every line shares the name, kSa and '1', so only code and kind tell them apart; "1001" is
  // listed twice, and the cases below expect the first one, L1001, to take the marks.
  std::string bytes;
  for (const auto& l : lines) bytes += MasterLineBytes(l.code, "X", l.kind, kSa, '1');
  return bytes;
}

// The enumerators follow the order of SmallMaster's table, so each one is the index of that line
// in the file and of its mark word; LCount sizes the mark vectors.
enum Line : int32_t { L0101, L01001, L01001A, L01010, L1001, L100101, L100102, L1002, L1001Again, L999901, LCount };

class WcMarkingTest : public MasterTest {
 protected:
  void SetUp() override {
    ASSERT_NE(Load(SmallMaster()), nullptr);
    // The code map is built once per test from the small file, and MarksOf depends on it resolving
    // codes to lines.
    ASSERT_EQ(ReadWcCodeMap(table_, &map_), 0);
  }
  // The marks one record gives, by line.
  std::vector<WcMarkWord> MarksOf(const std::string& record) {
    // One zero word per master line, so only what this single record adds shows in the result.
    std::vector<WcMarkWord> marks(LCount, 0);
    MarkWcRecord(record, map_, marks);
    return marks;
  }
  static std::vector<WcMarkWord> Only(std::initializer_list<std::pair<Line, WcMarkWord>> set) {
    // Lines left out of the list stay 0, so Only({}) expects no marks anywhere.
    std::vector<WcMarkWord> marks(LCount, 0);
    for (const auto& [line, word] : set) marks[line] = word;
    return marks;
  }
  WcCodeMap map_;
};

// From the cases, the band bit lands in the low half of the word, and a '*' as the QSL's third
// character repeats it in the high half. For example, 7.050 gives 0x2000, and 7.050 confirmed
// gives 0x20002000. A ward or town adds the same word to its parent, and a city adds it to nothing
// else.
TEST_F(WcMarkingTest, OneRecordMarksItsPlaceAndItsParent) {
  const struct {
    const char* what;
    std::string record;
    std::vector<WcMarkWord> marks;
  } cases[] = {
      {"ward, card received", WcQso("100101", "7.050", "  *"), Only({{L100101, 0x20002000}, {L1001, 0x20002000}})},
      {"ward, no card", WcQso("100101", "7.050", "J  "), Only({{L100101, 0x2000}, {L1001, 0x2000}})},
      {"city: no parent", WcQso("1001", "145.00", "  *"), Only({{L1001, 0x00200020}})},
      {"town marks its county", WcQso("01001A", "29.6", "   "), Only({{L01001A, 0x0080}, {L01001, 0x0080}})},
      {"county, not the city with its key", WcQso("01010", "1.9", "   "), Only({{L01010, 0x8000}})},
      {"city, not the county with its key", WcQso("0101", "1.9", "   "), Only({{L0101, 0x8000}})},
      {"no band", WcQso("100101", "30", "  *"), Only({})},
      {"blank code", WcQso("", "7.050", "  *"), Only({})},
      {"unknown code", WcQso("9999", "7.050", "  *"), Only({})},
      {"ward of an unknown city", WcQso("999901", "7.050", "   "), Only({{L999901, 0x2000}})},
      {"deleted", WcQso("100101", "7.050", "  *", MARK_DELETED), Only({})},
      {"code read to its first odd character", WcQso("1001-2", "7", "   "), Only({{L1001, 0x2000}})},
      {"lower-case letter", WcQso("01001a", "7", "   "), Only({{L01001, 0x2000}})},
      {"all zeros", WcQso("000000", "7", "   "), Only({})},
  };
  // Each case starts from zeroed marks, so the expected vector is exactly what that one record
  // adds.
  for (const auto& c : cases) EXPECT_EQ(MarksOf(c.record), c.marks) << c.what;
}

// The map answers as FindMasterLine does, without reading the master file each time.
TEST_F(MasterTest, CodeMapFindsWhatFindMasterLineFinds) {
  ASSERT_NE(Load(ReadBytes(MasterData("master.txt"))), nullptr);
  WcCodeMap map;
  ASSERT_EQ(ReadWcCodeMap(table_, &map), 0);
  // Odd and absent codes come first; then the code of every line in the file is appended, blanks
  // included, so the map is checked on every key it holds and on keys it lacks.
  std::vector<std::string> codes = {"", "0", "000000", "01010", "0101", "1001-2", "1001a", "99999Z", "100101"};
  char line[kMasterLineBuffer];
  for (uint32_t i = 0; i < table_->count; ++i) {
    ASSERT_EQ(SeekMasterLine(table_, static_cast<int32_t>(i)), 0);
    ASSERT_EQ(ReadMasterLine(table_, line), 0);
    codes.emplace_back(line, kMasterCodeWidth);
  }
  for (const std::string& code : codes) {
    const WcPlace* place = FindWcPlace(map, code);
    // A missing place counts as -1, so the map must fail exactly where FindMasterLine fails.
    EXPECT_EQ(place != nullptr ? place->line : -1, FindMasterLine(table_, code)) << code;
  }
  EXPECT_EQ(FindWcPlace(map, "100101")->parent, FindMasterLine(table_, "1001"));
}

class WcPassTest : public WcMarkingTest {
 protected:
  // Closing the log and clearing the callback and injected faults before the base TearDown keeps
  // one test's hooks out of the next.
  void TearDown() override {
    CloseLogFile(log_);
    SetProgressCallback({});
    ClearFileFaults();
    MasterTest::TearDown();
  }
  void OpenLog(const std::vector<std::string>& records) {
    std::string bytes;
    for (const std::string& record : records) bytes += record;
    WriteBytes(dir_.File("BACKUP.TXT"), bytes);
    log_ = OpenLogFile(dir_.WideFile("BACKUP.TXT"));
    ASSERT_NE(log_, nullptr);
  }
  std::vector<WcMarkWord> Marks() const { return table_->index.marks; }
  LogFile* log_ = nullptr;
};

// Enough rows for several reads, with the marks of a few places among many unknown codes.
std::vector<std::string> ManyQsos() {
  // Of the 1000 rows, 996 carry the unknown code 9999 and mark nothing, and the deleted town at
  // 700 adds nothing, so only rows 3, 400 and 999 mark.
  std::vector<std::string> records(1000, WcQso("9999", "7.050", "  *"));
  records[3] = WcQso("100101", "7.050", "  *");
  records[400] = WcQso("100102", "430", "   ");
  records[700] = WcQso("01001A", "1.9", "  *", MARK_DELETED);
  records[999] = WcQso("0101", "50", "   ");
  return records;
}

TEST_F(WcPassTest, PassMarksEveryRecordOnceAndAgainAddsNothing) {
  OpenLog(ManyQsos());
  std::vector<ProgressReport> reports;
  SetProgressCallback([&reports](const ProgressReport& report) {
    reports.push_back(report);
    return ProgressAnswer::GoOn;
  });
  ASSERT_EQ(MarkLogRecords(log_, table_), 0);
  // Row 3 gives 0x20002000 to the ward and to city 1001. Row 400, at 430 and unconfirmed, gives
  // 0x0010 to 100102 and to 1001, which makes 0x20002010. Row 999, at 50 on city 0101, gives
  // 0x0040.
  const auto expected =
      Only({{L100101, 0x20002000}, {L1001, 0x20002010}, {L100102, 0x0010}, {L0101, 0x0040}});
  EXPECT_EQ(Marks(), expected);
  // The count is consistent with one Start, one Advance per record with done equal to its index,
  // and one Finish.
  ASSERT_EQ(reports.size(), 1002u);
  EXPECT_EQ(reports.front(), (ProgressReport{ProgressStage::Start, ProgressTask::MarkWorkedConfirmed, 0, 1000}));
  EXPECT_EQ(reports[500], (ProgressReport{ProgressStage::Advance, ProgressTask::MarkWorkedConfirmed, 500, 1000}));
  EXPECT_EQ(reports.back().stage, ProgressStage::Finish);
  // A second pass over the same log gives the very same marks.
  ASSERT_EQ(MarkLogRecords(log_, table_), 0);
  EXPECT_EQ(Marks(), expected);
  EXPECT_TRUE(MessageCodes().empty());
}

TEST_F(WcPassTest, CancelOrAFailedReadKeepsTheMarksSoFar) {
  OpenLog(ManyQsos());
  // Cancelling when 300 rows are done stops before row 400, so only row 3's marks remain; a cancel
  // still returns 0.
  SetProgressCallback([](const ProgressReport& report) {
    return report.done == 300 ? ProgressAnswer::Cancelled : ProgressAnswer::GoOn;
  });
  ASSERT_EQ(MarkLogRecords(log_, table_), 0);
  EXPECT_EQ(Marks(), Only({{L100101, 0x20002000}, {L1001, 0x20002000}}));
  SetProgressCallback({});

  // The file cut short behind the log's back: the pass ends at the read that fails, with one
  // message; the rows of that read are not marked.
  WriteBytes(dir_.File("BACKUP.TXT"), ReadBytes(dir_.File("BACKUP.TXT")).substr(0, 300 * kRecordBytes));
  ASSERT_EQ(MarkLogRecords(log_, table_), 0);
  EXPECT_EQ(Marks(), Only({{L100101, 0x20002000}, {L1001, 0x20002000}}));
  EXPECT_EQ(MessageCodes(), std::vector<int32_t>{4});
}

TEST_F(WcPassTest, NothingIsMarkedWhenThePassCannotStart) {
  OpenLog(ManyQsos());
  // Answering Failed to the first report makes the pass return -1 with nothing marked.
  SetProgressCallback([](const ProgressReport&) { return ProgressAnswer::Failed; });
  EXPECT_EQ(MarkLogRecords(log_, table_), -1);
  EXPECT_EQ(Marks(), Only({}));
  SetProgressCallback({});
  // A failed read of any path containing MASTER.TXT also stops the pass before it starts: -1, no
  // marks, and message 4 once.
  FileFault fault;
  fault.op = FileOp::Read;
  fault.pathPart = u"MASTER.TXT";
  InjectFileFault(fault);
  EXPECT_EQ(MarkLogRecords(log_, table_), -1);
  EXPECT_EQ(Marks(), Only({}));
  EXPECT_EQ(MessageCodes(), std::vector<int32_t>{4});
}

}  // namespace
}  // namespace zelb::test
