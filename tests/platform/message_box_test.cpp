#include "platform/message_box.h"

#include <gtest/gtest.h>

namespace zelb {
namespace {

TEST(MessageBoxTest, RecordingPresenterAnswersFromTheQueue) {
  Window* owner = reinterpret_cast<Window*>(0x1234);
  QueueMessageBoxAnswer(IDNO);
  // An OK box answers itself and leaves the queued answer for the question after it.
  EXPECT_EQ(ShowMessageBox(nullptr, u"ファイルが開けません", u"ZELB0002-E", MB_OK), IDOK);
  EXPECT_EQ(ShowMessageBox(owner, u"削除しますか？", u"ZelbCE", MB_YESNO | MB_DEFBUTTON2), IDNO);
  // Nobody answered this one: it is closed, and the record says so.
  EXPECT_EQ(ShowMessageBox(owner, u"登録しますか？", u"ZelbCE", MB_YESNOCANCEL), IDCANCEL);

  const auto& boxes = RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].owner, nullptr);
  EXPECT_EQ(boxes[0].text, u"ファイルが開けません");
  EXPECT_EQ(boxes[0].caption, u"ZELB0002-E");
  EXPECT_TRUE(boxes[0].answered);
  EXPECT_EQ(boxes[1].owner, owner);
  EXPECT_EQ(boxes[1].type, uint32_t{MB_YESNO | MB_DEFBUTTON2});
  EXPECT_EQ(boxes[1].answer, IDNO);
  EXPECT_TRUE(boxes[1].answered);
  EXPECT_EQ(boxes[2].answer, IDCANCEL);
  EXPECT_FALSE(boxes[2].answered);

  QueueMessageBoxAnswer(IDYES);
  ClearRecordedMessageBoxes();
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  EXPECT_EQ(ShowMessageBox(nullptr, u"q", u"c", MB_YESNO), IDCANCEL);  // the queue went too
}

TEST(MessageBoxTest, InstalledPresenterTakesOver) {
  int calls = 0;
  SetMessageBoxPresenter([&](Window*, const std::u16string& text, const std::u16string&, uint32_t) {
    ++calls;
    return text == u"yes?" ? IDYES : IDNO;
  });
  EXPECT_EQ(ShowMessageBox(nullptr, u"yes?", u"c", MB_YESNO), IDYES);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  SetMessageBoxPresenter({});
  EXPECT_EQ(ShowMessageBox(nullptr, u"ok", u"c", MB_OK), IDOK);
  EXPECT_EQ(RecordedMessageBoxes().size(), 1u);
}

}  // namespace
}  // namespace zelb
