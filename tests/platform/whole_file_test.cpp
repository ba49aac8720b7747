/*
 * Checks that writing a whole file either replaces it completely or leaves the old contents
 * untouched when an injected fault hits a write, flush, replace or open step, and that reading a
 * missing file fails with file-not-found.
 */
#include "platform/whole_file.h"

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/files.h"
#include "support/test_support.h"

namespace zelb {
namespace {

TEST(WholeFileTest, WritesWholeOrLeavesTheOldFile) {
  test::TempDir dir;
  const std::u16string path = dir.WideFile("out.txt");
  ASSERT_TRUE(WriteWholeFile(path, "old contents\n"));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(path, &bytes));
  EXPECT_EQ(bytes, "old contents\n");

  // A full disk part way, a failed sync and a failed move each leave the old file, no leftover.
  const FileFault faults[] = {
      {.op = FileOp::Write, .error = ERROR_DISK_FULL, .count = -1, .limit = 4},
      {.op = FileOp::Flush, .error = ERROR_WRITE_FAULT},
      {.op = FileOp::Replace, .error = ERROR_ACCESS_DENIED},
      {.op = FileOp::Open, .error = ERROR_ACCESS_DENIED},
  };
  for (const FileFault& fault : faults) {
    SCOPED_TRACE(static_cast<int>(fault.op));
    InjectFileFault(fault);
    EXPECT_FALSE(WriteWholeFile(path, "new contents, longer than before\n"));
    EXPECT_EQ(GetLastError(), fault.error);
    // Cleared before the read back, so a still-armed fault such as the open one cannot also fail
    // the read that checks the file.
    ClearFileFaults();
    ASSERT_TRUE(ReadWholeFile(path, &bytes));
    EXPECT_EQ(bytes, "old contents\n");
    // No sibling named from the path with the .new suffix may remain after any of the failed
    // writes.
    EXPECT_FALSE(PathExists(HiddenSiblingPath(path, u".new")));
  }
  EXPECT_FALSE(ReadWholeFile(dir.WideFile("missing.txt"), &bytes));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

}  // namespace
}  // namespace zelb
