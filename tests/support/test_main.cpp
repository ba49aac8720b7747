// Every test starts from the same state: no injected faults, no recorded message boxes,
// the real clock, retries that do not really wait, and a registry file of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "platform/ui/window.h"
#include "support/test_support.h"

namespace {

class ResetBetweenTests : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    registryDir_ = std::make_unique<zelb::test::TempDir>();
    zelb::SetRegistryFilePath(registryDir_->File("registry.reg"));
    Reset();
  }
  void OnTestEnd(const testing::TestInfo&) override {
    Reset();
    registryDir_.reset();
  }

 private:
  static void Reset() {
    zelb::ResetWindowSystem();
    zelb::ClearFileFaults();
    zelb::ClearAllocFailures();
    zelb::ClearRegistryFaults();
    zelb::ClearRecordedMessageBoxes();
    zelb::SetMessageBoxPresenter({});
    zelb::SetTestClock(std::nullopt);
    zelb::ResetSleepCount();
  }
  std::unique_ptr<zelb::test::TempDir> registryDir_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  zelb::SetSleepIsVirtual(true);
  testing::UnitTest::GetInstance()->listeners().Append(new ResetBetweenTests);
  return RUN_ALL_TESTS();
}
