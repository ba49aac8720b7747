// The W/C marking command: which log it reads, what the marks become in the master table and
// its cache, and that without a master file it does nothing at all.
#include "shell/wc_marking.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/registry.h"
#include "refdata/master_table.h"
#include "shell/entry_fixture.h"
#include "shell/shell_probe.h"

namespace zelb::test {
namespace {

// Builds a log line for JA1ABC with the given place code and QSL field, then overwrites the start
// of the frequency field with freq; only freq.size() bytes are replaced, so any longer frequency
// Qso wrote keeps its tail. The mark defaults to '\r', the value the other log helpers pass for a
// line that is not deleted.
std::string WcQso(const std::string& code, const std::string& freq, const std::string& qsl, char mark = '\r') {
  std::string line = Qso("JA1ABC", "240101", "1234J", qsl, "", "", code, mark);
  line.replace(FIELD_FREQ.offset, freq.size(), freq);
  return line;
}

// ExpectBaseLogMarks checks these four lines: "100101" and "1001" get the same word, "01010" gets
// 0x8000 while "0101" stays 0, and exactly three places end up marked, so neither the deleted line
// nor the unknown code adds a mark.
const std::vector<std::string> kBaseQsos = {
    WcQso("100101", "7.050", "  *"),            // a ward, card received: it and its city
    WcQso("01010", "1.9", "J  "),               // a county that shares its key with a city
    WcQso("1002", "14.1", "  *", MARK_DELETED),  // deleted: counts as gone
    WcQso("9999", "21.0", "  *"),               // no such place
};

// Kept global because the repaint handler is a plain function that cannot capture; the test clears
// it just before the run it watches.
std::vector<std::string> g_progressTexts;

// Runs on each repaint while registered and records the progress text of any open "Master File
// Mark" window, so the last entry is the text shown at the last repaint before that window closed.
void CaptureMarkingProgress() {
  for (HWND window : GetTopLevelWindows()) {
    if (GetWindowText(window) == u"Master File Mark") {
      g_progressTexts.push_back(Utf8(GetDlgItemText(window, IDC_PROGRESS_TEXT)));
    }
  }
}

class WcCommandTest : public ShellTest {
 protected:
  // Clears the handler first, so a test that stops between setting and clearing it does not leave
  // CaptureMarkingProgress registered for the next test.
  void TearDown() override {
    SetRepaintHandler(nullptr);
    ShellTest::TearDown();
  }
  // With withMaster, copies the reference master file into the temp directory and stores its path
  // under "MstFile" before starting; the length is given in bytes, two per UTF-16 unit, with no
  // terminator. Without it, nothing is written and Master stays null.
  void StartOn(const std::vector<std::string>& qsos, uint32_t winFlag, bool withMaster = true) {
    Configure({}, winFlag);
    std::string bytes;
    for (const std::string& qso : qsos) bytes += qso;
    WriteBytes(logPath_, bytes);
    if (withMaster) {
      WriteBytes(dir_.File("master.txt"), ReadBytes(std::string(ZELB_MASTER_DATA) + "/master.txt"));
      HKEY key = nullptr;
      ASSERT_EQ(RegCreateKey(kSettingsKey, &key), ERROR_SUCCESS);
      const std::u16string path = dir_.WideFile("master.txt");
      RegSetString(key, u"MstFile", path.c_str(), static_cast<uint32_t>(path.size() * 2));
      ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    }
    ASSERT_EQ(StartProgram(), -1);
    Run();
  }
  // Run() after the command lets its question, file dialog and progress window finish before any
  // check reads the results.
  void Mark() {
    Command(IDM_WC_MARKING);
    Run();
  }
  // The mark word of the place with this code.
  static WcMarkWord MarkOf(const std::string& code) {
    MasterTable* master = GetSettings().Master;
    const int32_t line = FindMasterLine(master, code);
    return line < 0 ? 0xDEADBEEF : master->index.marks[static_cast<size_t>(line)];
  }
  static size_t MarkedPlaces() {
    const std::vector<WcMarkWord>& marks = GetSettings().Master->index.marks;
    return static_cast<size_t>(std::count_if(marks.begin(), marks.end(), [](WcMarkWord word) { return word != 0; }));
  }
  void ExpectBaseLogMarks() {
    EXPECT_EQ(MarkOf("100101"), 0x20002000u);
    EXPECT_EQ(MarkOf("1001"), 0x20002000u);
    EXPECT_EQ(MarkOf("01010"), 0x8000u);
    EXPECT_EQ(MarkOf("0101"), 0u);
    EXPECT_EQ(MarkedPlaces(), 3u);
  }
};

TEST_F(WcCommandTest, BaseLogMarksReachTheCacheAndAddNothingTheSecondTime) {
  StartOn(kBaseQsos, kPlainFlags);
  ASSERT_NE(GetSettings().Master, nullptr);
  g_progressTexts.clear();
  SetRepaintHandler(CaptureMarkingProgress);
  Mark();
  SetRepaintHandler(nullptr);
  ExpectBaseLogMarks();
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  EXPECT_TRUE(RecordedFileDialogs().empty());
  ASSERT_FALSE(g_progressTexts.empty());
  // "4/4" shows that every log line is counted, the deleted one and the one with an unknown code
  // included.
  EXPECT_EQ(g_progressTexts.back(), "Marking W/C ... 4/4(100%)");
  for (HWND window : GetTopLevelWindows()) EXPECT_NE(GetWindowText(window), u"Master File Mark");

  // A later start reads the marks back from the cache; marking again adds nothing.
  EndProgram();
  // ResetSettingsForTests drops the in-memory marks, so the restart that follows must get them
  // from what the first run stored.
  ResetSettingsForTests();
  ASSERT_EQ(StartProgram(), -1);
  Run();
  ExpectBaseLogMarks();
  Mark();
  ExpectBaseLogMarks();
  EndProgram();
  ResetSettingsForTests();
  ASSERT_EQ(StartProgram(), -1);
  Run();
  ExpectBaseLogMarks();
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

// The chosen file holds only "0101"; the "no: the chosen file" case therefore marks it and leaves
// the base log's "100101" at 0, showing that the base log is not read as well.
TEST_F(WcCommandTest, TheQuestionChoosesBetweenTheBaseLogAndAFile) {
  const std::string other = dir_.File("BAK0001.TXT");
  WriteBytes(other, WcQso("0101", "50.1", "   "));
  const struct {
    const char* what;
    int answer;
    std::string file;  // queued for the file dialog; empty: cancelled
    std::vector<std::pair<const char*, WcMarkWord>> marks;
    size_t fileDialogs;
  } cases[] = {
      {"yes: the base log", IDYES, "", {{"100101", 0x20002000}, {"01010", 0x8000}}, 0},
      {"no: the chosen file", IDNO, other, {{"0101", 0x0040}, {"100101", 0}}, 1},
      {"no: the base log chosen by name", IDNO, logPath_, {{"100101", 0x20002000}}, 1},
      {"no, then cancelled", IDNO, "", {{"100101", 0}, {"0101", 0}}, 1},
      {"the box closed", IDCANCEL, "", {{"100101", 0}}, 0},
  };
  for (const auto& c : cases) {
    // WF_WC_ASK_SOURCE makes the command ask where to read from; the first test starts without it
    // and sees no box at all.
    StartOn(kBaseQsos, kPlainFlags | WF_WC_ASK_SOURCE);
    QueueMessageBoxAnswer(c.answer);
    if (!c.file.empty()) QueueFileDialogAnswer(Utf16(c.file));
    Mark();
    for (const auto& [code, word] : c.marks) EXPECT_EQ(MarkOf(code), word) << c.what << ' ' << code;
    ASSERT_EQ(RecordedMessageBoxes().size(), 1u) << c.what;
    const MessageBoxRecord& box = RecordedMessageBoxes()[0];
    EXPECT_EQ(box.text, u"ベースログの情報をW/Cに書き込みますか？");
    EXPECT_EQ(box.caption, u"入力ファイル");
    EXPECT_EQ(box.type, static_cast<uint32_t>(MB_YESNO));
    EXPECT_EQ(box.owner, MainWindow());
    ASSERT_EQ(RecordedFileDialogs().size(), c.fileDialogs) << c.what;
    if (c.fileDialogs != 0) {
      const FileDialogRequest& request = RecordedFileDialogs()[0];
      using Filters = std::vector<std::pair<std::u16string, std::u16string>>;
      EXPECT_EQ(request.filters, (Filters{{u"BackUp File", u"*.TXT"}, {u"All Files", u"*.*"}}));
      EXPECT_EQ(request.defaultExtension, u"TXT");
      EXPECT_EQ(request.flags, 0x00200800u);
      EXPECT_EQ(request.owner, MainWindow());
    }
    // The base log stays open and usable whatever was read.
    EXPECT_EQ(ItemCount(LIST_BASE), 4) << c.what;
    EndRun();
    // Removing the stored master file between cases keeps one case's marks from being read back
    // when the next case starts.
    std::remove(dir_.File("master.ZBM").c_str());
  }
}

TEST_F(WcCommandTest, AFileThatIsNoLogIsToldAndMarksNothing) {
  WriteBytes(dir_.File("NOTALOG.TXT"), "not a backup text\r\n");
  StartOn(kBaseQsos, kPlainFlags | WF_WC_ASK_SOURCE);
  QueueMessageBoxAnswer(IDNO);
  QueueFileDialogAnswer(dir_.WideFile("NOTALOG.TXT"));
  Mark();
  EXPECT_EQ(MarkedPlaces(), 0u);
  ASSERT_EQ(MessageCodes().size(), 1u);
  // Either code is accepted; what this test pins down is that exactly one message is shown and
  // that no place is marked.
  EXPECT_TRUE(MessageCodes()[0] == 10 || MessageCodes()[0] == 11) << MessageCodes()[0];
}

// The question is not asked even with WF_WC_ASK_SOURCE set, and no progress window opens.
TEST_F(WcCommandTest, WithoutAMasterFileNothingIsAsked) {
  StartOn(kBaseQsos, kPlainFlags | WF_WC_ASK_SOURCE, false);
  ASSERT_EQ(GetSettings().Master, nullptr);
  Mark();
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  EXPECT_TRUE(RecordedFileDialogs().empty());
  for (HWND window : GetTopLevelWindows()) EXPECT_NE(GetWindowText(window), u"Master File Mark");
}

}  // namespace
}  // namespace zelb::test
