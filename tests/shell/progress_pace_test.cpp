#include "shell/progress_pace.h"

#include <gtest/gtest.h>

namespace zelb {
namespace {

using std::chrono::milliseconds;

struct PaceCase {
  const char* what;
  int32_t shownPercent;  // what the window shows before the row
  int sinceNewsMs;       // how long ago it last had news
  uint32_t done;
  uint32_t total;
  ProgressNews news;
  int32_t percentAfter;
};

// Every new percent, the first and the last row, and otherwise a row every 50 ms.
TEST(ProgressPaceTest, OnlyRowsWorthDrawingReachTheWindow) {
  const PaceCase cases[] = {
      {"a new percent at once", 0, 0, 10, 1000, ProgressNews::TextAndStep, 1},
      {"the first row", 0, 0, 1, 1000, ProgressNews::Text, 0},
      {"a row that changes nothing, soon after news", 0, 49, 5, 1000, ProgressNews::None, 0},
      {"a row that changes nothing, 50 ms after news", 0, 50, 5, 1000, ProgressNews::Text, 0},
      {"the last row, whatever the bar shows", 100, 0, 1000, 1000, ProgressNews::Text, 100},
      {"a long pass, beyond 32 bits of rows x 100", 89, 0, 45000000, 50000000, ProgressNews::TextAndStep, 90},
      {"an empty pass", 0, 0, 0, 0, ProgressNews::Text, 0},
  };
  const auto start = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  for (const PaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    ProgressPace pace;
    StartPace(&pace, start);
    pace.percent = c.shownPercent;
    const auto now = start + milliseconds(c.sinceNewsMs);
    EXPECT_EQ(PaceRow(&pace, c.done, c.total, now), c.news);
    EXPECT_EQ(pace.percent, c.percentAfter);
    // The 50 ms count from the last news, not from the last row.
    EXPECT_EQ(pace.lastNews, c.news == ProgressNews::None ? start : now);
  }
}

}  // namespace
}  // namespace zelb
