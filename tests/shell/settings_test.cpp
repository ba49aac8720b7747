/*
 * Tests for loading and saving the settings and layout values in the registry file at
 * RegistryFilePath, read back through the fixture's registry helpers. FirstStart runs LoadSettings
 * once on an empty registry so that every default value is written, then resets the in-memory
 * record. After that, a test can change or remove single values and call LoadSettings again to see
 * how each one is read. Failures are checked by the caption and text of the recorded message
 * boxes, with registry and file faults injected to force them.
 */
#include "shell/settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "storage/log_file.h"
#include "storage/log_fixture.h"
#include "support/test_support.h"

namespace zelb {
namespace {

// Value names in the order the registry file lists them.
std::vector<std::string> ValueNamesInFile() {
  // The whole file is read as text; only lines that begin with a quoted name followed by '=' count
  // as values, so header and key lines are skipped.
  std::istringstream in(test::ReadBytes(RegistryFilePath()));
  std::vector<std::string> names;
  const std::regex value("^\"([^\"]+)\"=");
  std::smatch match;
  for (std::string line; std::getline(in, line);) {
    if (std::regex_search(line, match, value)) names.push_back(match[1]);
  }
  return names;
}

// The expected layout names in file order: one per column of kColumns, then TmpFlag, then LogFlag,
// LogLocX and LogLocY for slot 1, then for slot 2, then slot 3, then QTHxy, QTHwh and QTHiw1 to
// QTHiw17.
std::vector<std::string> LayoutNames() {
  std::vector<std::string> names;
  for (const RecordColumn& column : kColumns) names.push_back(test::Utf8(column.name));
  names.push_back("TmpFlag");
  for (int slot = 1; slot <= 3; ++slot) {
    for (const char* name : {"LogFlag", "LogLocX", "LogLocY"}) names.push_back(name + std::to_string(slot));
  }
  names.push_back("QTHxy");
  names.push_back("QTHwh");
  for (int i = 1; i <= 17; ++i) names.push_back("QTHiw" + std::to_string(i));
  return names;
}

// The settings values, which follow the layout values in the file.
const std::vector<std::string> kSettingsNames = {"Version", "BakFile", "DefFile", "MstFile", "Contest",
                                                 "JaAll", "WinFlag", "ClrFlag", "DefPage", "RowCache"};

class SettingsTest : public testing::Test {
 protected:
  uint32_t Dword(const std::u16string& name) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKey(kSettingsKey, &key), ERROR_SUCCESS);
    // This start value is returned unchanged if the query does not fill it, and the EXPECT names
    // the value that failed.
    uint32_t value = 0xBAD;
    EXPECT_EQ(RegQueryDword(key, name, &value), ERROR_SUCCESS) << test::Utf8(name);
    RegCloseKey(key);
    return value;
  }
  std::u16string Text(const std::u16string& name) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKey(kSettingsKey, &key), ERROR_SUCCESS);
    char16_t buffer[300];
    // The size goes in as the buffer's capacity in bytes (600) and comes back as the number of
    // bytes written, halved for char16_t.
    uint32_t bytes = sizeof buffer;
    EXPECT_EQ(RegQueryString(key, name, buffer, &bytes), ERROR_SUCCESS);
    RegCloseKey(key);
    return std::u16string(buffer, bytes / 2);
  }
  void SetDword(const std::u16string& name, uint32_t value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(kSettingsKey, &key), ERROR_SUCCESS);
    ASSERT_EQ(RegSetDword(key, name, value), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  }
  void SetText(const std::u16string& name, const std::u16string& text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(kSettingsKey, &key), ERROR_SUCCESS);
    // The length is in bytes, two per char16_t.
    ASSERT_EQ(RegSetString(key, name, text.c_str(), static_cast<uint32_t>(text.size() * 2)), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  }
  void Remove(const std::u16string& name) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKey(kSettingsKey, &key), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValue(key, name), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  }
  // A registry as a first start leaves it, then a fresh record.
  void FirstStart() {
    // Resetting after the load empties the in-memory record, so the next LoadSettings has to take
    // every value from the file.
    ASSERT_EQ(LoadSettings(), 0);
    ResetSettingsForTests();
  }
  std::vector<std::u16string> Captions() const {
    std::vector<std::u16string> captions;
    for (const auto& box : RecordedMessageBoxes()) captions.push_back(box.caption + u" " + box.text);
    return captions;
  }
};

TEST_F(SettingsTest, FirstStartWritesEveryValueOfBothSaves) {
  ASSERT_EQ(LoadSettings(), 0);
  const Settings& s = GetSettings();
  EXPECT_EQ(s.WinFlag, kDefaultWinFlag);
  EXPECT_EQ(s.ShownColumnCount, 16u);
  for (int column = 0; column < COLUMN_COUNT; ++column) {
    EXPECT_EQ(s.Columns[column].width, 100);
    EXPECT_EQ(s.ColumnOrder[column], column + 1);
  }
  EXPECT_EQ(s.BaseLog, nullptr);
  EXPECT_EQ(s.DeletedMark, '*');
  EXPECT_TRUE(RecordedMessageBoxes().empty());

  // Layout values come first, then the settings values.
  std::vector<std::string> expected = LayoutNames();
  expected.insert(expected.end(), kSettingsNames.begin(), kSettingsNames.end());
  EXPECT_EQ(ValueNamesInFile(), expected);

  for (const char16_t* name : {u"BakFile", u"DefFile", u"MstFile", u"Contest", u"JaAll"}) {
    // A name that is not set is stored as one space, not as an empty string.
    EXPECT_EQ(Text(name), u" ");
  }
  EXPECT_EQ(Dword(u"Version"), 256u);
  EXPECT_EQ(Dword(u"WinFlag"), 0x00011EFEu);
  EXPECT_EQ(Dword(u"ClrFlag"), 0xFFFFFFFFu);
  EXPECT_EQ(Dword(u"RowCache"), 50u);
  EXPECT_EQ(Dword(u"DefPage"), 0u);
  // The top byte is the display position and the low bits are the width: 0x02000064 is position 2,
  // width 100. REMARKS2 at 0x10000064 sits at position 16, which matches ShownColumnCount.
  EXPECT_EQ(Dword(u"CALL"), 0x02000064u);
  EXPECT_EQ(Dword(u"REMARKS2"), 0x10000064u);
  EXPECT_EQ(Dword(u"QTHxy"), 0xFFFFFFFFu);
  EXPECT_EQ(Dword(u"QTHiw1"), 80u);
  EXPECT_EQ(Dword(u"QTHiw2"), 225u);
  EXPECT_EQ(Dword(u"QTHiw17"), 24u);
}

TEST_F(SettingsTest, RequiredValuesMissingEndTheStartWithMessage68) {
  // The key is deleted before each round, so FirstStart writes a fresh file before one required
  // value is removed.
  for (const char16_t* name : {u"Version", u"BakFile", u"CALL", u"REMARKS2", u"ROWID"}) {
    ResetSettingsForTests();
    RegDeleteKey(kSettingsKey);
    ClearRecordedMessageBoxes();
    FirstStart();
    Remove(name);
    EXPECT_EQ(LoadSettings(), -1);
    EXPECT_EQ(Captions(), std::vector<std::u16string>{
                              u"ZELB0068-E レジストリからの読み込みに失敗しました Key:" + std::u16string(name)});
  }
}

TEST_F(SettingsTest, OtherMissingValuesTakeTheirDefaults) {
  FirstStart();
  Remove(u"WinFlag");
  Remove(u"ClrFlag");
  Remove(u"QTHiw3");
  SetDword(u"QTHxy", 0x00100020);
  ASSERT_EQ(LoadSettings(), 0);
  // A missing WinFlag loads as 0, not as the first-start value 0x00011EFE.
  EXPECT_EQ(GetSettings().WinFlag, 0u);  // not the first-start default
  EXPECT_EQ(GetSettings().ClrFlag, 0xFFFFFFFFu);
  // QTHiw3 is index 2 of the array.
  EXPECT_EQ(GetSettings().QTHiw[2], 24u);
  EXPECT_EQ(GetSettings().QTHwh, 0u);  // written by the first start
}

// A page pool of 0xFFFFFFFF buffers would end the program when the index opens.
TEST_F(SettingsTest, DefPageIsClamped) {
  FirstStart();
  // Values above 16384 load as 16384, so 16385 and 0xFFFFFFFF both give 16384, while 0 and values
  // within range stay as they are.
  for (const auto& [stored, loaded] : {std::pair{0u, 0u}, {256u, 256u}, {16384u, 16384u}, {16385u, 16384u},
                                       {0xFFFFFFFFu, 16384u}}) {
    SetDword(u"DefPage", stored);
    ResetSettingsForTests();
    ASSERT_EQ(LoadSettings(), 0);
    EXPECT_EQ(GetSettings().DefPage, loaded) << stored;
  }
}

TEST_F(SettingsTest, RowCacheIsClampedAndNeedsItsFlag) {
  struct Case {
    uint32_t winFlag;
    uint32_t stored;
    int32_t loaded;
  } cases[] = {
      {WF_ROW_CACHE, 10, 50}, {WF_ROW_CACHE, 1000, 256}, {WF_ROW_CACHE, 120, 120},
      {WF_ROW_CACHE, 0, 0},   {0, 120, 0},
  };
  FirstStart();
  for (const Case& c : cases) {
    SetDword(u"WinFlag", c.winFlag);
    SetDword(u"RowCache", c.stored);
    ResetSettingsForTests();
    ASSERT_EQ(LoadSettings(), 0);
    EXPECT_EQ(GetSettings().RowCache, c.loaded) << c.stored;
  }
  // A missing RowCache value with the flag on takes 50.
  Remove(u"RowCache");
  SetDword(u"WinFlag", WF_ROW_CACHE);
  ResetSettingsForTests();
  ASSERT_EQ(LoadSettings(), 0);
  EXPECT_EQ(GetSettings().RowCache, 50);
}

TEST_F(SettingsTest, BaseLogIsOpenedAndAMissingOneIsSavedAsNotSet) {
  test::TempDir dir;
  test::WriteBytes(dir.File("BACKUP.TXT"), test::HamlogFile({"JA1ABC", "JA1ABD"}));
  FirstStart();
  SetText(u"BakFile", dir.WideFile("BACKUP.TXT"));
  ASSERT_EQ(LoadSettings(), 0);
  ASSERT_NE(GetSettings().BaseLog, nullptr);
  EXPECT_EQ(GetSettings().BaseLog->recordCount, 2u);
  CloseLogFile(GetSettings().BaseLog);
  ResetSettingsForTests();

  // A base log that cannot be opened gives message 0002 and no log, and the next save writes
  // BakFile back in its not-set form.
  SetText(u"BakFile", dir.WideFile("GONE.TXT"));
  ASSERT_EQ(LoadSettings(), 0);
  EXPECT_EQ(GetSettings().BaseLog, nullptr);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(RecordedMessageBoxes()[0].caption, u"ZELB0002-E");
  ASSERT_EQ(SaveSettings(), 0);
  EXPECT_EQ(Text(u"BakFile"), u" ");
}

TEST_F(SettingsTest, LongNamesSurviveAndOverlongOnesAreNotSet) {
  FirstStart();
  // A 13-character prefix, 238 characters and a 4-character extension make 255 UTF-16 units, which
  // is the longest length accepted.
  const std::u16string longest = u"/home/ja1abc/" + std::u16string(255 - 13 - 4, u'日') + u".ZBE";
  ASSERT_EQ(longest.size(), 255u);
  SetText(u"DefFile", longest);
  // At 256 units the name is rejected: Contest stays empty and one 0068 message gives both the key
  // and the reason.
  SetText(u"Contest", std::u16string(256, u'c'));
  ClearRecordedMessageBoxes();
  ASSERT_EQ(LoadSettings(), 0);
  EXPECT_EQ(GetSettings().DefFile, longest);
  EXPECT_TRUE(GetSettings().Contest.empty());
  EXPECT_EQ(Captions(), std::vector<std::u16string>{
                            u"ZELB0068-E レジストリからの読み込みに失敗しました Key:Contest\n255文字より長い名前は使えません"});
  ASSERT_EQ(SaveSettings(), 0);
  EXPECT_EQ(Text(u"DefFile"), longest);
}

TEST_F(SettingsTest, ColumnPositionsBuildTheDisplayOrder) {
  FirstStart();
  // 0x01000050 means position 1 with width 0x50 (80).
  SetDword(u"CALL", 0x01000050);      // position 1
  SetDword(u"ROWID", 0x01000028);     // position 1 as well: both counted
  SetDword(u"QTH", 0x00000064);       // hidden
  SetDword(u"REMARKS1", 0x20000064);  // position 32: no place for it, hidden
  ASSERT_EQ(LoadSettings(), 0);
  const Settings& s = GetSettings();
  // At the first start 16 columns are shown. Hiding QTH and dropping REMARKS1 leaves 14, and CALL
  // and ROWID both count even though they share position 1.
  EXPECT_EQ(s.ShownColumnCount, 14u);
  EXPECT_EQ(s.Columns[COL_CALL].width, 0x50);
  EXPECT_EQ(s.Columns[COL_REMARKS1].position, 0);
  EXPECT_EQ(s.Columns[COL_REMARKS1].width, 100);
  // Position 2 belonged to CALL (0x02000064) until CALL moved to 1, so that slot of the order now
  // holds 0.
  EXPECT_EQ(s.ColumnOrder[1], 0);  // nothing at position 2 any more
  ASSERT_EQ(SaveLayout(), 0);
  // Saving writes REMARKS1 with position 0 and keeps its width of 0x64.
  EXPECT_EQ(Dword(u"REMARKS1"), 0x00000064u);
}

TEST_F(SettingsTest, SavesStopAtTheFirstValueThatCannotBeWritten) {
  FirstStart();
  ASSERT_EQ(LoadSettings(), 0);
  GetSettings().WinFlag = 0x1234;
  // The first two Set calls succeed and the third fails. In settings order (Version, BakFile,
  // DefFile) the third is DefFile, which is the key named in the message.
  InjectRegistryFault(RegOp::Set, ERROR_ACCESS_DENIED, /*skip=*/2);
  EXPECT_EQ(SaveSettings(), -1);
  EXPECT_EQ(Captions(), std::vector<std::u16string>{u"ZELB0067-E レジストへの登録に失敗しました Key:DefFile"});

  ClearRecordedMessageBoxes();
  // A create that fails is reported as 0066, with the file path and the system's reason.
  InjectRegistryFault(RegOp::Create, ERROR_ACCESS_DENIED);
  EXPECT_EQ(SaveLayout(), -1);
  EXPECT_EQ(Captions(), std::vector<std::u16string>{u"ZELB0066-E レジストリ作成に失敗しました\n「" +
                                                    test::Utf16(RegistryFilePath()) + u"」: アクセスが拒否されました"});
}

// A settings folder that cannot be made stops the first start with one message that says
// which file and why; a write that fails at the close is the file's failure, not a value's.
TEST_F(SettingsTest, SettingsThatCannotBeWrittenAreReportedByFileAndReason) {
  test::TempDir dir;
  test::WriteBytes(dir.File("plain"), "a file where the folder should be");
  const std::string saved = RegistryFilePath();
  // The path runs through a regular file, so its folder cannot be created.
  SetRegistryFilePath(dir.File("plain") + "/zelbce/registry.reg");
  EXPECT_EQ(LoadSettings(), -1);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(RecordedMessageBoxes()[0].caption, u"ZELB0066-E");
  EXPECT_NE(RecordedMessageBoxes()[0].text.find(test::Utf16(dir.File("plain")) + u"/zelbce/registry.reg」: "),
            std::u16string::npos);
  SetRegistryFilePath(saved);

  ClearRecordedMessageBoxes();
  ResetSettingsForTests();
  FirstStart();
  ASSERT_EQ(LoadSettings(), 0);
  ClearRecordedMessageBoxes();
  // Every write to a path containing "registry" fails (count -1). The result is a single 0005 file
  // message, not a 0067 message for one value.
  InjectFileFault({.op = FileOp::Write, .error = ERROR_DISK_FULL, .count = -1, .pathPart = u"registry"});
  GetSettings().WinFlag ^= 1;
  EXPECT_EQ(SaveSettings(), -1);
  ClearFileFaults();
  EXPECT_EQ(Captions(), std::vector<std::u16string>{u"ZELB0005-E ファイルの書き込みに失敗しました\n「" +
                                                    test::Utf16(RegistryFilePath()) + u"」: ディスクがいっぱいです"});
}

TEST_F(SettingsTest, AMangledRegistryFileIsReportedAndKept) {
  FirstStart();
  std::string bytes = test::ReadBytes(RegistryFilePath());
  // The dword prefix is 16 characters and its value 8 hex digits, so replacing 24 characters swaps
  // the digits for "zz".
  const size_t at = bytes.find("\"WinFlag\"=dword:");
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, 24, "\"WinFlag\"=dword:zz");
  test::WriteBytes(RegistryFilePath(), bytes);
  // The line number is 1-based: one plus the newlines found before the damaged value.
  size_t line = 1;
  for (size_t i = 0; i < at; ++i) line += bytes[i] == '\n';

  EXPECT_EQ(LoadSettings(), -1);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  const MessageBoxRecord& box = RecordedMessageBoxes()[0];
  EXPECT_EQ(box.caption, u"ZELB2000-E");
  EXPECT_NE(box.text.find(u"Line:" + test::Utf16(std::to_string(line))), std::u16string::npos);
  EXPECT_NE(box.text.find(u"registry.reg"), std::u16string::npos);
  EXPECT_NE(box.text.find(u"\na dword needs exactly 8 hexadecimal digits"), std::u16string::npos) << test::Utf8(box.text);
  // After a failed load, SaveLayout refuses as well and the damaged bytes stay on disk.
  EXPECT_EQ(SaveLayout(), -1);
  EXPECT_EQ(test::ReadBytes(RegistryFilePath()), bytes);
}

}  // namespace
}  // namespace zelb

namespace zelb {
namespace {

TEST_F(SettingsTest, TheBaseLogGetsItsRowCacheFromTheSettings) {
  test::TempDir dir;
  test::WriteBytes(dir.File("BACKUP.TXT"), test::HamlogFile({"JA1ABC", "JA1ABD", "JA1ABE"}));
  FirstStart();
  SetText(u"BakFile", dir.WideFile("BACKUP.TXT"));
  for (uint32_t winFlag : {WF_ROW_CACHE, 0u}) {
    SetDword(u"WinFlag", winFlag);
    ResetSettingsForTests();
    ASSERT_EQ(LoadSettings(), 0);
    ASSERT_NE(GetSettings().BaseLog, nullptr);
    // The base log gets a row cache only when WF_ROW_CACHE is set.
    EXPECT_EQ(GetSettings().BaseLog->rowCache != nullptr, winFlag != 0);
    CloseLogFile(GetSettings().BaseLog);
    // Clearing the pointer leaves the record without the closed log before the next reset and
    // load.
    GetSettings().BaseLog = nullptr;
  }
}

}  // namespace
}  // namespace zelb

namespace zelb {
namespace {

TEST_F(SettingsTest, ASettingsFileThatCannotBeReadIsReportedAndNotReplaced) {
  // A folder where the file belongs cannot be read even by root.
  const std::string path = RegistryFilePath();
  // A directory placed at the file's path makes the read fail. The load reports 0002, and the
  // directory is found still there afterwards.
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  EXPECT_EQ(LoadSettings(), -1);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(RecordedMessageBoxes()[0].caption, u"ZELB0002-E");
  EXPECT_NE(RecordedMessageBoxes()[0].text.find(u"registry.reg"), std::u16string::npos);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // Removing the directory leaves the path free for later tests.
  rmdir(path.c_str());
}

}  // namespace
}  // namespace zelb
