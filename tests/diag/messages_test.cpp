/*
 * Checks the message table and the functions that turn a message code and its arguments into a
 * message box. The report functions record each box they show, and RecordedMessageBoxes() exposes
 * those records. The tests clear the record, make one report, and then read the single box back
 * through OnlyBox(). Each box is checked for its caption, its text, its buttons and its owner. A
 * final group calls the caption and format helpers directly.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "diag/messages.h"
#include "platform/message_box.h"

namespace zelb {
namespace {

// Flags a failure unless exactly one box was recorded and returns the latest one, so every check
// through it also proves that the report showed a single box.
const MessageBoxRecord& OnlyBox() {
  const auto& boxes = RecordedMessageBoxes();
  EXPECT_EQ(boxes.size(), 1u);
  return boxes.back();
}

TEST(MessageTableTest, CodesAreUniqueAndEveryTextTakesItsArgumentCount) {
  std::set<int32_t> seen;
  size_t entries = 0;
  // The table ends at the first entry whose code is 0, and that entry is not counted, so the 66
  // counts real messages only.
  for (const MessageEntry* entry = MessageTable; entry->code != 0; ++entry, ++entries) {
    EXPECT_TRUE(seen.insert(entry->code).second) << entry->code;
    size_t placeholders = 0;
    for (const char16_t* c = entry->text; *c; ++c) {
      // A % is counted unless the next character is another %, so "Size:%d" counts one
      // placeholder.
      if (*c == u'%' && c[1] != u'%') ++placeholders;
    }
    EXPECT_EQ(placeholders, entry->argumentCount) << entry->code;
  }
  EXPECT_EQ(entries, 66u);
}

struct BoxCase {
  int32_t code;
  int32_t severity;
  std::u16string caption;
  std::u16string text;
};

TEST(ReportMessageTest, CaptionAndTextOfOneBox) {
  // The last three cases show that severities 0, 5 and 32 get the same "-D" caption as
  // SEVERITY_DEBUG, while the named severities get I, E and W.
  const BoxCase cases[] = {
      {1110, SEVERITY_INFO, u"ZELB1110-I", u"この局とは一度交信しています（二重交信）"},
      {5, SEVERITY_ERROR, u"ZELB0005-E", u"ファイルの書き込みに失敗しました"},
      {9004, SEVERITY_WARNING, u"ZELB9004-W", u"インデクスファイルが壊れました"},
      {1100, 0, u"ZELB1100-D", u"検索した結果データはありませんでした"},
      {1100, SEVERITY_DEBUG, u"ZELB1100-D", u"検索した結果データはありませんでした"},
      {1100, 5, u"ZELB1100-D", u"検索した結果データはありませんでした"},
      {1100, 32, u"ZELB1100-D", u"検索した結果データはありませんでした"},
  };
  for (const BoxCase& c : cases) {
    ClearRecordedMessageBoxes();
    ReportMessage(c.code, c.severity);
    const MessageBoxRecord& box = OnlyBox();
    EXPECT_EQ(box.caption, c.caption);
    EXPECT_EQ(box.text, c.text);
    // Plain reports offer only an OK button and have no owner window.
    EXPECT_EQ(box.type, MB_OK);
    EXPECT_EQ(box.owner, nullptr);
  }
}

// The table's text as it stands, then one line that says what the text does not: the file and
// the reason, or the reason alone where the text names the file.
TEST(ReportMessageTest, AFileMessageEndsWithTheFileAndTheReason) {
  ClearRecordedMessageBoxes();
  // Reason 112 is turned into words and added on a new line after the file name, which message 5's
  // own text lacks.
  ReportFileMessage(5, SEVERITY_ERROR, u"/log/BACKUP.TXT", 112);
  EXPECT_EQ(OnlyBox().text, u"ファイルの書き込みに失敗しました\n「/log/BACKUP.TXT」: ディスクがいっぱいです");
  ClearRecordedMessageBoxes();
  // Message 2 already names the file and its LastError, so only the reason's words follow, on
  // their own line.
  ReportMessageWithReason(2, SEVERITY_ERROR, 32, u"/log/BACKUP.TXT", 32);
  EXPECT_EQ(OnlyBox().text,
            u"ファイル「/log/BACKUP.TXT」のオープンに失敗しました。\nLastError:00000020\nほかのプログラムが使用中です");
  ClearRecordedMessageBoxes();
  ReportFileMessage(3, SEVERITY_ERROR, u"/log/BACKUP.ZBI", 1234);  // a code without words
  EXPECT_EQ(OnlyBox().text, u"ファイルポインタの設定に失敗しました\n「/log/BACKUP.ZBI」: エラー (LastError:000004d2)");
  ClearRecordedMessageBoxes();
}

TEST(ReportMessageTest, FormatsTextsNumbersAndHexadecimal) {
  ReportMessage(2, SEVERITY_ERROR, u"\\Log\\QSO.TXT", 3);
  EXPECT_EQ(OnlyBox().text, u"ファイル「\\Log\\QSO.TXT」のオープンに失敗しました。\nLastError:00000003");

  ClearRecordedMessageBoxes();
  // The number prints as 0x and eight hex digits, here 0x00000001.
  ReportMessage(8001, SEVERITY_INFO, 1);
  EXPECT_EQ(OnlyBox().caption, u"ZELB8001-I");
  EXPECT_EQ(OnlyBox().text, u"デバッグモードで動作！ Mode:0x00000001");

  ClearRecordedMessageBoxes();
  ReportMessage(4, SEVERITY_ERROR, 0xDEADBEEFu);  // lower-case hex, all 32 bits
  EXPECT_EQ(OnlyBox().text, u"ファイルの読み込みに失敗しました。\nLastError:deadbeef");

  ClearRecordedMessageBoxes();
  // A negative argument keeps its sign when printed: Size:-12.
  ReportMessage(1, SEVERITY_ERROR, -12);
  EXPECT_EQ(OnlyBox().text, u"ワーク領域確保に失敗しました Size:-12");
}

TEST(ReportMessageTest, UnknownCodeBecomesMessage9001) {
  // An unknown code is shown as message 9001, with the original code as its only argument and the
  // other arguments dropped.
  ReportMessage(12345, SEVERITY_ERROR, 1, 2);
  EXPECT_EQ(OnlyBox().caption, u"ZELB9001-D");
  EXPECT_EQ(OnlyBox().text, u"メッセージ編集に失敗しました Code:12345");
}

TEST(ReportMessageTest, ExtraArgumentsAreIgnored) {
  ReportMessage(1, SEVERITY_ERROR, 64, u"unused", 99);
  EXPECT_EQ(OnlyBox().text, u"ワーク領域確保に失敗しました Size:64");
  ClearRecordedMessageBoxes();
  // Message 5 takes no arguments, so the 7 is left out.
  ReportMessage(5, SEVERITY_ERROR, 7);
  EXPECT_EQ(OnlyBox().text, u"ファイルの書き込みに失敗しました");
}

TEST(ReportMessageTest, LongFileNamesAreCutToTheTextBuffer) {
  const std::u16string longName(400, u'x');
  ReportMessage(2, SEVERITY_ERROR, longName, 2);
  const std::u16string& text = OnlyBox().text;
  // A 400-character name overflows the text, which is cut to one less than kMessageTextCapacity.
  EXPECT_EQ(text.size(), kMessageTextCapacity - 1);
  EXPECT_EQ(text.substr(0, 6), u"ファイル「x");
}

TEST(ReportMessageTest, AQuestionIsNumberedAndHasTheCallersButtons) {
  // The queued answer stands in for the user's press and is what AskMessage returns.
  QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(AskMessage(MSG_OUTPUT_EXISTS, SEVERITY_WARNING, MB_YESNO | MB_DEFBUTTON2, u"/log/OUT.adi"), IDNO);
  EXPECT_EQ(OnlyBox().caption, u"ZELB1521-W");
  EXPECT_EQ(OnlyBox().text, u"ファイル「/log/OUT.adi」は既にあります。\n置き換えますか？");
  EXPECT_EQ(OnlyBox().type, static_cast<uint32_t>(MB_YESNO | MB_DEFBUTTON2));

  ClearRecordedMessageBoxes();
  // Even for a question, an unknown code falls back to message 9001.
  EXPECT_EQ(AskMessage(12345, SEVERITY_WARNING, MB_YESNO), 0);  // no answer is a Yes
  EXPECT_EQ(OnlyBox().caption, u"ZELB9001-D");
}

TEST(MessageCaptionTest, FourDigitsWithLeadingZeros) {
  EXPECT_EQ(MessageCaption(9, SEVERITY_ERROR), u"ZELB0009-E");
  EXPECT_EQ(MessageCaption(9, SEVERITY_WARNING), u"ZELB0009-W");
  EXPECT_EQ(MessageCaption(3001, SEVERITY_INFO).size(), 10u);
}

TEST(FormatMessageTextTest, WidthPrecisionAndFlags) {
  const MessageArg args[] = {MessageArg{int64_t{7}}, MessageArg{std::u16string_view(u"ABCDEFG")},
                             MessageArg{int64_t{2026}}};
  // %02d pads 7 to 07, %-4.4s cuts ABCDEFG to ABCD, and %% prints a single %.
  EXPECT_EQ(FormatMessageText(u"[%02d][%-4.4s][%04d][%%]", args, 3), u"[07][ABCD][2026][%]");
  // A text where a number belongs, or a missing argument, formats as nothing harmful.
  EXPECT_EQ(FormatMessageText(u"%d|%s|%d", args + 1, 1), u"0||0");
}

}  // namespace
}  // namespace zelb
