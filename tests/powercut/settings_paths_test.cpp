// The settings and default-values saves cut at every step: the file read at the next start is
// the old or the new one, whole, and no temporary is left for good.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "entry/default_values.h"
#include "platform/registry.h"
#include "powercut/power_cut_fixture.h"

namespace zelb::test {
namespace {

constexpr char16_t kKey[] = u"Software\\mirvan\\ZelbCE";

// Collects the names directly in `folder` as a set, so a check can compare the whole folder with
// exactly one expected name and catch any extra file.
std::set<std::string> FolderEntries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

class SettingsPathTest : public PowerCutTest {
 protected:
  // Puts back the registry file path read when the fixture was made, so later tests do not use
  // this test's scratch file.
  void TearDown() override { SetRegistryFilePath(saved_); }
  void Clear() {
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) std::filesystem::remove(entry.path());
  }
  // The settings as a start reads them: the file named afresh, so nothing cached counts.
  static uint32_t LoadedVersion(const std::string& path) {
    // Setting another name first makes the second set a change of file even when `path` is already
    // the current one.
    SetRegistryFilePath(path + ".elsewhere");
    SetRegistryFilePath(path);
    HKEY key = nullptr;
    uint32_t value = 0;
    // A key that cannot be opened reads as version 0, which never equals 256 or 257.
    if (RegOpenKey(kKey, &key) != ERROR_SUCCESS) return 0;
    EXPECT_EQ(RegQueryDword(key, u"Version", &value), ERROR_SUCCESS);
    RegCloseKey(key);
    return value;
  }
  std::string saved_ = RegistryFilePath();
};

TEST_F(SettingsPathTest, SavingTheSettings) {
  const std::string path = dir_.File("registry.reg");
  std::string oldFile;
  std::string newFile;
  auto save = [&](uint32_t version) {
    HKEY key = nullptr;
    if (RegCreateKey(kKey, &key) != ERROR_SUCCESS) return false;
    RegSetDword(key, u"Version", version);
    return RegCloseKey(key) == ERROR_SUCCESS;
  };
  // The files the two saves write, uncut.
  Clear();
  SetRegistryFilePath(path);
  // Two uncut saves give the reference bytes: 256 written first is the old file, 257 over it the
  // new one.
  ASSERT_TRUE(save(256));
  oldFile = ReadBytes(path);
  ASSERT_TRUE(save(257));
  newFile = ReadBytes(path);
  CutEverywhere(
      "settings save",
      [&] {
        Clear();
        WriteBytes(path, oldFile);
        ASSERT_EQ(LoadedVersion(path), 256u);
      },
      [&] { promised_ = save(257); },
      [&] {
        const uint32_t version = LoadedVersion(path);
        const std::string now = ReadBytes(path);
        EXPECT_TRUE(now == oldFile || now == newFile) << now;
        if (promised_) {
          EXPECT_EQ(version, 257u);
        }
        // Only the settings file may be in the folder after a cut, whatever step it fell on.
        EXPECT_EQ(FolderEntries(dir_.path()), std::set<std::string>{"registry.reg"}) << "a temporary is left";
        return now == newFile ? std::string("new settings") : std::string("old settings");
      });
}

TEST_F(SettingsPathTest, SavingTheDefaultValues) {
  const std::string path = dir_.File("ZELBCE.DEF");
  const std::string oldFile = "FREQ:7\nMODE:CW\n";
  std::string newFile;
  auto load = [&] { return LoadDefaultsFile(Utf16(path)); };
  // Changes the FREQ default from 7 to 144 and writes the file; both calls must return 0 for the
  // save to count.
  auto save = [&] { return PromoteDefaultValue(DEFAULT_FREQ, u"144") == 0 && SaveDefaultsFile() == 0; };
  Clear();
  WriteBytes(path, oldFile);
  ASSERT_EQ(load(), 0);
  ASSERT_TRUE(save());
  newFile = ReadBytes(path);
  ASSERT_NE(newFile, oldFile);
  CutEverywhere(
      "default values save",
      [&] {
        Clear();
        WriteBytes(path, oldFile);
        ASSERT_EQ(load(), 0);
      },
      [&] { promised_ = save(); },
      [&] {
        // Drops the lists the save ran on before the file is loaded again.
        FreeDefaultLists();
        EXPECT_EQ(load(), 0) << ReportedCodes();
        const std::string now = ReadBytes(path);
        EXPECT_TRUE(now == oldFile || now == newFile) << now;
        if (promised_) {
          EXPECT_EQ(now, newFile);
        }
        // The first FREQ value loaded must match the bytes on disk: 144 for the new file, 7 for
        // the old one.
        EXPECT_EQ(*FirstDefaultValue(DEFAULT_FREQ), now == newFile ? u"144" : u"7");
        return now == newFile ? std::string("new file") : std::string("old file");
      });
}

}  // namespace
}  // namespace zelb::test
