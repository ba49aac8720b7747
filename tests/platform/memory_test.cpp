/*
 * Checks that AllocBlock zero-fills its blocks, returns non-null for size 0, and that FreeBlock
 * accepts null. It also checks that InjectAllocFailure fails allocations by skip and count, where
 * -1 means every later allocation and 0 means none.
 */
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <string>

namespace zelb {
namespace {

TEST(MemoryTest, BlocksAreZeroFilledAndZeroSizeIsValid) {
  auto* block = static_cast<unsigned char*>(AllocBlock(4096));
  ASSERT_NE(block, nullptr);
  for (size_t i = 0; i < 4096; ++i) ASSERT_EQ(block[i], 0) << i;
  FreeBlock(block);
  void* empty = AllocBlock(0);
  EXPECT_NE(empty, nullptr);
  FreeBlock(empty);
  FreeBlock(nullptr);
}

TEST(MemoryTest, InjectedFailuresFollowSkipAndCount) {
  struct Case {
    int skip, count;
    const char* pattern;
  } cases[] = {{0, 1, "xoooo"}, {1, 2, "oxxoo"}, {3, -1, "oooxx"}, {0, 0, "ooooo"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    InjectAllocFailure(c.skip, c.count);
    std::string pattern;
    for (int i = 0; i < 5; ++i) {
      void* block = AllocBlock(16);
      pattern += block ? 'o' : 'x';
      FreeBlock(block);
    }
    EXPECT_EQ(pattern, c.pattern);
    // Clearing keeps a count of -1 from failing the next row or the final allocation.
    ClearAllocFailures();
  }
  void* block = AllocBlock(16);
  EXPECT_NE(block, nullptr);
  FreeBlock(block);
}

}  // namespace
}  // namespace zelb
