// Text a Shift-JIS log cannot hold: an entry dialog (new QSO or row) and the contest dialog name
// the field and the character and keep what was typed, rather than store '?' in its place;
// the characters the code page does map are saved as before.
#include <gtest/gtest.h>

#include "diag/messages.h"
#include "entry/entry_fields.h"
#include "shell/entry_fixture.h"

namespace zelb::test {
namespace {

const std::vector<std::string> kLog = {Qso("JA1AAA", "040101"), Qso("JA1BBB", "040102")};

struct Refusal {
  int field;
  const char16_t* text;
  const char* caption;    // as the dialog shows it
  const char* character;  // as the message names it
};

const Refusal kRefusals[] = {
    {12, u"😀", "hisName", "「😀」(U+1F600)"},
    {13, u"𠮷野家", "Qth", "「𠮷」(U+20BB7)"},
    {14, u"Cafe\u0301", "Remarks1", "(U+0301)"},
    {15, u"café", "remarKs2", "「é」(U+00E9)"},
};

class UnstorableTextTest : public EntryTest {
 protected:
  // The one box the refused save showed: 1136 with the caption and the character in its text.
  static void ExpectNamed(const char* caption, const char* character) {
    std::string text;
    for (const MessageBoxRecord& box : RecordedMessageBoxes()) {
      if (box.caption.find(u"1136") != std::u16string::npos) text = Utf8(box.text);
    }
    EXPECT_NE(text.find(caption), std::string::npos) << text;
    EXPECT_NE(text.find(character), std::string::npos) << text;
  }
};

TEST_F(UnstorableTextTest, ANewQsoIsNotSavedAndTheDialogKeepsItsFields) {
  for (const Refusal& c : kRefusals) {
    SCOPED_TRACE(c.caption);
    StartWithLines(kLog);
    const std::string before = ReadBytes(logPath_);
    HWND dialog = OpenSlot(1);
    Type("JA5NEW");
    SetEntryField(dialog, c.field, c.text);
    ClearRecordedMessageBoxes();
    QueueMessageBoxAnswer(IDYES);
    Keys({"Alt+K", "Enter"});
    EXPECT_EQ(ReadBytes(logPath_), before);
    ExpectNamed(c.caption, c.character);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(Field(dialog, 1), "JA5NEW");
    EXPECT_EQ(EntryFieldText(dialog, c.field), c.text);
    EXPECT_EQ(FocusedId(), EntryFieldByNumber(c.field)->control);
    EndRun();
  }
}

TEST_F(UnstorableTextTest, ARowIsNotWrittenBackWithTheCharacter) {
  StartWithLines(kLog);
  const std::string before = ReadBytes(logPath_);
  HWND dialog = OpenRow(LIST_BASE, 1);
  ASSERT_EQ(Field(dialog, 1), "JA1BBB");
  SetEntryField(dialog, 12, u"José");
  ClearRecordedMessageBoxes();
  QueueMessageBoxAnswer(IDYES);
  SendEntryCommand(dialog, ECMD_SAVE);
  Run();
  EXPECT_EQ(ReadBytes(logPath_), before);
  ExpectNamed("hisName", "「é」(U+00E9)");
  EXPECT_TRUE(IsWindow(dialog));
  EXPECT_EQ(Field(dialog, 12), "José");
  EXPECT_EQ(FocusedId(), IDC_ENTRY_NAME);
  EndRun();
}

// The code page's own mappings of U+301C, U+2212, U+2016, U+00A2, U+00A3 and U+00AC.
TEST_F(UnstorableTextTest, CharactersTheCodePageMapsAreSaved) {
  StartWithLines(kLog);
  HWND dialog = OpenSlot(1);
  Type("JA5NEW");
  SetEntryField(dialog, 12, u"〜−‖¢£¬");
  ClearRecordedMessageBoxes();
  QueueMessageBoxAnswer(IDYES);
  Keys({"Alt+K", "Enter"});
  const std::string bytes = ReadBytes(logPath_);
  ASSERT_EQ(bytes.size(), 3 * kRecordBytes);
  EXPECT_EQ(bytes.substr(2 * kRecordBytes + FIELD_NAME.offset, FIELD_NAME.width),
            "\x81\x60\x81\x7C\x81\x61\x81\x91\x81\x92\x81\xCA");
  EXPECT_TRUE(MessageCodes().empty());
  EndRun();
}

}  // namespace
}  // namespace zelb::test
