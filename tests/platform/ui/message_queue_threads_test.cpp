// Messages posted from other threads: they reach the loop in each thread's order, wake an idle
// wait, and one for a window that went away in the meantime is dropped.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/ui/stand_in_fixture.h"

namespace zelb::test {
namespace {

using MessageQueueThreadsTest = UiTest;

// The idle wait of a front end, stood in by a condition variable the wake handler signals.
struct WakeSignal {
  std::mutex lock;
  std::condition_variable signalled;
  int pending = 0;
  int wakes = 0;
};

WakeSignal& Signal() {
  static WakeSignal signal;
  return signal;
}

void WakeFromAnyThread() {
  WakeSignal& signal = Signal();
  std::lock_guard<std::mutex> hold(signal.lock);
  ++signal.pending;
  ++signal.wakes;
  signal.signalled.notify_one();
}

// Waits as a front end does: woken, it returns once something is queued (a wake may come for
// a message the loop has already taken). Bounded, so that a lost wake fails instead of hanging.
void WaitForWake() {
  WakeSignal& signal = Signal();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!HasQueuedMessages()) {
    std::unique_lock<std::mutex> hold(signal.lock);
    if (!signal.signalled.wait_until(hold, end, [&] { return signal.pending > 0; })) return;
    signal.pending = 0;
  }
}

TEST_F(MessageQueueThreadsTest, PostsFromThreadsArriveInOrderAndWakeTheWait) {
  HWND main = CreateLogged("main", WS_VISIBLE, nullptr);
  Signal().pending = 0;
  Signal().wakes = 0;
  SetWakeHandler(WakeFromAnyThread);
  SetIdleHandler(WaitForWake);

  constexpr int kThreads = 4;
  constexpr int kEach = 500;
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([main, t] {
      for (int i = 0; i < kEach; ++i) PostMessageFromThread(main, WM_USER + static_cast<uint32_t>(t), i, 0);
    });
  }

  std::vector<int> next(kThreads, 0);
  int received = 0;
  bool inOrder = true;
  Message message;
  while (received < kThreads * kEach && GetMessage(&message)) {
    const int t = static_cast<int>(message.message - WM_USER);
    ASSERT_GE(t, 0);
    ASSERT_LT(t, kThreads);
    inOrder = inOrder && static_cast<int>(message.wParam) == next[t];
    ++next[t];
    ++received;
  }
  for (std::thread& poster : posters) poster.join();
  EXPECT_EQ(received, kThreads * kEach);
  EXPECT_TRUE(inOrder);
  EXPECT_GE(Signal().wakes, 1);
  SetIdleHandler(nullptr);
  SetWakeHandler(nullptr);
}

TEST_F(MessageQueueThreadsTest, MessageForAWindowGoneMeanwhileIsDropped) {
  HWND gone = CreateLogged("gone", WS_VISIBLE, nullptr);
  HWND kept = CreateLogged("kept", WS_VISIBLE, nullptr);
  std::thread poster([&] {
    PostMessageFromThread(gone, WM_USER + 1);
    PostMessageFromThread(kept, WM_USER + 2);
  });
  poster.join();
  DestroyWindow(gone);
  MessageLog().clear();

  RunUntilIdle();

  EXPECT_TRUE(LoggedNames(WM_USER + 1).empty());
  EXPECT_EQ(LoggedNames(WM_USER + 2), (std::vector<std::string>{"kept"}));
}

}  // namespace
}  // namespace zelb::test
