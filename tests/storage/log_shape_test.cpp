// Logs that are not whole 202-byte lines, and logs changed or replaced under the program.
#include <gtest/gtest.h>
#include <stdio.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/message_box.h"
#include "storage/log_file.h"
#include "storage/log_fixture.h"

namespace zelb::test {
namespace {

class LogShapeTest : public testing::Test {
 protected:
  void TearDown() override { CloseLogFile(log_); }
  LogFile* Open(const std::string& bytes) {
    WriteBytes(path_, bytes);
    ClearRecordedMessageBoxes();
    log_ = OpenLogFile(Utf16(path_));
    return log_;
  }
  // The one box shown since the last clear, as "caption|text".
  std::string OnlyBox() const {
    const auto& boxes = RecordedMessageBoxes();
    if (boxes.size() != 1) return std::to_string(boxes.size()) + " boxes";
    return Utf8(boxes[0].caption) + "|" + Utf8(boxes[0].text);
  }
  // Another program puts a new file in the log's place.
  void ReplaceUnderneath(const std::string& bytes) {
    WriteBytes(dir_.File("copy.tmp"), bytes);
    ASSERT_EQ(rename(dir_.File("copy.tmp").c_str(), path_.c_str()), 0);
  }

  TempDir dir_;
  std::string path_ = dir_.File("BACKUP.TXT");
  LogFile* log_ = nullptr;
};

struct ShapeCase {
  const char* what;
  std::string bytes;
  bool opens;
  std::string box;  // caption and a part of the text; empty: no box
};

TEST_F(LogShapeTest, OnlyWholeBackupTextsOpen) {
  const std::string three = HamlogFile({"JA1ABC", "JA1ABD", "JA1ABE"});
  std::string trimmed = three;
  trimmed.erase(202 + 150, 1);  // an editor took one trailing space off line 2
  std::string lfOnly;
  for (const char* call : {"JA1ABC", "JA1ABD"}) lfOnly += HamlogLine(call).erase(200, 1);
  std::string noise;
  for (int i = 0; i < 100000; ++i) noise += static_cast<char>((i * 7919) % 251);
  const ShapeCase cases[] = {
      {"empty", "", true, ""},
      {"whole", three, true, ""},
      {"a line one byte short", trimmed, false, "ZELB0011-E|ファイル「" + path_ + "」の2行目は201バイトです"},
      {"a short last line", three + "JA1ABF\r\n", false, "の4行目は8バイトです"},
      {"LF line ends", lfOnly, false, "ZELB0010-E|ファイル「" + path_ + "」はTurbo HAMLOGのバックアップテキストではありません。\n行の終わりがCR LFではなくLFだけです。"},
      {"random bytes", noise, false, "ZELB0010-E|"},
      {"a text file", "hello\nworld\n", false, "1行目が6バイトです"},
      {"a cut-off append", three + std::string(50, 'X'), true, "ZELB0013-W|ファイル「" + path_ + "」の末尾50バイトは行になっていません。"},
      // An editor dropped the last line's CR LF: a whole QSO, never to be overwritten.
      {"a last line without its line end", three + HamlogLine("JA1ABF").substr(0, 200), false, "の4行目は200バイトです"},
      {"a last line without its LF", three + HamlogLine("JA1ABF").substr(0, 201), false, "の4行目は201バイトです"},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Open(c.bytes) != nullptr, c.opens);
    if (c.box.empty()) {
      EXPECT_TRUE(RecordedMessageBoxes().empty()) << OnlyBox();
    } else {
      EXPECT_NE(OnlyBox().find(c.box), std::string::npos) << OnlyBox();
    }
    EXPECT_EQ(ReadBytes(path_), c.bytes);  // looking never writes
    CloseLogFile(log_);
    log_ = nullptr;
  }
}

TEST_F(LogShapeTest, AnAppendAfterACutOffOneLandsOnTheWholeLines) {
  ASSERT_NE(Open(HamlogFile({"JA1ABC"}) + "JA1ABD  "), nullptr);
  QsoRecord record = RecordFromLine(HamlogLine("JA1ABE"));
  ASSERT_EQ(AppendRecord(log_, &record), 0);
  EXPECT_EQ(ReadBytes(path_), HamlogFile({"JA1ABC", "JA1ABE"}));
}

// A delete that shifts rows drops only its row: the bytes after the last whole line (a last
// QSO that lost its CR LF, a cut-off append, a DOS end-of-file mark) stay for the next new
// QSO to overwrite, as message 13 told.
TEST_F(LogShapeTest, AShiftingDeleteKeepsTheTrailingBytes) {
  const std::string lastQso = HamlogLine("JA1ABF");
  for (const std::string& tail : {std::string("\x1a"), lastQso.substr(0, 150), lastQso.substr(0, 199)}) {
    SCOPED_TRACE(tail.size());
    ASSERT_NE(Open(HamlogFile({"JA1ABC", "JA1ABD", "JA1ABE"}) + tail), nullptr);
    ASSERT_EQ(DeleteRecord(log_, 1), 0);
    EXPECT_EQ(ReadBytes(path_), HamlogFile({"JA1ABC", "JA1ABE"}) + tail);
    QsoRecord record;
    ASSERT_EQ(GetRecord(log_, 1, &record), 0);
    EXPECT_EQ(FieldText(record, FIELD_CALL), "JA1ABE ");
    record = RecordFromLine(HamlogLine("JA1XYZ"));
    ASSERT_EQ(AppendRecord(log_, &record), 0);
    EXPECT_EQ(ReadBytes(path_), HamlogFile({"JA1ABC", "JA1ABE", "JA1XYZ"}));
    CloseLogFile(log_);
    log_ = nullptr;
  }
}

// Another program shifts the lines while the log is open: the read that meets it says so
// once, and from then on nothing is written into the file.
TEST_F(LogShapeTest, ALineBrokenUnderTheProgramStopsEveryWrite) {
  ASSERT_NE(Open(HamlogFile({"JA1ABC", "JA1ABD", "JA1ABE", "JA1ABF"})), nullptr);
  std::string shifted = HamlogFile({"JA1ABC", "JA1ABD", "JA1ABE", "JA1ABF"});
  shifted.erase(202 + 100, 1);
  WriteBytes(path_, shifted);  // in place: the same file, as an editor saving over it
  ClearRecordedMessageBoxes();
  QsoRecord record;
  EXPECT_EQ(GetRecord(log_, 2, &record), -1);
  EXPECT_EQ(GetRecord(log_, 0, &record), 0);  // rows before the damage still read
  EXPECT_NE(OnlyBox().find("ZELB0016-E|ファイル「" + path_ + "」は読み取り専用です（3行目が壊れています）"),
            std::string::npos)
      << OnlyBox();
  ClearRecordedMessageBoxes();
  QsoRecord fresh = RecordFromLine(HamlogLine("JA1XYZ"));
  EXPECT_EQ(AppendRecord(log_, &fresh), -1);
  EXPECT_EQ(MarkRecord(log_, 0, MARK_DELETED), -1);
  EXPECT_EQ(DeleteRecord(log_, 0), -1);
  EXPECT_EQ(RecordedMessageBoxes().size(), 3u);
  EXPECT_EQ(ReadBytes(path_), shifted);
}

struct ChangeCase {
  const char* what;
  std::function<void(const std::string& path)> change;      // done by another program
  std::vector<std::pair<uint32_t, std::string>> reads;      // a row and its call; "" fails
  std::vector<std::string> captions;                        // the messages those reads gave
};

// Another program cuts or rewrites the log while it is open (its records are read from a
// mapping of the file): every read that meets the change says so, and none ends the program.
TEST_F(LogShapeTest, ALogCutOrRewrittenByAnotherProgramGivesAMessageNeverACrash) {
  std::vector<std::string> calls, others;
  for (int i = 0; i < 100; ++i) {
    calls.push_back("C" + std::to_string(i));
    others.push_back("N" + std::to_string(i));
  }
  const std::string before = HamlogFile(calls);  // five pages of memory
  std::string shifted = before;
  shifted.erase(20 * 202 + 100, 1);
  auto cutTo = [](uintmax_t size) {
    return [size](const std::string& path) { std::filesystem::resize_file(path, size); };
  };
  auto rewriteWith = [](const std::string& bytes) {
    return [bytes](const std::string& path) { WriteBytes(path, bytes); };
  };
  const std::string cut = "ZELB0004-E";
  const ChangeCase cases[] = {
      {"cut to nothing", cutTo(0), {{0, ""}, {50, ""}, {99, ""}}, {cut, cut, cut}},
      {"cut inside a row", cutTo(30 * 202 + 50), {{10, "C10"}, {30, ""}, {60, ""}, {29, "C29"}}, {cut, cut}},
      {"cut at a page's end", cutTo(8192), {{39, "C39"}, {40, ""}, {41, ""}, {99, ""}, {0, "C0"}}, {cut, cut, cut}},
      {"rewritten with other QSOs", rewriteWith(HamlogFile(others)), {{5, "N5"}, {99, "N99"}}, {}},
      {"rewritten with a line one byte short", rewriteWith(shifted), {{10, "C10"}, {50, ""}, {19, "C19"}},
       {"ZELB0016-E"}},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(Open(before), nullptr);
    ASSERT_TRUE(InOtherProcess([&c, this] {
      c.change(path_);
      return true;
    }));
    for (const auto& [row, call] : c.reads) {
      QsoRecord record;
      const int result = GetRecord(log_, row, &record);
      EXPECT_EQ(result, call.empty() ? -1 : 0) << row;
      if (result == 0) {
        EXPECT_EQ(FieldText(record, FIELD_CALL), call + std::string(7 - call.size(), ' '));
      }
    }
    std::vector<std::string> captions;
    for (const auto& box : RecordedMessageBoxes()) {
      captions.push_back(Utf8(box.caption));
      if (captions.back() == cut) {
        EXPECT_NE(Utf8(box.text).find("LastError:00000000"), std::string::npos) << Utf8(box.text);
      }
    }
    EXPECT_EQ(captions, c.captions);
    CloseLogFile(log_);
    log_ = nullptr;
  }
}

// Another program appended to the log in place (or cut it): no write goes by the old count,
// and a shift never drops the appended rows.
TEST_F(LogShapeTest, ALogLengthenedOrShortenedUnderTheProgramIsCountedAgainBeforeAnyWrite) {
  ASSERT_NE(Open(HamlogFile({"JA1ABC", "JA1ABD"})), nullptr);
  const std::string longer = HamlogFile({"JA1ABC", "JA1ABD", "JA1ABE"});
  WriteBytes(path_, longer);
  ClearRecordedMessageBoxes();
  EXPECT_EQ(DeleteRecord(log_, 0), -1);
  EXPECT_NE(OnlyBox().find("ZELB0017-W|ファイル「" + path_ + "」はほかのプログラムに書き換えられました（2件から3件に）"),
            std::string::npos)
      << OnlyBox();
  EXPECT_EQ(ReadBytes(path_), longer);
  ASSERT_EQ(DeleteRecord(log_, 0), 0);  // counted again: the delete keeps the appended row
  EXPECT_EQ(ReadBytes(path_), HamlogFile({"JA1ABD", "JA1ABE"}));
}

// A log replaced by a fresh copy (cp, then mv over it) is opened anew before any write: the
// write that found it out is not done, since its row meant the old file's record.
TEST_F(LogShapeTest, AReplacedLogIsOpenedAnewBeforeAnyWrite) {
  ASSERT_NE(Open(HamlogFile({"JA1ABC", "JA1ABD"})), nullptr);
  const std::string copy = HamlogFile({"JA1ABC", "JA1ABD", "JA1ABE"});
  ReplaceUnderneath(copy);
  ClearRecordedMessageBoxes();
  EXPECT_EQ(MarkRecord(log_, 1, MARK_DELETED), -1);
  EXPECT_NE(OnlyBox().find("ZELB0014-W|ファイル「" + path_ + "」はほかのプログラムに置き換えられました"),
            std::string::npos)
      << OnlyBox();
  EXPECT_EQ(ReadBytes(path_), copy);
  EXPECT_EQ(log_->recordCount, 3u);
  QsoRecord record;
  ASSERT_EQ(GetRecord(log_, 2, &record), 0);
  EXPECT_EQ(FieldText(record, FIELD_CALL), "JA1ABE ");
  // Now the write reaches the file the name stands for.
  ASSERT_EQ(MarkRecord(log_, 1, MARK_DELETED), 0);
  EXPECT_EQ(ReadBytes(path_)[202 + 200], 'D');
  ASSERT_EQ(DeleteRecord(log_, 0), 0);
  EXPECT_EQ(ReadBytes(path_).size(), 404u);
}

// A log removed under the program: every write is refused with the failed open, and never
// with the word that the log was opened again; put back, it is opened and written again.
TEST_F(LogShapeTest, ARemovedLogIsNotSaidToBeOpenedAgain) {
  const std::string bytes = HamlogFile({"JA1ABC", "JA1ABD"});
  ASSERT_NE(Open(bytes), nullptr);
  ASSERT_EQ(std::remove(path_.c_str()), 0);
  for (int attempt = 0; attempt < 2; ++attempt) {
    ClearRecordedMessageBoxes();
    EXPECT_EQ(MarkRecord(log_, 1, MARK_DELETED), -1);
    EXPECT_NE(OnlyBox().find("ZELB0002-E|ファイル「" + path_ + "」のオープンに失敗しました"),
              std::string::npos)
        << OnlyBox();
  }
  WriteBytes(path_, bytes);
  ClearRecordedMessageBoxes();
  EXPECT_EQ(MarkRecord(log_, 1, MARK_DELETED), -1);
  EXPECT_NE(OnlyBox().find("ZELB0014-W"), std::string::npos) << OnlyBox();
  ASSERT_EQ(MarkRecord(log_, 1, MARK_DELETED), 0);
  EXPECT_EQ(ReadBytes(path_)[202 + 200], 'D');
}

}  // namespace
}  // namespace zelb::test
