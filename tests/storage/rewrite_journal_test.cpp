// A row written over in place keeps its old bytes beside the log until the new ones are synced:
// an open that finds them (the rewrite was cut off) puts the row back whole, and a journal that
// does not fit the log is removed without touching it.
#include "storage/rewrite_journal.h"

#include <gtest/gtest.h>

#include <string>

#include "storage/index_checker.h"
#include "storage/index_fixture.h"

namespace zelb::test {
namespace {

class RewriteJournalTest : public IndexTest {
 protected:
  std::string JournalPath() const { return PathToUtf8(HiddenSiblingPath(ResolvedPath(Utf16(logPath_)), u".rewrite")); }
  static std::string Log() { return HamlogLine("JA1AAA") + HamlogLine("JA1BBB") + HamlogLine("JA1CCC"); }

  // Row 1 written over with JA1NEW and its key moved in the index, as a write-back does; the
  // rewrite called done only when `ended`.
  void Rewrite(bool ended) {
    ASSERT_EQ(BeginRowRewrite(log_, 1), 0);
    QsoRecord changed = RecordFromLine(HamlogLine("JA1NEW", MARK_UPDATED));
    changed.row = 1;
    ASSERT_EQ(RewriteRecord(log_, &changed), 0);
    ASSERT_EQ(Remove("JA1BBB", 1), 0);
    ASSERT_EQ(Insert("JA1NEW", 1), 0);
    ASSERT_EQ(SyncLogData(log_), 0);
    if (ended) {
      ASSERT_EQ(EndRowRewrite(log_), 0);
    }
  }
};

TEST_F(RewriteJournalTest, ARewriteCutOffIsTakenBackAndADoneOneKept) {
  for (const bool ended : {false, true}) {
    SCOPED_TRACE(ended ? "done" : "cut off");
    CloseLogFile(log_);
    ASSERT_NE(OpenIndexed(Log()), nullptr);
    Rewrite(ended);
    EXPECT_EQ(PathExists(Utf16(JournalPath())), !ended);
    Reopen();
    ASSERT_NE(log_, nullptr);
    const std::string now = ReadBytes(logPath_);
    EXPECT_EQ(now.substr(202, 6), ended ? "JA1NEW" : "JA1BBB");
    EXPECT_EQ(now.size(), Log().size());
    EXPECT_FALSE(PathExists(Utf16(JournalPath())));
    // The index follows the row that is there, rebuilt when the row was put back.
    EXPECT_EQ(CheckIndexFile(IndexBytes()).error, "");
    EXPECT_EQ(Find("JA1BBB").size(), ended ? 0u : 1u);
    EXPECT_EQ(Find("JA1NEW").size(), ended ? 1u : 0u);
  }
}

TEST_F(RewriteJournalTest, AJournalThatDoesNotFitTheLogLeavesItAlone) {
  const struct {
    const char* name;
    void (*spoil)(std::string* journal);
  } cases[] = {
      {"damaged", [](std::string* j) { (*j)[40] ^= 1; }},
      {"cut short", [](std::string* j) { j->resize(100); }},
      {"another file", [](std::string* j) { (*j)[16] ^= 1; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CloseLogFile(log_);
    ASSERT_NE(OpenIndexed(Log()), nullptr);
    ASSERT_EQ(BeginRowRewrite(log_, 1), 0);
    std::string journal = ReadBytes(JournalPath());
    c.spoil(&journal);
    WriteBytes(JournalPath(), journal);
    Reopen();
    ASSERT_NE(log_, nullptr);
    EXPECT_EQ(ReadBytes(logPath_), Log());
    EXPECT_FALSE(PathExists(Utf16(JournalPath())));
  }
}

}  // namespace
}  // namespace zelb::test
