// zelbadif export and zelbcabrillo as a user runs them: an output named after a log, a file of
// the settings or the input itself, under any spelling, is refused and left byte for byte; an
// existing other file needs --force.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "interchange/qso_fixture.h"
#include "platform/registry.h"
#include "storage/settings_files.h"
#include "support/test_support.h"

namespace zelb::test {
namespace {

// Each case gets a fresh temporary folder holding a base log with its index, a master file with
// its cache, the log to export and an older export. It also holds a contest file, a hard link and
// a symlink to LOG.TXT, and a settings file naming BACKUP.TXT and master.txt.
class OutputCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir_.File("home"));
    WriteBytes(dir_.File("BACKUP.TXT"), QsoFile({FullQso()}));
    WriteBytes(dir_.File("BACKUP.ZBI"), "the base log's index");
    WriteBytes(dir_.File("master.txt"), "the master file");
    WriteBytes(dir_.File("master.ZBM"), "the master cache");
    WriteBytes(dir_.File("LOG.TXT"), QsoFile({FullQso(), FullQso()}));
    WriteBytes(dir_.File("OTHER.adi"), "an older export");
    std::filesystem::copy_file(std::string(ZELB_CONTEST_DATA) + "/ALLJA1.ZBC", dir_.File("ALLJA1.ZBC"));
    // HARD.TXT is the same file as LOG.TXT under another name, and SOFT.TXT points at it by a
    // relative path, so the refusals cannot rest on the name given.
    ASSERT_EQ(link(dir_.File("LOG.TXT").c_str(), dir_.File("HARD.TXT").c_str()), 0);
    ASSERT_EQ(symlink("LOG.TXT", dir_.File("SOFT.TXT").c_str()), 0);
    // The settings of the program the commands share the folder with.
    SetRegistryFilePath(dir_.File("home/registry.reg"));
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(kSettingsKey, &key), ERROR_SUCCESS);
    for (const auto& [name, file] : {std::pair{u"BakFile", "BACKUP.TXT"}, std::pair{u"MstFile", "master.txt"}}) {
      const std::u16string path = dir_.WideFile(file);
      // The size is in bytes, two for each UTF-16 unit and no terminator: a 20-unit path is passed
      // as 40.
      ASSERT_EQ(RegSetString(key, name, path.c_str(), static_cast<uint32_t>(path.size() * 2)), ERROR_SUCCESS);
    }
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  }

  CommandRun Run(const char* program, const std::string& arguments) const {
    // The variable is set for this one command line only.
    return RunCommandLine("ZELBCE_HOME=" + dir_.File("home") + " " + program + " " + arguments);
  }
  // This is the last component of the temporary folder, so a target can reach LOG.TXT through
  // ../<folder>/ as another spelling of the same path.
  std::string FolderName() const { return dir_.path().substr(dir_.path().rfind('/') + 1); }

  TempDir dir_;
};

TEST_F(OutputCommandsTest, ALogOrASettingsFileIsNeverTheOutput) {
  struct Case {
    std::string target;
    std::string what;
  };
  const std::vector<Case> cases = {
      {"LOG.TXT", "出力するログ"},
      {"HARD.TXT", "出力するログ"},
      {"SOFT.TXT", "出力するログ"},
      {"../" + FolderName() + "/LOG.TXT", "出力するログ"},
      {"BACKUP.TXT", "ベースログ（BakFile）"},
      {"BACKUP.ZBI", "ベースログのインデクスファイル（*.ZBI）"},
      {"master.ZBM", "マスターファイルのキャッシュ（*.ZBM）"},
      {"home/registry.reg", "設定ファイル（registry.reg）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const std::string target = dir_.File(c.target);
    // Both are read before the runs, so each run can be checked to leave the target and the
    // settings byte for byte.
    const std::string before = ReadBytes(target);
    const std::string settings = ReadBytes(dir_.File("home/registry.reg"));
    // --force must not lift this refusal; it only governs other files that already exist.
    for (const char* force : {"", " --force"}) {
      const CommandRun run = Run(ZELBADIF_PATH, "export " + dir_.File("LOG.TXT") + " -o " + target + force);
      EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.output;
      EXPECT_NE(run.output.find("ZELB1520-E ファイル「" + target + "」は" + c.what + "です。"), std::string::npos)
          << run.output;
      EXPECT_EQ(ReadBytes(target), before);
    }
    EXPECT_EQ(ReadBytes(dir_.File("home/registry.reg")), settings);
  }
  // The Cabrillo log: neither the log it reads nor the contest file.
  for (const char* target : {"LOG.TXT", "ALLJA1.ZBC", "BACKUP.TXT"}) {
    SCOPED_TRACE(target);
    const std::string before = ReadBytes(dir_.File(target));
    // Arguments are the contest file, the log, then -o. --force is given so that the refusal seen
    // cannot be the one for an existing file.
    const CommandRun run = Run(ZELBCABRILLO_PATH, dir_.File("ALLJA1.ZBC") + " " + dir_.File("LOG.TXT") + " -o " +
                                                      dir_.File(target) + " --force");
    EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.output;
    EXPECT_NE(run.output.find("ZELB1520-E"), std::string::npos) << run.output;
    EXPECT_EQ(ReadBytes(dir_.File(target)), before);
  }
}

TEST_F(OutputCommandsTest, AnExistingOtherFileNeedsForce) {
  const std::string export_ = "export " + dir_.File("LOG.TXT") + " -o ";
  // The steps run in order on the same folder: a new name succeeds, an existing other file is
  // refused and kept, and --force then replaces it.
  const CommandRun fresh = Run(ZELBADIF_PATH, export_ + dir_.File("NEW.adi"));
  EXPECT_EQ(WEXITSTATUS(fresh.status), 0) << fresh.output;
  EXPECT_NE(ReadBytes(dir_.File("NEW.adi")).find("<EOR>"), std::string::npos);

  const CommandRun refused = Run(ZELBADIF_PATH, export_ + dir_.File("OTHER.adi"));
  EXPECT_EQ(WEXITSTATUS(refused.status), 1) << refused.output;
  EXPECT_NE(refused.output.find("ZELB1522-E ファイル「" + dir_.File("OTHER.adi") + "」は既にあります。"),
            std::string::npos)
      << refused.output;
  EXPECT_NE(refused.output.find("--force"), std::string::npos);
  EXPECT_EQ(ReadBytes(dir_.File("OTHER.adi")), "an older export");

  const CommandRun forced = Run(ZELBADIF_PATH, export_ + dir_.File("OTHER.adi") + " --force");
  EXPECT_EQ(WEXITSTATUS(forced.status), 0) << forced.output;
  EXPECT_NE(ReadBytes(dir_.File("OTHER.adi")).find("<EOR>"), std::string::npos);

  const std::string cabrillo = dir_.File("ALLJA1.ZBC") + " " + dir_.File("LOG.TXT") + " -o " + dir_.File("OUT.log");
  // This first run creates OUT.log, which makes the next identical run hit the existing-file
  // refusal.
  EXPECT_EQ(WEXITSTATUS(Run(ZELBCABRILLO_PATH, cabrillo).status), 0);
  const CommandRun again = Run(ZELBCABRILLO_PATH, cabrillo);
  EXPECT_EQ(WEXITSTATUS(again.status), 1) << again.output;
  EXPECT_NE(again.output.find("ZELB1522-E"), std::string::npos) << again.output;
  EXPECT_EQ(WEXITSTATUS(Run(ZELBCABRILLO_PATH, cabrillo + " --force").status), 0);
}

// Settings that cannot be read leave the command unable to tell what to keep: it writes nothing.
TEST_F(OutputCommandsTest, UnreadableSettingsWriteNothing) {
  // Replaces the settings written in SetUp with text that cannot be read as settings.
  WriteBytes(dir_.File("home/registry.reg"), "not a settings file\n");
  const CommandRun run = Run(ZELBADIF_PATH, "export " + dir_.File("LOG.TXT") + " -o " + dir_.File("NEW.adi"));
  EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.output;
  EXPECT_NE(run.output.find("ZELB1523-E"), std::string::npos) << run.output;
  // No output file may exist afterwards, not even an empty one.
  EXPECT_FALSE(std::filesystem::exists(dir_.File("NEW.adi")));
}

}  // namespace
}  // namespace zelb::test
