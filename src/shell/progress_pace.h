// Which rows of a long pass reach the progress window. A pass reports every row; a text
// formatted for each of millions of rows nobody sees would cost much of the pass, so a row that
// changes nothing on the bar gets through only every 50 ms (the first and the last always do).
// Pure: the time is passed in.
#pragma once
#include <chrono>
#include <cstdint>

namespace zelb {

struct ProgressPace {
  int32_t percent = 0;                            // the last percentage the window showed
  std::chrono::steady_clock::time_point lastNews;  // when the window last had news
};

enum class ProgressNews { None, Text, TextAndStep };  // TextAndStep: the bar advances one step

inline constexpr std::chrono::milliseconds kProgressNewsInterval{50};

// done * 100 / total, 0 for an empty pass.
int32_t ProgressPercent(uint32_t done, uint32_t total);
// A pass starts at 0 % with news at `now`.
void StartPace(ProgressPace* pace, std::chrono::steady_clock::time_point now);
// What `done` of `total` rows at `now` brings the window; the pace remembers what it was told.
ProgressNews PaceRow(ProgressPace* pace, uint32_t done, uint32_t total, std::chrono::steady_clock::time_point now);

}  // namespace zelb
