// The message queue: posted messages first, then input, then the quit message; translation of
// keys into characters; dispatch.
#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/ui/window_internal.h"

namespace zelb {

// From input.cpp: the next input event as a message for the window it goes to now.
bool TakeInputMessage(Message* message);
// Lets TakeInputNow and HasQueuedMessages see whether input is waiting without taking it.
bool HasInput();

namespace {

// The user-interface thread's own queue: posted messages in order, a pending quit with its code,
// and the idle and poll handlers with inIdle, which keeps either from being entered while the idle
// handler runs.
struct Queue {
  std::deque<Message> posted;
  bool quitPending = false;
  int quitCode = 0;
  IdleHandler idle = nullptr;
  IdleHandler poll = nullptr;
  bool inIdle = false;
};

// A function-local static, so the queue is built on first use.
Queue& TheQueue() {
  static Queue queue;
  return queue;
}

// Messages from other threads wait here until the user-interface thread moves them over; only
// this part of the queue is shared, so only it has a lock.
struct ForeignQueue {
  std::mutex lock;
  std::vector<Message> messages;
  // Atomic because PostMessageFromThread reads it on other threads while SetWakeHandler and
  // ResetMessageQueue store it.
  std::atomic<WakeHandler> wake{nullptr};
};

ForeignQueue& TheForeignQueue() {
  static ForeignQueue queue;
  return queue;
}

// Swaps the whole vector out under the lock, so posting threads wait only for the swap. Messages
// for windows no longer live are dropped here, and those with no window are kept.
void TakeForeignMessages() {
  ForeignQueue& foreign = TheForeignQueue();
  std::vector<Message> arrived;
  {
    std::lock_guard<std::mutex> hold(foreign.lock);
    arrived.swap(foreign.messages);
  }
  for (const Message& message : arrived) {
    if (message.window != nullptr && LiveWindow(message.window) == nullptr) continue;
    TheQueue().posted.push_back(message);
  }
}

bool TakePosted(Message* message) {
  Queue& queue = TheQueue();
  // Foreign messages are moved over first, so they go after those already posted.
  TakeForeignMessages();
  if (queue.posted.empty()) return false;
  *message = queue.posted.front();
  queue.posted.pop_front();
  return true;
}

// The character a key gives, 0 for none. Letters and digits are their own virtual keys.
char16_t CharacterOf(uint32_t key, bool shift, bool control) {
  if (key >= 'A' && key <= 'Z') {
    if (control) return static_cast<char16_t>(key - 'A' + 1);
    return static_cast<char16_t>(shift ? key : key + ('a' - 'A'));
  }
  if (key >= '0' && key <= '9') return control ? 0 : static_cast<char16_t>(key);
  switch (key) {
    case VK_RETURN: return control ? u'\n' : u'\r';
    case VK_ESCAPE: return 27;
    case VK_TAB: return control ? 0 : u'\t';
    case VK_BACK: return control ? 127 : 8;
    case VK_SPACE: return u' ';
    default: return 0;
  }
}

}  // namespace

// Posted messages come before input, and the quit message comes only when both are empty, so
// anything posted before PostQuitMessage is still delivered. When nothing is left, the idle
// handler runs and the loop tries again if it queued something.
MessageFetch FetchMessage(Message* message) {
  Queue& queue = TheQueue();
  for (;;) {
    if (TakePosted(message)) return MessageFetch::kMessage;
    if (TakeInputMessage(message)) return MessageFetch::kMessage;
    if (queue.quitPending) {
      queue.quitPending = false;
      *message = {nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0};
      return MessageFetch::kQuit;
    }
    // The idle handler is where a front end waits for input; it is not entered twice.
    if (queue.idle == nullptr || queue.inIdle) break;
    // The screen shows every message handled so far before the front end waits.
    RepaintScreen();
    queue.inIdle = true;
    queue.idle();
    queue.inIdle = false;
    if (!HasQueuedMessages() && !queue.quitPending) break;
  }
  *message = {};
  return MessageFetch::kExhausted;
}

// Returns false for both the quit message and an exhausted queue. A null message is allowed; the
// result then goes to a local.
bool GetMessage(Message* message) {
  Message local;
  Message* out = message != nullptr ? message : &local;
  return FetchMessage(out) == MessageFetch::kMessage;
}

// Never runs the idle handler and never returns the pending quit.
bool PeekMessage(Message* message) {
  Message local;
  Message* out = message != nullptr ? message : &local;
  return TakePosted(out) || TakeInputMessage(out);
}

bool TakeInputNow(Message* message) {
  Queue& queue = TheQueue();
  // Polls only when no input waits, and never from inside the idle handler.
  if (!HasInput() && queue.poll != nullptr && !queue.inIdle) queue.poll();
  return TakeInputMessage(message);
}

bool HasQueuedMessages() {
  TakeForeignMessages();
  return !TheQueue().posted.empty() || HasInput();
}

// Removes only the first match, and only from the user-interface thread's queue, not from messages
// still waiting from other threads.
bool RemovePostedMessage(HWND window, uint32_t message) {
  auto& posted = TheQueue().posted;
  const auto found = std::find_if(posted.begin(), posted.end(), [&](const Message& queued) {
    return queued.window == window && queued.message == message;
  });
  if (found == posted.end()) return false;
  posted.erase(found);
  return true;
}

bool PostMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  // A null window posts a message to the thread; a window that is not live is refused.
  if (window != nullptr && LiveWindow(window) == nullptr) return false;
  TheQueue().posted.push_back({window, message, wParam, lParam});
  return true;
}

// No liveness check here; TakeForeignMessages checks when it moves messages over. The wake handler
// runs after the lock is released.
void PostMessageFromThread(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  ForeignQueue& foreign = TheForeignQueue();
  {
    std::lock_guard<std::mutex> hold(foreign.lock);
    foreign.messages.push_back({window, message, wParam, lParam});
  }
  if (const WakeHandler wake = foreign.wake.load()) wake();
}

// Repeated calls leave one quit pending, with the last code.
void PostQuitMessage(int exitCode) {
  Queue& queue = TheQueue();
  queue.quitPending = true;
  queue.quitCode = exitCode;
}

// The character is posted, so it arrives after messages already queued. With Alt and Control held
// together, no character is posted. For example, key 'A' gives 'a', 'A' with Shift and 1 with
// Control.
bool TranslateMessage(const Message& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
  const bool alt = message.message == WM_SYSKEYDOWN;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  if (alt && control) return false;
  const char16_t ch = CharacterOf(static_cast<uint32_t>(message.wParam), GetKeyState(VK_SHIFT) < 0, control);
  if (ch == 0) return false;
  return PostMessage(message.window, alt ? WM_SYSCHAR : WM_CHAR, ch, message.lParam);
}

LRESULT DispatchMessage(const Message& message) {
  // Messages posted to the thread have no procedure to reach.
  if (message.window == nullptr) return 0;
  return SendMessage(message.window, message.message, message.wParam, message.lParam);
}

void PumpPendingMessages() {
  // A message that posts itself again must not keep the pass here for ever.
  size_t budget = TheQueue().posted.size() + 1000;
  Message message;
  while (budget-- > 0 && TakePosted(&message)) DispatchMessage(message);
  RepaintScreen();
}

void SetIdleHandler(IdleHandler handler) { TheQueue().idle = handler; }
void SetPollHandler(IdleHandler handler) { TheQueue().poll = handler; }
void SetWakeHandler(WakeHandler handler) { TheForeignQueue().wake.store(handler); }

// Used so a destroyed window's posted messages are never dispatched.
void RemoveQueuedMessagesFor(HWND window) {
  auto& posted = TheQueue().posted;
  posted.erase(std::remove_if(posted.begin(), posted.end(), [&](const Message& m) { return m.window == window; }),
               posted.end());
}

void ResetMessageQueue() {
  Queue& queue = TheQueue();
  queue.posted.clear();
  queue.quitPending = false;
  queue.quitCode = 0;
  queue.idle = nullptr;
  queue.inIdle = false;
  ForeignQueue& foreign = TheForeignQueue();
  foreign.wake.store(nullptr);
  std::lock_guard<std::mutex> hold(foreign.lock);
  // Foreign messages are cleared under the lock because other threads may still post.
  foreign.messages.clear();
}

}  // namespace zelb
