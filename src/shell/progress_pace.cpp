/*
 * Turns the row counts of a long pass into percentages, and decides which rows are worth a
 * progress message from the time passed in.
 */
#include "shell/progress_pace.h"

namespace zelb {

int32_t ProgressPercent(uint32_t done, uint32_t total) {
  // The product is taken in 64 bits: done 50,000,000 of 100,000,000 gives 5,000,000,000 before the
  // division, then 50.
  return total == 0 ? 0 : static_cast<int32_t>(static_cast<uint64_t>(done) * 100 / total);
}

void StartPace(ProgressPace* pace, std::chrono::steady_clock::time_point now) {
  pace->percent = 0;
  pace->lastNews = now;
}

ProgressNews PaceRow(ProgressPace* pace, uint32_t done, uint32_t total, std::chrono::steady_clock::time_point now) {
  const int32_t percent = ProgressPercent(done, total);
  const bool step = percent != pace->percent;
  // Rows 0 and 1, the last row and any change in percent always get through; otherwise a row needs
  // 50 ms since the last news. For a total of 1000, row 5 after 20 ms gives None, and row 10 (1 %)
  // gives TextAndStep.
  if (!step && done > 1 && done < total && now - pace->lastNews < kProgressNewsInterval) return ProgressNews::None;
  pace->lastNews = now;
  pace->percent = percent;
  return step ? ProgressNews::TextAndStep : ProgressNews::Text;
}

}  // namespace zelb
