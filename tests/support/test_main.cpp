// Every test starts from the same state: no injected faults, no recorded message boxes,
// the real clock, retries that do not really wait, a registry file of its own, and whatever
// the layers above the platform registered (support/reset_between_tests.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "support/reset_between_tests.h"
#include "support/test_support.h"

namespace zelb::test {
namespace {

using LayerReset = std::pair<ResetLayer, void (*)()>;

// Filled while the test program starts, before main.
std::vector<LayerReset>& LayerResets() {
  static std::vector<LayerReset> resets;
  return resets;
}

class ResetBetweenTestsListener : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    registryDir_ = std::make_unique<TempDir>();
    SetRegistryFilePath(registryDir_->File("registry.reg"));
    Reset();
  }
  void OnTestEnd(const testing::TestInfo&) override {
    Reset();
    registryDir_.reset();
  }

 private:
  static void Reset() {
    for (const LayerReset& reset : LayerResets()) reset.second();
    ClearFileFaults();
    ClearAllocFailures();
    ClearRegistryFaults();
    ClearRecordedMessageBoxes();
    SetMessageBoxPresenter({});
    SetTestClock(std::nullopt);
    ResetSleepCount();
  }
  std::unique_ptr<TempDir> registryDir_;
};

}  // namespace

bool ResetBetweenTests(ResetLayer layer, void (*reset)()) {
  std::vector<LayerReset>& resets = LayerResets();
  const LayerReset added{layer, reset};
  resets.insert(std::upper_bound(resets.begin(), resets.end(), added,
                                 [](const LayerReset& a, const LayerReset& b) { return a.first < b.first; }),
                added);
  return true;
}

}  // namespace zelb::test

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  zelb::SetSleepIsVirtual(true);
  testing::UnitTest::GetInstance()->listeners().Append(new zelb::test::ResetBetweenTestsListener);
  return RUN_ALL_TESTS();
}
