// zelbjaall as a user runs it: a list in, a directory out that the reader gives back, and a bad
// line refused by number with nothing written.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "refdata/jaall_directory.h"
#include "support/test_support.h"

namespace zelb {
namespace {

// Runs the built zelbjaall with `arguments` on a command line and returns its exit status and
// output.
test::CommandRun RunCommand(const std::string& arguments) {
  return test::RunCommandLine(std::string(ZELBJAALL_PATH) + " " + arguments);
}

TEST(JaallCommandTest, BuildsADirectoryTheReaderGivesBack) {
  test::TempDir dir;
  // A leading # line, kanji and half-width kana names, and a code ending in a letter must all get
  // through to the directory unchanged.
  test::WriteBytes(dir.File("list.txt"), "# call, name, code\nJA1ABC, 山田, 100101\n7K4XYZ, ｻﾄｳ, 01001A\n");
  const test::CommandRun run = RunCommand(dir.File("list.txt") + " " + dir.File("JAALL.ZBJ"));
  ASSERT_EQ(run.status, 0) << run.output;
  JaallDirectory* directory = OpenJaallDirectory(dir.WideFile("JAALL.ZBJ"));
  ASSERT_NE(directory, nullptr);
  JaallResult found;
  ASSERT_EQ(LookupJaall(directory, "JA1ABC", &found), 0);
  EXPECT_EQ(found.name, u"山田");
  EXPECT_EQ(found.code, u"100101");
  ASSERT_EQ(LookupJaall(directory, "7K4XYZ", &found), 0);
  EXPECT_EQ(found.name, u"ｻﾄｳ");
  EXPECT_EQ(found.code, u"01001A");
  CloseJaallDirectory(directory);
}

TEST(JaallCommandTest, ABadLineIsNamedAndTheOldDirectoryKept) {
  test::TempDir dir;
  // Placeholder bytes that must still be there after the refused run, showing nothing was written
  // over them.
  test::WriteBytes(dir.File("JAALL.ZBJ"), "old");
  test::WriteBytes(dir.File("list.txt"), "JA1ABC,A,1001\nJA1ABC/P,B,1002\n");
  const test::CommandRun run = RunCommand(dir.File("list.txt") + " " + dir.File("JAALL.ZBJ"));
  EXPECT_NE(run.status, 0);
  // The message names the input file, the second line by number, and the refused call sign with
  // its /P suffix.
  EXPECT_NE(run.output.find("list.txt line 2: call sign \"JA1ABC/P\""), std::string::npos) << run.output;
  EXPECT_EQ(test::ReadBytes(dir.File("JAALL.ZBJ")), "old");

  // An input file that does not exist also fails, with a cannot-read message.
  const test::CommandRun missing = RunCommand(dir.File("none.txt") + " " + dir.File("JAALL.ZBJ"));
  EXPECT_NE(missing.status, 0);
  EXPECT_NE(missing.output.find("cannot read"), std::string::npos) << missing.output;
}

}  // namespace
}  // namespace zelb
