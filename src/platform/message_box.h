// Message boxes. The window system draws them; until it is attached (and in tests) a
// presenter records each box and returns a queued answer.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zelb {

struct Window;  // window-system handle; null means "no owner"

enum : uint32_t {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_TYPEMASK = 0xF,
  MB_ICONHAND = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONASTERISK = 0x40,
  MB_DEFBUTTON1 = 0x000,
  MB_DEFBUTTON2 = 0x100,
  MB_DEFBUTTON3 = 0x200,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

struct MessageBoxRecord {
  Window* owner = nullptr;
  std::u16string text;
  std::u16string caption;
  uint32_t type = 0;
  int answer = 0;
  bool answered = false;  // false when no answer was queued for a box that needed one
};

using MessageBoxPresenter =
    std::function<int(Window* owner, const std::u16string& text, const std::u16string& caption,
                      uint32_t type)>;

// Shows a box and returns the button chosen (IDOK, IDYES, IDNO, IDCANCEL).
int ShowMessageBox(Window* owner, const std::u16string& text, const std::u16string& caption,
                   uint32_t type);

// The window system (or the program before it exists) installs the real presenter; an empty
// function returns to the recording presenter.
void SetMessageBoxPresenter(MessageBoxPresenter presenter);

// Recording presenter: answers come from the queue; a box with only OK needs none. A box with a
// choice and no queued answer is recorded as unanswered and gets IDCANCEL.
void QueueMessageBoxAnswer(int answer);
const std::vector<MessageBoxRecord>& RecordedMessageBoxes();
void ClearRecordedMessageBoxes();  // also empties the answer queue

}  // namespace zelb
