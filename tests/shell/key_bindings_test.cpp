#include <gtest/gtest.h>

#include <string>

#include "keys/binding_lookup.h"
#include "shell/shell_probe.h"

namespace zelb {
namespace {

using test::ShellTest;

// The file's bytes with `from` replaced by `to`, as a user edits it between two runs.
void EditSettingsFile(const std::string& from, const std::string& to) {
  std::string text = test::ReadBytes(RegistryFilePath());
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  test::WriteBytes(RegistryFilePath(), text);
}

// A new process: the settings file is read afresh.
void Restart() {
  EndProgram();
  ResetSettingsForTests();
  SetRegistryFilePath(RegistryFilePath());
  ASSERT_EQ(StartProgram(), -1);
}

TEST_F(ShellTest, ABindingChangedInTheSettingsFileIsWhatTheKeysDoAfterARestart) {
  struct Case {
    const char* what;
    const char* written;
  };
  const Case cases[] = {
      {"by name", "\"Key\"=\"ctrl+y\""},
      {"by value, the Ctrl class plus 0x59", "\"Key\"=dword:80000059"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start({"JA1AAA"});
    const KeyBindingMatch time = FindKeyBinding(LoadedKeyBindings(), KEYCLASS_CTRL, 'T');
    EXPECT_EQ(time.row, 2);
    EXPECT_EQ(time.action, BindingAction::Command);
    EXPECT_EQ(time.number, 2u);
    EXPECT_EQ(FindKeyBinding(LoadedKeyBindings(), KEYCLASS_CTRL, 'Y').row, 0);
    const uint32_t winFlag = test::RegistryDword(u"WinFlag");

    EditSettingsFile("\"Key\"=\"Ctrl+T\"", c.written);
    Restart();
    EXPECT_TRUE(RecordedMessageBoxes().empty());
    const KeyBindingMatch moved = FindKeyBinding(LoadedKeyBindings(), KEYCLASS_CTRL, 'Y');
    EXPECT_EQ(moved.row, 2);
    EXPECT_EQ(moved.action, BindingAction::Command);
    EXPECT_EQ(moved.number, 2u);
    EXPECT_EQ(FindKeyBinding(LoadedKeyBindings(), KEYCLASS_CTRL, 'T').row, 0);
    // The rest of the settings is as it was, and the edit stays in the file.
    EXPECT_EQ(test::RegistryDword(u"WinFlag"), winFlag);
    EXPECT_NE(test::ReadBytes(RegistryFilePath()).find(c.written), std::string::npos);
    EndRun();
  }
}

TEST_F(ShellTest, TheProgramsEndFreesTheBindings) {
  Start({"JA1AAA"});
  ASSERT_NE(LoadedKeyBindings(), nullptr);
  EndProgram();
  EXPECT_EQ(LoadedKeyBindings(), nullptr);
}

}  // namespace
}  // namespace zelb
