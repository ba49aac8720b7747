#include "platform/message_box.h"

#include <deque>
#include <mutex>

namespace zelb {
namespace {

std::mutex boxMutex;
MessageBoxPresenter presenter;
std::deque<int> answers;
std::vector<MessageBoxRecord> recorded;

int RecordBox(Window* owner, const std::u16string& text, const std::u16string& caption,
              uint32_t type) {
  std::lock_guard<std::mutex> guard(boxMutex);
  MessageBoxRecord box{owner, text, caption, type, IDOK, true};
  // An OK box has one answer only, and must not use up an answer meant for a later question.
  if ((type & MB_TYPEMASK) != MB_OK) {
    if (answers.empty()) {
      box.answer = IDCANCEL;
      box.answered = false;
    } else {
      box.answer = answers.front();
      answers.pop_front();
    }
  }
  recorded.push_back(box);
  return box.answer;
}

}  // namespace

int ShowMessageBox(Window* owner, const std::u16string& text, const std::u16string& caption,
                   uint32_t type) {
  MessageBoxPresenter current;
  {
    std::lock_guard<std::mutex> guard(boxMutex);
    current = presenter;
  }
  // Called outside the lock: a real presenter runs a modal loop that may show further boxes.
  if (current) return current(owner, text, caption, type);
  return RecordBox(owner, text, caption, type);
}

void SetMessageBoxPresenter(MessageBoxPresenter newPresenter) {
  std::lock_guard<std::mutex> guard(boxMutex);
  presenter = std::move(newPresenter);
}

void QueueMessageBoxAnswer(int answer) {
  std::lock_guard<std::mutex> guard(boxMutex);
  answers.push_back(answer);
}

const std::vector<MessageBoxRecord>& RecordedMessageBoxes() { return recorded; }

void ClearRecordedMessageBoxes() {
  std::lock_guard<std::mutex> guard(boxMutex);
  recorded.clear();
  answers.clear();
}

}  // namespace zelb
