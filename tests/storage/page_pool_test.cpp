// The pinned-page handle: a pinned page's buffer is never reused, and the pin goes exactly once,
// with the handle that holds it. Seen through the buffers a pool with no prepared ones needs.
#include <gtest/gtest.h>

#include <utility>

#include "storage/index_fixture.h"
#include "storage/page_pool.h"

namespace zelb::test {
namespace {

class PagePoolTest : public IndexTest {
 protected:
  // Pages 1 to 3: the leaf of tree 0, the row-list page of JA1ABC's rows, the leaf of tree 1.
  void SetUp() override {
    IndexTest::SetUp();
    GetStorageOptions().poolFloor = 0;  // a buffer is reused as soon as one is unpinned
    ASSERT_NE(OpenIndexed(HamlogFile({"JA1ABC", "JA1ABC", "W1AW/4"})), nullptr);
    Reopen();  // DefPage 0: every buffer is made by a fetch that finds the others pinned
    ASSERT_GE(Counters().dataPages, 4u);
  }
  IndexCounters Counters() const {
    IndexCounters counters{};
    GetIndexCounters(log_, &counters);
    return counters;
  }
  uint32_t Buffers() const { return Counters().cachePages; }
};

TEST_F(PagePoolTest, APinnedPageKeepsItsBufferUntilItsHandleGoes) {
  PinnedPage first = FetchPage(log_, 1);
  ASSERT_TRUE(first);
  PinnedPage moved = std::move(first);
  EXPECT_FALSE(first);
  EXPECT_EQ(moved.page(), 1u);
  { const PinnedPage second = FetchPage(log_, 2); }
  EXPECT_EQ(Buffers(), 2u) << "page 1 stays pinned through the move";
  { const PinnedPage third = FetchPage(log_, 3); }
  EXPECT_EQ(Buffers(), 2u) << "page 2's buffer went with its handle";
  moved.Unpin();
  EXPECT_FALSE(moved);
  {
    const PinnedPage second = FetchPage(log_, 2);
    const PinnedPage third = FetchPage(log_, 3);
    EXPECT_TRUE(second && third);
  }
  EXPECT_EQ(Buffers(), 2u) << "page 1's buffer went with Unpin";
}

TEST_F(PagePoolTest, TwoHandlesOfOnePageUnpinOnceEach) {
  const PinnedPage held = FetchPage(log_, 1);
  {
    PinnedPage again = FetchPage(log_, 1);
    PinnedPage moved = std::move(again);
    PinnedPage assigned;
    assigned = std::move(moved);
  }
  EXPECT_EQ(Buffers(), 1u);
  { const PinnedPage second = FetchPage(log_, 2); }
  EXPECT_EQ(Buffers(), 2u) << "page 1 is still pinned by its first handle";
}

}  // namespace
}  // namespace zelb::test
