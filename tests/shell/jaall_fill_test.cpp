// The JAALL directory named in the settings: opened at start, asked on a first QSO, and a
// directory that cannot be used leaves the program working without it.
#include <string>
#include <vector>

#include "refdata/jaall_writer.h"
#include "shell/entry_fixture.h"
#include "shell/reference_lookups.h"
#include "shell/settings.h"

namespace zelb::test {
namespace {

const std::vector<JaallStation> kDirectory = {
    {"JA9NEW", "\x8E\x52\x93\x63", "1001"},  // 山田
    {"JA1XYZ", "Directory", "0101"},
};

class JaallFillTest : public EntryTest {
 protected:
  // Starts on a log that has worked JA1XYZ, with `directory` as the JAALL file.
  void StartWithDirectory(const std::string& directory, uint32_t winFlag = kPlainFlags) {
    Configure({}, winFlag);
    WriteBytes(logPath_, Qso("JA1XYZ", "240101", "1234J", "   ", "Logged", "", "1002"));
    WriteBytes(dir_.File("JAALL.ZBJ"), directory);
    SetSettingText(u"JaAll", dir_.WideFile("JAALL.ZBJ"));
    ASSERT_EQ(StartProgram(), -1);
    Run();
  }
  HWND EnterCall(const char* call) {
    HWND dialog = OpenSlot(1);
    Type(call);
    Keys({"Enter"});
    return dialog;
  }
};

TEST_F(JaallFillTest, AFirstQsoFillsNameCodeAndQthFromTheDirectory) {
  StartWithDirectory(BuildJaallDirectory(kDirectory, 0x1234567));
  ASSERT_NE(GetSettings().JaAllDirectory, nullptr);
  HWND dialog = EnterCall("JA9NEW");
  EXPECT_EQ(Title(dialog), "L1: ﾌｧｰｽﾄQSOです[JAALL]");
  EXPECT_EQ(Field(dialog, 12), "山田");
  EXPECT_EQ(Field(dialog, 9), "1001");
  EXPECT_EQ(Field(dialog, 13), Utf8(LookupPlaceName(u"1001")));  // the master file's name for the code
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

TEST_F(JaallFillTest, AStationWorkedBeforeTakesTheLogUnlessTheDirectoryComesFirst) {
  StartWithDirectory(BuildJaallDirectory(kDirectory, 0x1234567));
  HWND dialog = EnterCall("JA1XYZ");
  EXPECT_EQ(Field(dialog, 12), "Logged");
  EXPECT_EQ(Title(dialog).find("[JAALL]"), std::string::npos);
  EndRun();
  StartWithDirectory(BuildJaallDirectory(kDirectory, 0x1234567), kPlainFlags | WF_FIRST_JAALL);
  dialog = EnterCall("JA1XYZ");
  EXPECT_EQ(Field(dialog, 12), "Directory");
  EXPECT_EQ(Field(dialog, 9), "0101");
}

TEST_F(JaallFillTest, ADamagedDirectoryIsToldOnceAndFindsNothing) {
  std::string damaged = BuildJaallDirectory(kDirectory, 0x1234567);
  damaged.resize(100);
  StartWithDirectory(damaged);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(RecordedMessageBoxes()[0].caption, u"ZELB3001-E");
  EXPECT_EQ(GetSettings().JaAllDirectory, nullptr);
  HWND dialog = EnterCall("JA9NEW");
  EXPECT_EQ(Title(dialog), "L1: ﾌｧｰｽﾄQSOです");
  EXPECT_EQ(Field(dialog, 12), "");
  EXPECT_EQ(RecordedMessageBoxes().size(), 1u);
}

}  // namespace
}  // namespace zelb::test
