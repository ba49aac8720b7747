// The power-cut seam: what a cut keeps of writes, set-ends, creates, renames and deletes, by
// what was synced before it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "platform/files.h"
#include "support/test_support.h"

namespace zelb::test {
namespace {

class PowerCutTest : public testing::Test {
 protected:
  void TearDown() override { ApplyPowerCut(); }
  void Start(uint64_t cutAt = 0, PowerCutTear tear = PowerCutTear::None, uint32_t seed = 1) {
    StartPowerCutRun(PowerCutPlan{Utf16(dir_.path()), cutAt, tear, seed});
  }
  PlatformFile* Open(const std::string& name, FileDisposition disposition) {
    return FileOpen(dir_.WideFile(name), ACCESS_READ_WRITE, SHARE_READ, disposition);
  }
  static bool Write(PlatformFile* file, const std::string& bytes) {
    uint32_t done = 0;
    return FileWrite(file, bytes.data(), static_cast<uint32_t>(bytes.size()), &done);
  }
  std::string Bytes(const std::string& name) const { return ReadBytes(dir_.File(name)); }
  bool Exists(const std::string& name) const { return PathExists(dir_.WideFile(name)); }

  TempDir dir_;
};

TEST_F(PowerCutTest, UnsyncedWritesAndSetEndsAreLostAndSyncedOnesKept) {
  WriteBytes(dir_.File("log"), "0123456789");
  Start();
  PlatformFile* file = Open("log", FileDisposition::OpenExisting);
  ASSERT_TRUE(Write(file, "ab"));
  ASSERT_TRUE(FileSyncData(file));
  ASSERT_TRUE(FileSeek(file, 4, SeekOrigin::Begin, nullptr));
  ASSERT_TRUE(FileSetEnd(file));
  ASSERT_TRUE(Write(file, "XYZ"));
  EXPECT_EQ(Bytes("log"), "ab23XYZ");
  FileClose(file);
  ApplyPowerCut();
  EXPECT_EQ(Bytes("log"), "ab23456789");
}

// A data sync writes the bytes, and the size when it changed, but not the last-write time:
// after the cut a rewrite in place may show the time it had before.
TEST_F(PowerCutTest, OnlyAFullSyncOrANewSizeKeepsTheLastWriteTime) {
  const struct {
    const char* name;
    bool grows;
    bool fullSync;
    bool timeKept;
  } cases[] = {
      {"rewrite, data sync", false, false, false},
      {"rewrite, full sync", false, true, true},
      {"append, data sync", true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(dir_.File("log"), "0123456789");
    ASSERT_TRUE(SetPathLastWriteTime(dir_.WideFile("log"), 130000000000000000ULL));
    Start();
    PlatformFile* file = Open("log", FileDisposition::OpenExisting);
    if (c.grows) {
      ASSERT_TRUE(FileSeek(file, 0, SeekOrigin::End, nullptr));
    }
    ASSERT_TRUE(Write(file, "ab"));
    ASSERT_TRUE(c.fullSync ? FileFlush(file) : FileSyncData(file));
    uint64_t written = 0;
    ASSERT_TRUE(FileLastWriteTime(file, &written));
    FileClose(file);
    ApplyPowerCut();
    EXPECT_EQ(Bytes("log"), c.grows ? "0123456789ab" : "ab23456789");
    uint64_t now = 0;
    ASSERT_TRUE(PathLastWriteTime(dir_.WideFile("log"), &now));
    EXPECT_EQ(now, c.timeKept ? written : 130000000000000000ULL);
  }
}

TEST_F(PowerCutTest, TheTearingVariantKeepsEarlierWritesAndCutsTheLastShort) {
  WriteBytes(dir_.File("log"), "0123456789");
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    WriteBytes(dir_.File("log"), "0123456789");
    Start(0, PowerCutTear::LastWrite, seed);
    PlatformFile* file = Open("log", FileDisposition::OpenExisting);
    ASSERT_TRUE(Write(file, "ab"));
    ASSERT_TRUE(FileSeek(file, 0, SeekOrigin::End, nullptr));
    ASSERT_TRUE(Write(file, "ABCDEFGH"));
    FileClose(file);
    ApplyPowerCut();
    const std::string now = Bytes("log");
    ASSERT_GE(now.size(), 10u);
    ASSERT_LT(now.size(), 18u);
    EXPECT_EQ(now, std::string("ab23456789ABCDEFGH").substr(0, now.size()));
  }
}

TEST_F(PowerCutTest, CreatesAndRenamesLastOnlyOnceTheirFolderIsSynced) {
  WriteBytes(dir_.File("target"), "old");
  Start();
  // Moved over the target, which syncs the folder: the new content lasts.
  PlatformFile* moved = Open(".target.new", FileDisposition::CreateNew);
  ASSERT_TRUE(Write(moved, "new"));
  ASSERT_TRUE(FileSyncData(moved));
  ASSERT_TRUE(FileReplacePath(moved, dir_.WideFile("target")));
  FileClose(moved);
  // Created and synced after that, but its folder never was: gone.
  PlatformFile* lost = Open("lost", FileDisposition::CreateNew);
  ASSERT_TRUE(Write(lost, "data"));
  ASSERT_TRUE(FileSyncData(lost));
  FileClose(lost);
  // A delete after the last folder sync comes back.
  ASSERT_TRUE(DeletePath(dir_.WideFile("target")));
  ApplyPowerCut();
  EXPECT_FALSE(Exists("lost"));
  EXPECT_FALSE(Exists(".target.new"));
  EXPECT_EQ(Bytes("target"), "new");
}

// Each step of a replace, cut in turn: the old file until the folder is synced, then the new.
TEST_F(PowerCutTest, AReplaceCutAtEachStepLeavesTheOldOrTheNewFile) {
  auto replace = [this] {
    PlatformFile* file = Open(".target.new", FileDisposition::CreateNew);
    const bool done = file != nullptr && Write(file, "new") && FileSyncData(file) &&
                      FileReplacePath(file, dir_.WideFile("target"));
    FileClose(file);
    return done;
  };
  WriteBytes(dir_.File("target"), "old");
  Start();
  ASSERT_TRUE(replace());
  const uint64_t steps = PowerCutSteps();
  EXPECT_EQ(steps, 5u);  // create, write, sync, rename, folder sync
  ApplyPowerCut();
  for (uint64_t cut = 1; cut <= steps; ++cut) {
    SCOPED_TRACE(cut);
    WriteBytes(dir_.File("target"), "old");
    Start(cut);
    EXPECT_FALSE(replace());
    EXPECT_TRUE(PowerWentOff());
    // Nothing changes any more once the power is gone.
    EXPECT_EQ(Open("other", FileDisposition::CreateNew), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
    ApplyPowerCut();
    EXPECT_EQ(Bytes("target"), "old");
    EXPECT_FALSE(Exists(".target.new"));
    EXPECT_FALSE(Exists("other"));
  }
}

TEST_F(PowerCutTest, AnEmptyingOpenIsUndoneUntilTheFileIsSynced) {
  WriteBytes(dir_.File("index"), "pages");
  Start();
  PlatformFile* file = Open("index", FileDisposition::CreateAlways);
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(Write(file, "new"));
  EXPECT_EQ(PowerCutSteps(), 2u);
  FileClose(file);
  ApplyPowerCut();
  EXPECT_EQ(Bytes("index"), "pages");
}

TEST_F(PowerCutTest, FilesOutsideTheFolderAreLeftAlone) {
  TempDir other;
  Start(1);
  PlatformFile* file = FileOpen(other.WideFile("x"), ACCESS_WRITE, SHARE_NONE, FileDisposition::CreateNew);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(Write(file, "kept"));
  FileClose(file);
  EXPECT_EQ(PowerCutSteps(), 0u);
  ApplyPowerCut();
  EXPECT_EQ(ReadBytes(other.File("x")), "kept");
}

}  // namespace
}  // namespace zelb::test
