// The uninstaller on a settings file as the program leaves it: No touches nothing; Yes removes
// the settings tree and nothing else; a second run finds nothing and says so.
#include "uninstall/uninstall.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/message_box.h"
#include "platform/registry.h"
#include "support/test_support.h"

namespace zelb::test {
namespace {

constexpr char kHeader[] = "Windows Registry Editor Version 5.00\n\n";

// The settings tree with its 31 binding keys, and a key of another program with a comment.
std::string SettingsFile() {
  std::string text = std::string(kHeader) +
                     "; another program's settings\n"
                     "[HKEY_LOCAL_MACHINE\\Software\\Other]\n\"Kept\"=dword:00000001\n\n"
                     "[HKEY_LOCAL_MACHINE\\Software\\mirvan\\ZelbCE]\n\"Version\"=dword:0000010a\n\n"
                     "[HKEY_LOCAL_MACHINE\\Software\\mirvan\\ZelbCE\\LogFunc]\n\"MergeCode\"=dword:00000000\n\n";
  for (int i = 1; i <= 31; ++i) {
    char key[96];
    std::snprintf(key, sizeof key, "[HKEY_LOCAL_MACHINE\\Software\\mirvan\\ZelbCE\\LogFunc\\%08X]\n", i);
    text += std::string(key) + "\"Code\"=dword:00000001\n\n";
  }
  return text;
}

class UninstallTest : public testing::Test {
 protected:
  void SetUp() override {
    SetRegistryFilePath(dir_.File("registry.reg"));
    WriteBytes(dir_.File("registry.reg"), SettingsFile());
    ClearRecordedMessageBoxes();
  }
  std::string Registry() const { return ReadBytes(dir_.File("registry.reg")); }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& box : RecordedMessageBoxes()) texts.push_back(Utf8(box.text));
    return texts;
  }
  TempDir dir_;
};

TEST_F(UninstallTest, NoLeavesTheSettings) {
  QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(RunUninstall(), UninstallResult::Declined);
  EXPECT_EQ(Registry(), SettingsFile());
  EXPECT_EQ(Texts(), std::vector<std::string>{"ZelbCEのレジストリ情報を削除しますか？"});
}

TEST_F(UninstallTest, YesRemovesTheTreeAndASecondRunSaysItFailed) {
  QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(RunUninstall(), UninstallResult::Removed);
  EXPECT_EQ(RecordedMessageBoxes().size(), 1u) << "nothing to tell";
  EXPECT_EQ(Registry(), std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\Software]\n\n" +
                            "; another program's settings\n"
                            "[HKEY_LOCAL_MACHINE\\Software\\Other]\n\"Kept\"=dword:00000001\n\n"
                            "[HKEY_LOCAL_MACHINE\\Software\\mirvan]\n\n");

  ClearRecordedMessageBoxes();
  SetRegistryFilePath(dir_.File("registry.reg"));  // a new run
  QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(RunUninstall(), UninstallResult::Failed);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"ZelbCEのレジストリ情報を削除しますか？", "レジストリ情報の削除に失敗しました。"}));
  EXPECT_EQ(Utf8(RecordedMessageBoxes().back().caption), "ZelbCE Uninstall");
}

// A gap in the binding keys stops their deletion there: the keys after it stay, and so do
// LogFunc and the settings key, which is told.
TEST_F(UninstallTest, AGapInTheBindingKeysLeavesTheTree) {
  std::string text = SettingsFile();
  const std::string third = "[HKEY_LOCAL_MACHINE\\Software\\mirvan\\ZelbCE\\LogFunc\\00000003]\n\"Code\"=dword:00000001\n\n";
  text.erase(text.find(third), third.size());
  WriteBytes(dir_.File("registry.reg"), text);
  SetRegistryFilePath(dir_.File("registry.reg"));
  QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(RunUninstall(), UninstallResult::Failed);
  const std::string left = Registry();
  EXPECT_EQ(left.find("LogFunc\\00000002]"), std::string::npos);
  EXPECT_NE(left.find("LogFunc\\00000004]"), std::string::npos);
  EXPECT_NE(left.find("\"Version\"=dword:0000010a"), std::string::npos);
}

}  // namespace
}  // namespace zelb::test
