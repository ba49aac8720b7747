// The worker against a real hamlib network server (rigctld with its dummy rig): it follows the
// radio, tells the window of each change, notices a server that went away, comes back by
// itself, and stops at once even when the server answers nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/ui/window.h"
#include "rig/rig_poller.h"
#include "support/dummy_rig.h"

namespace zelb::test {
namespace {

constexpr uint32_t kRigChanged = WM_USER + 77;
using Clock = std::chrono::steady_clock;

class RigPollerTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetWindowSystem(); }
  void TearDown() override {
    StopRigPoller();
    ResetWindowSystem();
  }
  void StartOn(const DummyRig& rig) {
    ASSERT_EQ(StartRigPoller({2, rig.Address()}, nullptr, kRigChanged), 0);
  }
};

// Waits until the published state passes `test`, up to `seconds`.
bool StateBecomes(const std::function<bool(const RigState&)>& test, int seconds = 8) {
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < end) {
    if (test(LatestRigState())) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool IsTunedTo(const RigState& state, int64_t hertz, const char* mode) {
  return state.connected && state.hertz == hertz && state.mode == mode;
}

int ChangeMessagesQueued() {
  int count = 0;
  Message message;
  while (PeekMessage(&message)) count += message.message == kRigChanged ? 1 : 0;
  return count;
}

TEST_F(RigPollerTest, FollowsTheRigAndTellsOfEachChange) {
  DummyRig rig;
  ASSERT_TRUE(rig.Start());
  ASSERT_TRUE(rig.Set(7041000, "CW", 500));
  StartOn(rig);

  ASSERT_TRUE(StateBecomes([](const RigState& s) { return IsTunedTo(s, 7041000, "CW"); }));
  // Polls that find nothing new post nothing: one change, one message.
  std::this_thread::sleep_for(std::chrono::milliseconds(4 * kRigPollMs));
  EXPECT_EQ(ChangeMessagesQueued(), 1);

  ASSERT_TRUE(rig.Set(14074000, "USB", 2400));
  ASSERT_TRUE(StateBecomes([](const RigState& s) { return IsTunedTo(s, 14074000, "USB"); }));
  EXPECT_GE(ChangeMessagesQueued(), 1);
}

TEST_F(RigPollerTest, AServerThatGoesAwayIsNoticedAndFoundAgain) {
  DummyRig rig;
  ASSERT_TRUE(rig.Start());
  ASSERT_TRUE(rig.Set(21074000, "USB", 2400));
  StartOn(rig);
  ASSERT_TRUE(StateBecomes([](const RigState& s) { return s.connected; }));

  rig.Stop();
  ASSERT_TRUE(StateBecomes([](const RigState& s) { return !s.connected; }));
  EXPECT_EQ(LatestRigState(), RigState{});

  ASSERT_TRUE(rig.Start());  // the same port, a fresh dummy rig
  ASSERT_TRUE(rig.Set(3525000, "CW", 500));
  EXPECT_TRUE(StateBecomes([](const RigState& s) { return IsTunedTo(s, 3525000, "CW"); }, 15));
}

TEST_F(RigPollerTest, StopsPromptlyWhateverTheServerDoes) {
  const struct {
    const char* what;
    bool running;
    bool frozen;
  } cases[] = {{"nothing listens", false, false}, {"the server answers nothing", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DummyRig rig;
    if (c.running) {
      ASSERT_TRUE(rig.Start());
      StartOn(rig);
      ASSERT_TRUE(StateBecomes([](const RigState& s) { return s.connected; }));
    } else {
      StartOn(rig);
    }
    if (c.frozen) rig.Freeze();
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * kRigPollMs));
    const auto before = Clock::now();
    StopRigPoller();
    EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(3 * kRigTimeoutMs));
    EXPECT_FALSE(RigPollerRunning());
    EXPECT_FALSE(LatestRigState().connected);
  }
}

}  // namespace
}  // namespace zelb::test
