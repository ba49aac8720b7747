// The new-entry dialogs following the radio (a dummy rig behind rigctld): what they take and
// when, the field being typed in and the row dialogs left alone, a lost rig marked in the title
// without a box and found again.
#include <chrono>
#include <functional>
#include <thread>

#include "entry/entry_fields.h"
#include "rig/rig_poller.h"
#include "shell/entry_fixture.h"
#include "shell/rig_follow.h"
#include "support/dummy_rig.h"

namespace zelb::test {
namespace {

class RigFollowTest : public EntryTest {
 protected:
  void StartWithRig(const DummyRig& rig) {
    std::string line = Qso("JA1XYZ");
    line.replace(FIELD_FREQ.offset, 3, "430");
    StartWithLines({line});
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(kSettingsKey, &key), ERROR_SUCCESS);
    RegSetDword(key, u"RigModel", 2);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    SetSettingText(u"RigPort", Utf16(rig.Address()));
    StartRigFollow(MainWindow());
  }

  // Runs the loop (the worker's messages included) until `done`, for at most 10 seconds.
  bool RunUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      // The worker publishes before it posts: a state seen here has its message queued.
      const bool finished = done();
      Run();
      if (finished) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  static void FocusOn(HWND dialog, int fieldNumber) {
    SetFocus(GetDlgItem(dialog, EntryFieldByNumber(fieldNumber)->control));
  }
};

TEST_F(RigFollowTest, NewEntryDialogTakesTheRadioAndLeavesTheFieldBeingTyped) {
  DummyRig rig;
  ASSERT_TRUE(rig.Start());
  ASSERT_TRUE(rig.Set(7041000, "CW", 500));
  StartWithRig(rig);
  ASSERT_TRUE(RunUntil([] { return LatestRigState().connected; }));

  HWND dialog = OpenSlot(1);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Field(dialog, 7), "7");
  EXPECT_EQ(Field(dialog, 8), "CW");
  EXPECT_EQ(Title(dialog), "L1: ");

  // The operator types in FREQ: the radio's change reaches MODE only.
  FocusOn(dialog, 7);
  SetEntryField(dialog, 7, u"");
  Type("50");
  ASSERT_TRUE(rig.Set(14074000, "USB", 2400));
  ASSERT_TRUE(RunUntil([&] { return Field(dialog, 8) == "SSB"; }));
  EXPECT_EQ(Field(dialog, 7), "50");

  // Clearing puts the defaults back, and the radio over them.
  SendEntryCommand(dialog, ECMD_CLEAR);
  EXPECT_EQ(Field(dialog, 7), "14");
  EXPECT_EQ(Field(dialog, 8), "SSB");

  // A data mode says nothing of FT8 or PSK: MODE keeps what the operator has.
  SetEntryField(dialog, 8, u"FT8");
  ASSERT_TRUE(rig.Set(28074000, "PKTUSB", 2400));
  ASSERT_TRUE(RunUntil([&] { return Field(dialog, 7) == "28"; }));
  EXPECT_EQ(Field(dialog, 8), "FT8");
}

TEST_F(RigFollowTest, RowDialogsShowTheirQsoNotTheRadio) {
  DummyRig rig;
  ASSERT_TRUE(rig.Start());
  ASSERT_TRUE(rig.Set(7041000, "CW", 500));
  StartWithRig(rig);
  ASSERT_TRUE(RunUntil([] { return LatestRigState().connected; }));
  HWND slot = OpenSlot(1);
  HWND row = OpenRow(LIST_BASE, 0);
  ASSERT_NE(row, slot);
  EXPECT_EQ(Field(row, 7), "430");

  ASSERT_TRUE(rig.Set(21074000, "USB", 2400));
  ASSERT_TRUE(RunUntil([&] { return Field(slot, 7) == "21"; }));
  EXPECT_EQ(Field(row, 7), "430");
  SendEntryCommand(row, ECMD_CLEAR);
  EXPECT_EQ(Field(row, 7), "");
}

TEST_F(RigFollowTest, LostRigIsMarkedInTheTitleWithoutABoxAndFoundAgain) {
  DummyRig rig;
  ASSERT_TRUE(rig.Start());
  ASSERT_TRUE(rig.Set(7041000, "CW", 500));
  StartWithRig(rig);
  ASSERT_TRUE(RunUntil([] { return LatestRigState().connected; }));
  HWND dialog = OpenSlot(1);
  Type("JA1ABC");
  Keys({"Enter"});
  const std::string title = Title(dialog);
  ASSERT_EQ(title.rfind("L1: ", 0), 0u) << title;

  rig.Stop();
  ASSERT_TRUE(RunUntil([&] { return Title(dialog) == "L1: [RIG OFF] " + title.substr(4); })) << Title(dialog);
  EXPECT_TRUE(MessageCodes().empty());
  EXPECT_EQ(Field(dialog, 7), "7");
  // A title set while the rig is off keeps the mark.
  SendEntryCommand(dialog, ECMD_CLEAR);
  EXPECT_EQ(Title(dialog), "L1: [RIG OFF] ");

  ASSERT_TRUE(rig.Start());
  ASSERT_TRUE(rig.Set(18100000, "CW", 500));
  ASSERT_TRUE(RunUntil([&] { return Field(dialog, 7) == "18"; }));
  EXPECT_EQ(Title(dialog), "L1: ");
  EXPECT_TRUE(MessageCodes().empty());
}

// The settings dialog saves its own values; the rig's, set by hand, stay in the file.
TEST_F(RigFollowTest, RigSettingsSurviveASettingsSave) {
  DummyRig rig;
  StartWithRig(rig);
  ASSERT_EQ(SaveSettings(), 0);
  EXPECT_EQ(RegistryDword(u"RigModel"), 2u);
}

TEST_F(RigFollowTest, NoRigSetReadsNothingAndMarksNothing) {
  Start({"JA1XYZ"});
  StartRigFollow(MainWindow());
  EXPECT_FALSE(RigPollerRunning());
  HWND dialog = OpenSlot(1);
  EXPECT_EQ(Title(dialog), "L1: ");
}

}  // namespace
}  // namespace zelb::test
