// The default-value lists in memory and in their file: loading, promoting, snapshots, saving,
// and every way the file can fail without losing what the user keeps in it.
#include "entry/default_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "support/test_support.h"

namespace zelb {
namespace {

using Texts = std::vector<std::u16string>;

constexpr char kHeader[] = "# Zelbook for WindowsCE Default File\n# Create : ZelbCE Ver. 1.00\n";

Texts List(int list) {
  const DefaultValueList& values = GetDefaultValueList(list);
  return Texts(values.begin(), values.end());
}

Texts Boxes() {
  Texts boxes;
  for (const auto& box : RecordedMessageBoxes()) boxes.push_back(box.caption + u" " + box.text);
  return boxes;
}

class DefaultValuesTest : public testing::Test {
 protected:
  void Write(const std::string& bytes) { test::WriteBytes(dir_.File("ZelbCE.ZBE"), bytes); }
  std::string Read() const { return test::ReadBytes(dir_.File("ZelbCE.ZBE")); }
  std::u16string Path() const { return dir_.WideFile("ZelbCE.ZBE"); }
  std::string PathUtf8() const { return dir_.File("ZelbCE.ZBE"); }
  // Lists the user has, from a file that loaded whole.
  void LoadUsersFile() {
    Write("FREQ:7\nFREQ:14\nFREQ:21\nMODE:CW\nREMK:QSL via bureau\n");
    ASSERT_EQ(LoadDefaultsFile(Path()), 0);
  }

  test::TempDir dir_;
};

TEST_F(DefaultValuesTest, LoadingFillsTheListsInFileOrder) {
  Write("# notes of my own\nFREQ:7\nFREQ 3.5\nREMK:QSL via bureau\nfreq:10\n  MODE :  SSB\nMODE:CW\nRSTH:59  \nQSL-:J");
  ASSERT_EQ(LoadDefaultsFile(Path()), 0);
  EXPECT_EQ(List(DEFAULT_FREQ), (Texts{u"7"}));
  EXPECT_EQ(List(DEFAULT_MODE), (Texts{u"SSB", u"CW"}));
  EXPECT_EQ(List(DEFAULT_REMK), (Texts{u"QSL via bureau"}));
  EXPECT_EQ(List(DEFAULT_RSTH), (Texts{u"59  "}));
  EXPECT_EQ(List(DEFAULT_QSL), (Texts{u"J"}));  // the last line had no LF
  ASSERT_NE(FirstDefaultValue(DEFAULT_MODE), nullptr);
  EXPECT_EQ(*FirstDefaultValue(DEFAULT_MODE), u"SSB");
  EXPECT_EQ(FirstDefaultValue(DEFAULT_REM1), nullptr);
  EXPECT_EQ(FirstDefaultValue(kDefaultListCount), nullptr);
  EXPECT_EQ(DefaultsFileName(), Path());
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(DefaultValuesTest, APromotedValueMovesToTheHeadAndTheFileFollows) {
  LoadUsersFile();
  ASSERT_EQ(PromoteDefaultValue(DEFAULT_FREQ, u"14"), 0);
  EXPECT_EQ(List(DEFAULT_FREQ), (Texts{u"14", u"7", u"21"}));
  ASSERT_EQ(PromoteDefaultValue(DEFAULT_FREQ, u"14"), 0);
  ASSERT_EQ(PromoteDefaultValue(DEFAULT_MODE, u"FT8"), 0);
  ASSERT_EQ(PromoteDefaultValue(DEFAULT_REM1, u""), 0);
  EXPECT_EQ(List(DEFAULT_MODE), (Texts{u"FT8", u"CW"}));
  EXPECT_EQ(List(DEFAULT_REM1), (Texts{u""}));
  EXPECT_EQ(PromoteDefaultValue(kDefaultListCount, u"x"), -1);

  ASSERT_EQ(SaveDefaultsFile(), 0);
  // The REMK value the user wrote by hand is kept; the empty REM1 entry is not written.
  EXPECT_EQ(Read(), std::string(kHeader) + "FREQ:14\nFREQ:7\nFREQ:21\nMODE:FT8\nMODE:CW\nREMK:QSL via bureau\n");
  EXPECT_FALSE(PathExists(dir_.WideFile(".ZelbCE.ZBE.new")));
}

TEST_F(DefaultValuesTest, CancellingPutsTheListsAndTheFileBack) {
  LoadUsersFile();
  ASSERT_EQ(SnapshotDefaultLists(), 0);
  const std::u16string kept = DefaultsFileName();
  // The settings dialog loads another file and changes a list...
  test::WriteBytes(dir_.File("OTHER.ZBE"), "FREQ:430\n");
  ASSERT_EQ(LoadDefaultsFile(dir_.WideFile("OTHER.ZBE")), 0);
  ASSERT_EQ(PromoteDefaultValue(DEFAULT_MODE, u"FM"), 0);
  // ...and is cancelled.
  ASSERT_EQ(SetDefaultsFileName(kept), 0);
  RestoreDefaultLists();
  EXPECT_EQ(List(DEFAULT_FREQ), (Texts{u"7", u"14", u"21"}));
  EXPECT_EQ(List(DEFAULT_MODE), (Texts{u"CW"}));
  EXPECT_EQ(DefaultsFileName(), Path());
  ASSERT_EQ(SaveDefaultsFile(), 0);  // the file was read whole: it may be written again
  EXPECT_EQ(test::ReadBytes(dir_.File("OTHER.ZBE")), "FREQ:430\n");

  RestoreDefaultLists();  // no snapshot any more: nothing happens
  EXPECT_EQ(List(DEFAULT_FREQ), (Texts{u"7", u"14", u"21"}));
  ASSERT_EQ(SnapshotDefaultLists(), 0);
  FreeDefaultLists();
  DiscardDefaultSnapshot();
  RestoreDefaultLists();
  EXPECT_TRUE(List(DEFAULT_FREQ).empty());
}

// A snapshot is a copy: a value the user wrote twice is still there twice after a cancel.
TEST_F(DefaultValuesTest, ASnapshotKeepsEveryEntry) {
  Write("FREQ:7\nFREQ:14\nFREQ:7\n");
  ASSERT_EQ(LoadDefaultsFile(Path()), 0);
  ASSERT_EQ(SnapshotDefaultLists(), 0);
  EXPECT_EQ(List(DEFAULT_FREQ), (Texts{u"7", u"14", u"7"}));
  ASSERT_EQ(PromoteDefaultValue(DEFAULT_FREQ, u"14"), 0);
  RestoreDefaultLists();
  EXPECT_EQ(List(DEFAULT_FREQ), (Texts{u"7", u"14", u"7"}));
}

TEST_F(DefaultValuesTest, AMissingFileIsOneTheNextSaveMakes) {
  LoadUsersFile();
  const std::u16string path = dir_.WideFile("NEW.ZBE");
  EXPECT_EQ(LoadDefaultsFile(path), 1);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(DefaultsFileName(), path);
  EXPECT_EQ(List(DEFAULT_FREQ), (Texts{u"7", u"14", u"21"}));
  EXPECT_TRUE(Boxes().empty());
  ASSERT_EQ(SaveDefaultsFile(), 0);
  EXPECT_EQ(test::ReadBytes(dir_.File("NEW.ZBE")), std::string(kHeader) + "FREQ:7\nFREQ:14\nFREQ:21\nMODE:CW\nREMK:QSL via bureau\n");

  EXPECT_EQ(LoadDefaultsFile(dir_.WideFile("no/such/folder.ZBE")), 1);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(DefaultValuesTest, AFileThatAppearedAfterTheLoadIsNotWrittenOver) {
  EXPECT_EQ(LoadDefaultsFile(Path()), 1);
  Write("FREQ:50\n");  // copied in by hand while the program runs
  ASSERT_EQ(PromoteDefaultValue(DEFAULT_FREQ, u"7"), 0);
  EXPECT_EQ(SaveDefaultsFile(), -1);
  EXPECT_EQ(Read(), "FREQ:50\n");
  EXPECT_EQ(Boxes(), Texts{u"ZELB1212-E 既定値ファイル「" + Path() +
                           u"」には読み込んでいない内容があるため、書き換えませんでした。\nファイルを直してから、起動し直すか選び直してください。"});
}

// A file that cannot be read whole leaves the lists as they were, is said once, and is never
// written over; reading it again once it is mended makes it writable again.
TEST_F(DefaultValuesTest, AFileNotReadWholeIsToldAndKept) {
  struct Case {
    const char* name;
    std::string bytes;
    FileFault fault;
    int result;
    std::u16string box;  // the start of the one message
    Texts freqAfter;
  };
  const FileFault none{.op = FileOp::LastWriteTime, .count = 0};
  const Case cases[] = {
      {"unreadable", "FREQ:50\n", {.op = FileOp::Open, .error = ERROR_ACCESS_DENIED}, -1,
       u"ZELB0002-E ファイル「" + Path() + u"」のオープンに失敗しました。\nLastError:00000005", {u"7", u"14", u"21"}},
      {"a read that fails", "FREQ:50\n", {.op = FileOp::Read, .error = ERROR_NOT_READY}, -1,
       u"ZELB0004-E ファイルの読み込みに失敗しました。\nLastError:00000015\n「" + Path() + u"」", {u"7", u"14", u"21"}},
      {"a NUL byte", std::string("FREQ:50\nMODE:C\0W\n", 17), none, -1,
       u"ZELB1210-E ファイル「" + Path() + u"」は既定値ファイルとして読めません。\n値は読み込まず、このファイルは書き換えません。\n2行目にNULバイトがあります",
       {u"7", u"14", u"21"}},
      {"too large", "FREQ:50\n" + std::string(1 << 20, '#'), none, -1,
       u"ZELB1210-E ファイル「" + Path() + u"」は既定値ファイルとして読めません。\n値は読み込まず、このファイルは書き換えません。\n1048584バイトあります",
       {u"7", u"14", u"21"}},
      {"damaged lines", "FREQ:50\nREM1:\x93\xfa\x82\nFREQ:28\nMODE:\x85\x40\n", none, 0,
       u"ZELB1211-E 既定値ファイル「" + Path() + u"」の2行目は文字として読めないバイトを含みます（そのような行は2行）。",
       {u"50", u"28"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("FREQ:7\nFREQ:14\nFREQ:21\n");
    ASSERT_EQ(LoadDefaultsFile(Path()), 0);
    Write(c.bytes);
    ClearRecordedMessageBoxes();
    InjectFileFault(c.fault);
    EXPECT_EQ(LoadDefaultsFile(Path()), c.result);
    ClearFileFaults();
    EXPECT_EQ(List(DEFAULT_FREQ), c.freqAfter);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].substr(0, c.box.size()), c.box);

    ClearRecordedMessageBoxes();
    EXPECT_EQ(SaveDefaultsFile(), -1);
    EXPECT_EQ(Read(), c.bytes);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].substr(0, 10), u"ZELB1212-E");

    Write("FREQ:3.5\n");  // mended
    ASSERT_EQ(LoadDefaultsFile(Path()), 0);
    ASSERT_EQ(SaveDefaultsFile(), 0);
  }
}

// A save that fails at any step says so, leaves the old file whole and leaves no new file.
TEST_F(DefaultValuesTest, AFailedSaveLeavesTheOldFile) {
  struct Case {
    FileFault fault;
    std::u16string box;
  };
  const std::u16string reason = u"\n「" + Path() + u"」: ";
  const Case cases[] = {
      {{.op = FileOp::Open, .error = ERROR_ACCESS_DENIED, .pathPart = u".new"},
       u"ZELB0002-E ファイル「" + Path() + u"」のオープンに失敗しました。\nLastError:00000005"},
      {{.op = FileOp::Write, .error = ERROR_DISK_FULL, .pathPart = u".new", .limit = 40},
       u"ZELB0005-E ファイルの書き込みに失敗しました" + reason},
      {{.op = FileOp::Flush, .error = ERROR_WRITE_FAULT}, u"ZELB0005-E ファイルの書き込みに失敗しました" + reason},
      {{.op = FileOp::Replace, .error = ERROR_ACCESS_DENIED}, u"ZELB0005-E ファイルの書き込みに失敗しました" + reason},
  };
  LoadUsersFile();
  const std::string before = Read();
  ASSERT_EQ(PromoteDefaultValue(DEFAULT_FREQ, u"430"), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(test::Utf8(c.box));
    ClearRecordedMessageBoxes();
    InjectFileFault(c.fault);
    EXPECT_EQ(SaveDefaultsFile(), -1);
    ClearFileFaults();
    EXPECT_EQ(Read(), before);
    EXPECT_FALSE(PathExists(dir_.WideFile(".ZelbCE.ZBE.new")));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].substr(0, c.box.size()), c.box);
  }
  ASSERT_EQ(SaveDefaultsFile(), 0);
  EXPECT_EQ(Read().substr(sizeof kHeader - 1, 10), "FREQ:430\nF");
}

TEST_F(DefaultValuesTest, ANameThatDiffersInCaseIsTheSameFile) {
  test::WriteBytes(dir_.File("zelbce.zbe"), "MODE:CW\n");
  ASSERT_EQ(LoadDefaultsFile(Path()), 0);
  EXPECT_EQ(List(DEFAULT_MODE), (Texts{u"CW"}));
  ASSERT_EQ(PromoteDefaultValue(DEFAULT_MODE, u"SSB"), 0);
  ASSERT_EQ(SaveDefaultsFile(), 0);
  EXPECT_FALSE(PathExists(Path()));
  EXPECT_EQ(test::ReadBytes(dir_.File("zelbce.zbe")), std::string(kHeader) + "MODE:SSB\nMODE:CW\n");
}

TEST_F(DefaultValuesTest, WithoutAFileNameNothingIsWritten) {
  ASSERT_EQ(PromoteDefaultValue(DEFAULT_FREQ, u"7"), 0);
  EXPECT_EQ(SaveDefaultsFile(), 0);
  ASSERT_EQ(SetDefaultsFileName(Path()), 0);
  ASSERT_EQ(SetDefaultsFileName(u""), 0);
  EXPECT_EQ(SaveDefaultsFile(), 0);
  EXPECT_FALSE(PathExists(Path()));
}

// Each allocation that fails is told with message 1 and leaves everything as it was.
TEST_F(DefaultValuesTest, MemoryThatRunsOutChangesNothing) {
  LoadUsersFile();
  ASSERT_EQ(SnapshotDefaultLists(), 0);
  Write("FREQ:50\nFREQ:28\n");

  InjectAllocFailure(1);  // the first entry, after the buffer the file is read into
  EXPECT_EQ(LoadDefaultsFile(Path()), -1);
  EXPECT_EQ(List(DEFAULT_FREQ), (Texts{u"7", u"14", u"21"}));

  InjectAllocFailure(0);
  EXPECT_EQ(PromoteDefaultValue(DEFAULT_MODE, u"SSB"), -1);
  EXPECT_EQ(List(DEFAULT_MODE), (Texts{u"CW"}));

  InjectAllocFailure(3);  // a copy of the fourth entry
  EXPECT_EQ(SnapshotDefaultLists(), -1);
  FreeDefaultLists();
  RestoreDefaultLists();  // the failed snapshot took the earlier one with it
  EXPECT_TRUE(List(DEFAULT_FREQ).empty());

  InjectAllocFailure(0);
  EXPECT_EQ(SetDefaultsFileName(u"/elsewhere.ZBE"), -1);
  EXPECT_EQ(DefaultsFileName(), Path());

  const std::vector<MessageBoxRecord>& boxes = RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 4u);
  for (const MessageBoxRecord& box : boxes) EXPECT_EQ(box.caption, u"ZELB0001-E");
  EXPECT_EQ(boxes[3].text, u"ワーク領域確保に失敗しました Size:30");
}

}  // namespace
}  // namespace zelb
