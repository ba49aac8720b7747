/*
 * Tests for the registry emulation, which keeps keys and values in a text file in the registry
 * editor's export format. The Key helper opens or creates one key and sets or reads values through
 * RegCreateKey, RegSetDword, RegSetString and the query calls. The fixture finds the file through
 * RegistryFilePath, and Restart points at it again so the next call loads it afresh. In these
 * tests the file is written when a key is closed or deleted, so Close is where a write error
 * shows: a damaged file gives ERROR_BADDB, and a failed save gives the file error while the old
 * file stays whole.
 */
#include "platform/registry.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/files.h"
#include "support/test_support.h"

namespace zelb {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Backslashes separate subkeys. The file section for this key is under HKEY_LOCAL_MACHINE, and
// each parent, Software and mirvan, gets a section of its own.
const std::u16string kSettings = u"Software\\mirvan\\ZelbCE";
// Every written file starts with this line and a blank line. A file without it is refused as
// damaged.
constexpr char kHeader[] = "Windows Registry Editor Version 5.00\n\n";

// Sets a DWORD or a string, the way the settings code does, each in a key opened for it.
struct Key {
  // A failed create is only a non-fatal expectation. key then stays null, and the later calls get
  // a null handle.
  explicit Key(const std::u16string& path) { EXPECT_EQ(RegCreateKey(path, &key), ERROR_SUCCESS); }
  // Close nulls key, so a key closed by hand is not closed a second time here.
  ~Key() {
    if (key) RegCloseKey(key);
  }
  // The result of RegCloseKey is where these tests see the outcome of writing the file, such as
  // ERROR_DISK_FULL or ERROR_BADDB.
  WinError Close() {
    const WinError e = RegCloseKey(key);
    key = nullptr;
    return e;
  }
  WinError Set(const std::u16string& name, uint32_t value) { return RegSetDword(key, name, value); }
  WinError Set(const std::u16string& name, const std::u16string& text) {
    // The size is in bytes, two per char16_t, with no terminator. For example, u"12345" passes 10.
    return RegSetString(key, name, text.data(), static_cast<uint32_t>(text.size() * 2));
  }
  std::u16string Text(const std::u16string& name, WinError* error = nullptr) {
    // 600 units hold 1200 bytes, enough for the longest text here: 255 units, or 510 bytes. bytes
    // goes in as the capacity and comes back as the stored length, so bytes / 2 is the count of
    // characters.
    char16_t buffer[600] = {};
    uint32_t bytes = sizeof buffer;
    const WinError e = RegQueryString(key, name, buffer, &bytes);
    if (error) *error = e;
    // "<error>" makes a failed query fail any comparison with a real value. Callers that care
    // about the code pass error.
    return e == ERROR_SUCCESS ? std::u16string(buffer, bytes / 2) : u"<error>";
  }
  uint32_t Dword(const std::u16string& name, WinError* error = nullptr) {
    // The preset stays in value when the query writes nothing, so a caller checking a failure
    // reads error rather than the value.
    uint32_t value = 0xDEADBEEF;
    const WinError e = RegQueryDword(key, name, &value);
    if (error) *error = e;
    return value;
  }
  // Null after Close or after a failed create.
  HKEY key = nullptr;
};

class RegistryTest : public testing::Test {
 protected:
  std::string File() const { return RegistryFilePath(); }
  // Everything before the last slash: the folder that holds the file and any temporaries beside
  // it.
  std::string Folder() const { return File().substr(0, File().rfind('/')); }
  // A missing folder yields an empty set, because readdir is never called on a null dir. The tests
  // compare this set to prove that no temporary is left behind.
  std::set<std::string> FolderEntries() const {
    std::set<std::string> names;
    DIR* dir = opendir(Folder().c_str());
    while (dirent* e = dir ? readdir(dir) : nullptr) {
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
    }
    if (dir) closedir(dir);
    return names;
  }
  // Forgets what was loaded, as a new run of the program would.
  void Restart() { SetRegistryFilePath(File()); }
};

// The values push the file format at its edges: a 255-character name, a 255-unit text ending in a
// non-ASCII character, quotes and backslashes, an empty string, CR LF and an embedded NUL.
TEST_F(RegistryTest, SettingsRoundTripThroughTheFile) {
  const std::u16string longName(255, u'N');
  const std::u16string longText = std::u16string(254, u'x') + u"末";
  const std::u16string japanese = u"/home/jr1abc/ログ/BACKUP.TXT";
  const std::u16string awkward = u"say \"hi\" C:\\Log\\ \\\\";
  const std::u16string control = std::u16string(u"a\r\nb") + u'\0' + u"\xD800";
  {
    Key k(kSettings);
    EXPECT_EQ(k.Set(u"Version", 256), ERROR_SUCCESS);
    EXPECT_EQ(k.Set(u"BakFile", japanese), ERROR_SUCCESS);
    EXPECT_EQ(k.Set(u"Contest", awkward), ERROR_SUCCESS);
    EXPECT_EQ(k.Set(u"JaAll", u" "), ERROR_SUCCESS);
    EXPECT_EQ(k.Set(u"Empty", u""), ERROR_SUCCESS);
    EXPECT_EQ(k.Set(longName, longText), ERROR_SUCCESS);
    EXPECT_EQ(k.Set(u"Odd", control), ERROR_SUCCESS);
    EXPECT_EQ(k.Set(u"ClrFlag", 0xFFFFFFFF), ERROR_SUCCESS);
    // Closing writes the file, and this block ends before the file is read, so the checks below
    // see the saved text.
    EXPECT_EQ(k.Close(), ERROR_SUCCESS);
  }
  const std::string text = ReadBytes(File());
  // rfind with position 0 is a starts-with test.
  EXPECT_EQ(text.rfind(kHeader, 0), 0u);
  // 256 is 0x100, written as eight hex digits: dword:00000100. The non-ASCII path is written as
  // text, not as hex.
  EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\Software\\mirvan\\ZelbCE]\n\"Version\"=dword:00000100\n"
                      "\"BakFile\"=\"/home/jr1abc/ログ/BACKUP.TXT\"\n"),
            std::string::npos);
  // Each quote is written as \" and each backslash as \\, so the two trailing backslashes become
  // four.
  EXPECT_NE(text.find(R"("Contest"="say \"hi\" C:\\Log\\ \\\\")"), std::string::npos);

  // After Restart every value below comes from the file text, not from what was set in memory.
  Restart();
  Key k(kSettings);
  EXPECT_EQ(k.Dword(u"Version"), 256u);
  EXPECT_EQ(k.Dword(u"ClrFlag"), 0xFFFFFFFFu);
  EXPECT_EQ(k.Text(u"BakFile"), japanese);
  EXPECT_EQ(k.Text(u"Contest"), awkward);
  EXPECT_EQ(k.Text(u"JaAll"), u" ");
  EXPECT_EQ(k.Text(u"Empty"), u"");
  EXPECT_EQ(k.Text(longName), longText);
  // The CR LF, the NUL and the trailing unit survive a line-based file unchanged.
  EXPECT_EQ(k.Text(u"Odd"), control);
}

// The expected file pins the write order: keys in the order they were created, parents first, and
// each section followed by a blank line.
TEST_F(RegistryTest, FileListsKeysInCreationOrderAndValuesInFirstSetOrder) {
  {
    Key k(kSettings);
    k.Set(u"B", 2);
    k.Set(u"A", u"first");
    k.Set(u"C", 3);
    // Names compare without case, so this replaces "A" in its second place. The file keeps the
    // name as first written and takes the new text.
    k.Set(u"a", u"second");  // same value: keeps its place and its first spelling
    // Creating this path also creates LogFunc, which gets an empty section of its own.
    Key f(kSettings + u"\\LogFunc\\00000001");
    f.Set(u"Name", u"x");
  }
  EXPECT_EQ(ReadBytes(File()), std::string(kHeader) +
                                   "[HKEY_LOCAL_MACHINE\\Software]\n\n"
                                   "[HKEY_LOCAL_MACHINE\\Software\\mirvan]\n\n"
                                   "[HKEY_LOCAL_MACHINE\\Software\\mirvan\\ZelbCE]\n"
                                   "\"B\"=dword:00000002\n"
                                   "\"A\"=\"second\"\n"
                                   "\"C\"=dword:00000003\n\n"
                                   "[HKEY_LOCAL_MACHINE\\Software\\mirvan\\ZelbCE\\LogFunc]\n\n"
                                   "[HKEY_LOCAL_MACHINE\\Software\\mirvan\\ZelbCE\\LogFunc\\00000001]\n"
                                   "\"Name\"=\"x\"\n\n");
}

TEST_F(RegistryTest, NamesCompareWithoutCase) {
  { Key(kSettings).Set(u"WinFlag", 0x11EFE); }
  HKEY key = nullptr;
  // Both the key path and, below, the value name are matched whatever their case.
  ASSERT_EQ(RegOpenKey(u"SOFTWARE\\Mirvan\\zelbce", &key), ERROR_SUCCESS);
  uint32_t value = 0;
  EXPECT_EQ(RegQueryDword(key, u"winflag", &value), ERROR_SUCCESS);
  EXPECT_EQ(value, 0x11EFEu);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, QueriesReportSizeTypeAndAbsence) {
  Key k(kSettings);
  k.Set(u"Name", u"12345");
  k.Set(u"Flag", 7);
  char16_t buffer[8] = {};
  // The capacity of 8 bytes is short of the 10 that "12345" needs. The call returns
  // ERROR_MORE_DATA and reports the size it needs, with no terminator counted.
  uint32_t bytes = 8;
  EXPECT_EQ(RegQueryString(k.key, u"Name", buffer, &bytes), ERROR_MORE_DATA);
  EXPECT_EQ(bytes, 10u);
  bytes = 10;
  // Exactly 10 bytes is enough, and buffer[5] stays 0 because no terminator is written.
  EXPECT_EQ(RegQueryString(k.key, u"Name", buffer, &bytes), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(buffer, 5), u"12345");
  EXPECT_EQ(buffer[5], 0);  // nothing is written past the stored bytes

  // 7 bytes round down to 6, which is three characters, so the d is dropped.
  EXPECT_EQ(RegSetString(k.key, u"Name", u"abcd", 7), ERROR_SUCCESS);  // odd count rounds down
  EXPECT_EQ(k.Text(u"Name"), u"abc");

  WinError e = ERROR_SUCCESS;
  // A string query on a DWORD fails with a type error, and a DWORD query on a string fails the
  // same way.
  k.Text(u"Flag", &e);
  EXPECT_EQ(e, ERROR_UNSUPPORTED_TYPE);
  k.Dword(u"Name", &e);
  EXPECT_EQ(e, ERROR_UNSUPPORTED_TYPE);
  k.Dword(u"Missing", &e);
  EXPECT_EQ(e, ERROR_FILE_NOT_FOUND);
  // Deleting ignores case too. The second delete finds nothing.
  EXPECT_EQ(RegDeleteValue(k.key, u"FLAG"), ERROR_SUCCESS);
  k.Dword(u"Flag", &e);
  EXPECT_EQ(e, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValue(k.key, u"Flag"), ERROR_FILE_NOT_FOUND);

  HKEY none = nullptr;
  // RegOpenKey never creates a key, and on failure it leaves the handle null.
  EXPECT_EQ(RegOpenKey(kSettings + u"\\LogFunc", &none), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(none, nullptr);
}

// The reader accepts a byte order mark, CR LF, comment lines, upper-case DWORD, spaces around a
// line, @ for the default value (read with an empty name) and hex(1) data continued with a
// trailing backslash.
TEST_F(RegistryTest, ToleratesWhatEditorsAndWindowsWrite) {
  WriteBytes(File(),
             "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n"
             "; kept by hand\r\n"
             "[HKEY_LOCAL_MACHINE\\Software\\mirvan\\ZelbCE]\r\n"
             "\"Version\"=DWORD:0000010A\r\n"
             "  \"BakFile\"=\"/data/BACKUP.TXT\"  \r\n"
             "@=\"default\"\r\n"
             "\"Hex\"=hex(1):41,00,\\\r\n  42,00\r\n"
             "\"Odd\"=hex(1):41,00,42\r\n");  // half a character at the end
  Key k(kSettings);
  EXPECT_EQ(k.Dword(u"Version"), 0x10Au);
  EXPECT_EQ(k.Text(u"BakFile"), u"/data/BACKUP.TXT");
  EXPECT_EQ(k.Text(u""), u"default");
  EXPECT_EQ(k.Text(u"Hex"), u"AB");
  // Two bytes make one character, so the lone third byte of Odd is dropped.
  EXPECT_EQ(k.Text(u"Odd"), u"A");
}

// The user's comments stay where they stood when the program writes the file, and go only
// with the key or value they stand above.
TEST_F(RegistryTest, CommentsStayWithTheirKeysAndValues) {
  // Each comment line stands directly above a key, a value or the end of the file.
  WriteBytes(File(), std::string(kHeader) +
                         "; my radio settings\n"
                         "[HKEY_LOCAL_MACHINE\\Software\\Other]\n"
                         "; keep this one\n"
                         "\"Kept\"=dword:00000001\n\n"
                         "; about the logbook\n"
                         "[HKEY_LOCAL_MACHINE\\Software\\mirvan\\ZelbCE]\n"
                         "\"Version\"=dword:00000100\n\n"
                         "; the end\n"
                         "; =hex: and a backslash are no value in a comment \\\r\r\n");
  { Key(kSettings).Set(u"Version", 257); }
  // Each expected piece pins a comment directly above the line it stood over.
  const std::string written = ReadBytes(File());
  for (const char* comment : {"; my radio settings\n[HKEY_LOCAL_MACHINE\\Software\\Other]", "; keep this one\n\"Kept\"",
                              "; about the logbook\n[HKEY_LOCAL_MACHINE\\Software\\mirvan\\ZelbCE]", "; the end\n"}) {
    EXPECT_NE(written.find(comment), std::string::npos) << comment << "\n" << written;
  }
  // Deleting the key takes the comment above its section, and the other comments stay.
  ASSERT_EQ(RegDeleteKey(kSettings), ERROR_SUCCESS);
  const std::string after = ReadBytes(File());
  EXPECT_EQ(after.find("about the logbook"), std::string::npos) << after;
  EXPECT_NE(after.find("; keep this one"), std::string::npos) << after;
  EXPECT_NE(after.find("; the end"), std::string::npos) << after;
  // The last comment ended in a backslash and CR CR LF. It is kept as a comment rather than joined
  // to a next line, and it is written back with a bare newline.
  EXPECT_NE(after.find("; =hex: and a backslash are no value in a comment \\\n"), std::string::npos) << after;
}

// In every case open, create and delete all return ERROR_BADDB. The problem report gives the file,
// the 1-based line, that line without its CR, and a reason. The file stays byte for byte as it
// was.
TEST_F(RegistryTest, DamagedFileStopsEveryCallAndIsNeverWrittenOver) {
  const std::string good = std::string(kHeader) +
                           "[HKEY_LOCAL_MACHINE\\Software\\mirvan\\ZelbCE]\n"
                           "\"Version\"=dword:00000100\n";
  struct Case {
    const char* label;
    std::string text;
    int line;
  } cases[] = {
      {"short dword", good + "\"WinFlag\"=dword:100\n", 5},
      {"dword not hex", good + "\"WinFlag\"=dword:0001EFEG\n", 5},
      {"unterminated string", good + "\"BakFile\"=\"/data/BACKUP.TXT\n", 5},
      {"single backslash", good + "\"BakFile\"=\"C:\\Log\"\n", 5},
      {"other root", good + "\n[HKEY_CURRENT_USER\\Software]\n", 6},
      {"stray line", good + "Version=256\n", 5},
      {"invalid utf-8", good + "\"BakFile\"=\"\xff\xfe\"\n", 5},
      {"key deletion", good + "[-HKEY_LOCAL_MACHINE\\Software\\mirvan]\n", 5},
      {"value deletion", good + "\"Version\"=-\n", 5},
      {"no header", "[HKEY_LOCAL_MACHINE\\Software]\n", 1},
      {"value before key", std::string(kHeader) + "\"Version\"=dword:00000100\n", 3},
      {"crlf", "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\r\n", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WriteBytes(File(), c.text);
    // Restart makes the next call load the text just written.
    Restart();
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKey(kSettings, &key), ERROR_BADDB);
    EXPECT_EQ(RegCreateKey(u"Software\\Other", &key), ERROR_BADDB);
    EXPECT_EQ(RegDeleteKey(kSettings), ERROR_BADDB);
    const RegistryProblem problem = LastRegistryProblem();
    EXPECT_EQ(problem.file, File());
    EXPECT_EQ(problem.line, c.line);
    const size_t lineStart = [&] {
      size_t pos = 0;
      for (int i = 1; i < c.line; ++i) pos = c.text.find('\n', pos) + 1;
      return pos;
    }();
    // find returns npos for a last line without a newline, and substr then takes the rest of the
    // text.
    std::string lineText = c.text.substr(lineStart, c.text.find('\n', lineStart) - lineStart);
    if (!lineText.empty() && lineText.back() == '\r') lineText.pop_back();
    // The reported text of the invalid UTF-8 line is not compared. Only the other fields are
    // checked for it.
    if (std::string(c.label) != "invalid utf-8") {
      EXPECT_EQ(problem.text, lineText);
    }
    EXPECT_FALSE(problem.reason.empty());
    EXPECT_EQ(ReadBytes(File()), c.text);
  }
}

TEST_F(RegistryTest, FileDamagedWhileAKeyIsOpenIsLeftAloneAndItsRepairIsPickedUp) {
  { Key(kSettings).Set(u"Version", 256); }
  // The key is opened while the file is good, then the file is damaged behind it.
  Key k(kSettings);
  const std::string damaged = std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\Software]\n\"X\"=dword:1\n";
  WriteBytes(File(), damaged);
  EXPECT_EQ(k.Set(u"WinFlag", 1), ERROR_SUCCESS);  // only the tree in memory changes here
  EXPECT_EQ(k.Close(), ERROR_BADDB);
  EXPECT_EQ(ReadBytes(File()), damaged);
  EXPECT_EQ(LastRegistryProblem().line, 4);

  // The user mends the file; the next call sees it without a restart.
  WriteBytes(File(), std::string(kHeader) +
                         "[HKEY_LOCAL_MACHINE\\Software\\mirvan\\ZelbCE]\n\"Version\"=dword:00000101\n");
  // A new open reads the file again. A line of 0 means no problem is recorded now.
  Key again(kSettings);
  EXPECT_EQ(again.Dword(u"Version"), 0x101u);
  EXPECT_EQ(LastRegistryProblem().line, 0);
}

TEST_F(RegistryTest, ChangesByAnotherProgramAreSeenAtTheNextOpen) {
  { Key(kSettings).Set(u"Version", 256); }
  HKEY key = nullptr;
  // This load fills the tree in memory. The change written below must still be seen at the next
  // open.
  ASSERT_EQ(RegOpenKey(kSettings, &key), ERROR_SUCCESS);
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // The uninstaller (another process) removed the tree.
  WriteBytes(File(), std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\Software\\mirvan]\n");
  EXPECT_EQ(RegOpenKey(kSettings, &key), ERROR_FILE_NOT_FOUND);
  // With the file gone, even the parent key is missing.
  unlink(File().c_str());
  EXPECT_EQ(RegOpenKey(u"Software\\mirvan", &key), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, WritesAreAtomicAndPrivate) {
  // Neither folder exists yet. The save creates them.
  SetRegistryFilePath(File().substr(0, File().rfind('/')) + "/new/zelbce/registry.reg");
  { Key(kSettings).Set(u"Version", 256); }
  struct stat st {};
  ASSERT_EQ(stat(File().c_str(), &st), 0);
  // The file is readable by its owner only, and the folders it created are 0700.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(Folder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Only the saved file is left in the folder, with no temporary beside it.
  EXPECT_EQ(FolderEntries(), std::set<std::string>{"registry.reg"});
}

TEST_F(RegistryTest, FailedWriteKeepsTheOldFileAndDropsTheChange) {
  { Key(kSettings).Set(u"Version", 256); }
  const std::string before = ReadBytes(File());

  // The card fills up in the middle of the new file.
  InjectFileFault({.op = FileOp::Write, .error = ERROR_DISK_FULL, .pathPart = u"registry", .limit = 20});
  {
    Key k(kSettings);
    k.Set(u"Version", 257);
    // The injected failure on the registry file comes back from the close.
    EXPECT_EQ(k.Close(), ERROR_DISK_FULL);
  }
  EXPECT_EQ(ReadBytes(File()), before);
  EXPECT_EQ(FolderEntries(), std::set<std::string>{"registry.reg"});

  // The value keeps what the file holds; no later close writes it behind the caller's back.
  EXPECT_EQ(Key(kSettings).Dword(u"Version"), 256u);
  { Key(kSettings).Set(u"Other", 1); }
  // After a reload Version is still 256. The failed 257 was dropped from memory too, while the
  // later save of Other went through.
  Restart();
  EXPECT_EQ(Key(kSettings).Dword(u"Version"), 256u);
  EXPECT_EQ(Key(kSettings).Dword(u"Other"), 1u);
}

// A kill in the middle of a save leaves the old file or the new one, whole, and the
// temporary file it was writing goes at the next start.
TEST_F(RegistryTest, AKillDuringASaveLeavesAWholeFileAndNoTemporary) {
  { Key(kSettings).Set(u"Version", 1); }
  // Each seed kills the writer at a different moment of its save loop.
  for (int seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child saves for ever and never returns. Only the kill ends it.
      for (uint32_t i = 2;; ++i) {
        Key k(kSettings);
        k.Set(u"Version", i);
        k.Set(u"BakFile", std::u16string(200 + i % 50, u'x'));
      }
    }
    // The delay varies by seed. For seed 1 it is 3000 + 7919 % 2000 = 3000 + 1919 = 4919
    // microseconds.
    usleep(static_cast<useconds_t>(seed * 3000 + (seed * 7919) % 2000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // A stale temporary as a kill leaves it, whether or not this one did.
    WriteBytes(Folder() + "/.registry.reg.Ab3xYz", "[HKEY_LOCAL_MACHINE");
    // The restart is the next start that must remove the stale temporary.
    Restart();
    Key k(kSettings);
    // Whichever whole file survived, it reads a Version of at least 1.
    EXPECT_GE(k.Dword(u"Version"), 1u);
    EXPECT_EQ(FolderEntries(), std::set<std::string>{"registry.reg"});
  }
}

// Whichever step of a save fails, the file is the old one, whole, with nothing left beside it.
TEST_F(RegistryTest, EveryFailedSaveStepKeepsTheOldFile) {
  { Key(kSettings).Set(u"Version", 1); }
  const std::string before = ReadBytes(File());
  // The fault is injected into opening, writing and flushing in turn.
  for (FileOp op : {FileOp::Open, FileOp::Write, FileOp::Flush}) {
    SCOPED_TRACE(static_cast<int>(op));
    InjectFileFault({.op = op, .error = ERROR_DISK_FULL, .count = -1, .pathPart = u"registry"});
    {
      Key k(kSettings);
      k.Set(u"Version", 2);
      EXPECT_NE(k.Close(), ERROR_SUCCESS);
    }
    // Faults are cleared first, so that reading the file back is not hit by one.
    ClearFileFaults();
    EXPECT_EQ(ReadBytes(File()), before);
    EXPECT_EQ(FolderEntries(), std::set<std::string>{"registry.reg"});
    // The next round starts from what the file holds.
    Restart();
  }
}

TEST_F(RegistryTest, ATemporaryThatAnotherSaveHoldsIsLeftAlone) {
  { Key(kSettings).Set(u"Version", 1); }
  // A temporary's name is the file name behind a dot, then a six-character suffix.
  const std::string busy = Folder() + "/.registry.reg.Busy01";
  WriteBytes(busy, "x");
  // This write handle with no sharing keeps the cleanup from taking the file. Stale1, which nobody
  // holds, is removed, and kept, whose suffix has only four characters, is not matched.
  UniqueFile held(FileOpen(PathFromUtf8(busy), ACCESS_WRITE, SHARE_NONE, FileDisposition::OpenExisting));
  ASSERT_TRUE(held);
  WriteBytes(Folder() + "/.registry.reg.Stale1", "x");
  WriteBytes(Folder() + "/.registry.reg.kept", "x");  // not one of ours: the name is too short
  Restart();
  EXPECT_EQ(Key(kSettings).Dword(u"Version"), 1u);
  EXPECT_EQ(FolderEntries(), (std::set<std::string>{"registry.reg", ".registry.reg.Busy01", ".registry.reg.kept"}));
}

TEST_F(RegistryTest, RealWriteFailureKeepsTheOldFile) {
  { Key(kSettings).Set(u"Version", 256); }
  const std::string before = ReadBytes(File());
  // A file-size limit fails the write itself, even for root.
  struct sigaction ignore {}, old {};
  // With SIGXFSZ ignored, a write over the size limit fails with an error instead of killing the
  // test process.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &old);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit tight = saved;
  // 40 bytes hold the 38-byte header but not the key section after it, so the write fails partway
  // through.
  tight.rlim_cur = 40;
  setrlimit(RLIMIT_FSIZE, &tight);
  WinError closed = ERROR_SUCCESS;
  {
    Key k(kSettings);
    k.Set(u"BakFile", u"/a/rather/long/path/to/the/BACKUP.TXT");
    closed = k.Close();
  }
  // The limit and the handler are restored before any assertion runs.
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &old, nullptr);
  // A write stopped by the size limit is reported as ERROR_DISK_FULL.
  EXPECT_EQ(closed, ERROR_DISK_FULL);
  EXPECT_EQ(ReadBytes(File()), before);
  EXPECT_EQ(FolderEntries(), std::set<std::string>{"registry.reg"});

  // Root ignores folder permissions, so this part runs only for other users.
  if (geteuid() != 0) {
    // Without write permission on the folder no temporary can be created, and the save is refused.
    ASSERT_EQ(chmod(Folder().c_str(), 0500), 0);
    Key k(kSettings);
    k.Set(u"Version", 300);
    EXPECT_EQ(k.Close(), ERROR_ACCESS_DENIED);
    // Write permission is restored before the file is read back.
    chmod(Folder().c_str(), 0700);
    EXPECT_EQ(ReadBytes(File()), before);
  }
}

TEST_F(RegistryTest, DeleteKeyRulesAndTheUninstallerSequence) {
  {
    Key(kSettings).Set(u"Version", 256);
    for (const char16_t* n : {u"00000001", u"00000002", u"00000003"}) {
      Key(kSettings + u"\\LogFunc\\" + n).Set(u"Key", 1);
    }
  }
  // A key that still has subkeys cannot be deleted.
  EXPECT_EQ(RegDeleteKey(kSettings), ERROR_ACCESS_DENIED);  // something is left under it
  EXPECT_EQ(RegDeleteKey(kSettings + u"\\LogFunc"), ERROR_ACCESS_DENIED);
  int deleted = 0;
  // Deletes numbered subkeys until the first failure. "%08X" turns 1 into "00000001", and after
  // three deletions "00000004" fails, so deleted is 3.
  for (int i = 1; i < 10; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%08X", i);
    if (RegDeleteKey(kSettings + u"\\LogFunc\\" + PathFromUtf8(name)) != ERROR_SUCCESS) break;
    ++deleted;
  }
  EXPECT_EQ(deleted, 3);
  EXPECT_EQ(RegDeleteKey(kSettings + u"\\LogFunc\\00000004"), ERROR_FILE_NOT_FOUND);
  // With its subkeys gone, LogFunc can be deleted, and its path matches whatever the case.
  EXPECT_EQ(RegDeleteKey(u"software\\MIRVAN\\zelbce\\logfunc"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(kSettings), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(kSettings), ERROR_FILE_NOT_FOUND);
  // Each deletion is in the file at once.
  EXPECT_EQ(ReadBytes(File()), std::string(kHeader) +
                                   "[HKEY_LOCAL_MACHINE\\Software]\n\n"
                                   "[HKEY_LOCAL_MACHINE\\Software\\mirvan]\n\n");
}

TEST_F(RegistryTest, DeletionThatCannotBeWrittenDoesNotHappen) {
  { Key(kSettings).Set(u"Version", 256); }
  // The failure to open the file for a save makes the deletion fail, and the key stays both in
  // memory and on disk.
  InjectFileFault({.op = FileOp::Open, .error = ERROR_ACCESS_DENIED, .pathPart = u"registry"});
  EXPECT_EQ(RegDeleteKey(kSettings), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Key(kSettings).Dword(u"Version"), 256u);
  Restart();
  EXPECT_EQ(Key(kSettings).Dword(u"Version"), 256u);
}

TEST_F(RegistryTest, InjectedFaultsHitTheChosenCall) {
  // As the calls below show, the first Set goes through, the second fails and the later ones go
  // through.
  InjectRegistryFault(RegOp::Set, ERROR_ACCESS_DENIED, 1, 1);
  InjectRegistryFault(RegOp::Create, ERROR_NOT_ENOUGH_MEMORY);
  HKEY key = nullptr;
  // The injected Create fault hits only this call, so the Key below is created.
  EXPECT_EQ(RegCreateKey(kSettings, &key), ERROR_NOT_ENOUGH_MEMORY);
  Key k(kSettings);
  EXPECT_EQ(k.Set(u"A", 1), ERROR_SUCCESS);
  EXPECT_EQ(k.Set(u"B", 2), ERROR_ACCESS_DENIED);
  EXPECT_EQ(k.Set(u"C", 3), ERROR_SUCCESS);
  WinError e = ERROR_SUCCESS;
  k.Dword(u"B", &e);
  // The failed Set stored nothing.
  EXPECT_EQ(e, ERROR_FILE_NOT_FOUND);
}

// A FIFO would block the first read for ever and /dev/zero never ends: neither is read or
// written. The settings live in memory for the run, and the file stays what it was.
TEST_F(RegistryTest, ANonRegularFileIsNeverReadNorWritten) {
  struct Case {
    const char* name;
    // make creates the special file at the path, and isStill checks that it is still of that kind
    // afterwards.
    bool (*make)(const std::string& path);
    bool (*isStill)(const struct stat& st);
  };
  const Case cases[] = {
      {"FIFO", [](const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; },
       [](const struct stat& st) { return S_ISFIFO(st.st_mode); }},
      {"link to /dev/zero", [](const std::string& path) { return symlink("/dev/zero", path.c_str()) == 0; },
       [](const struct stat& st) { return S_ISLNK(st.st_mode); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(File().c_str());
    ASSERT_TRUE(c.make(File()));
    Restart();
    // In a child with a deadline: a read that blocks fails the test instead of hanging it.
    EXPECT_TRUE(test::InOtherProcess([] {
      // A blocked read is ended by the alarm after 10 seconds, so the child fails instead of
      // hanging.
      alarm(10);
      HKEY key = nullptr;
      // A file that is not regular counts as no file at all, and RegistryFileRefused says why.
      if (RegOpenKey(kSettings, &key) != ERROR_FILE_NOT_FOUND) return false;
      if (RegistryFileRefused() != ERROR_BAD_FILE_TYPE) return false;
      {
        Key k(kSettings);
        // Setting and closing succeed, and the values are kept in memory only.
        if (k.Set(u"Version", 256) != ERROR_SUCCESS || k.Close() != ERROR_SUCCESS) return false;
      }
      Key again(kSettings);
      // The value is read back from memory. The deletion reports the refusal.
      return again.Dword(u"Version") == 256 && RegDeleteKey(kSettings) == ERROR_BAD_FILE_TYPE;
    }));
    struct stat st {};
    // lstat does not follow a link, so the check sees the link itself.
    ASSERT_EQ(lstat(File().c_str(), &st), 0);
    EXPECT_TRUE(c.isStill(st));
    EXPECT_EQ(FolderEntries(), std::set<std::string>{File().substr(File().rfind('/') + 1)});
  }
  std::remove(File().c_str());
  Restart();
  // Once the path is a plain absent file, nothing is refused.
  EXPECT_EQ(RegistryFileRefused(), ERROR_SUCCESS);
}

// ZELBCE_HOME comes first, then XDG_CONFIG_HOME plus zelbce, then HOME plus .config/zelbce.
TEST_F(RegistryTest, FileLocationFollowsTheEnvironment) {
  struct Saved {
    const char* name;
    std::string value;
    bool set;
  } saved[] = {{"ZELBCE_HOME", "", false}, {"XDG_CONFIG_HOME", "", false}, {"HOME", "", false}};
  for (Saved& s : saved) {
    if (const char* v = getenv(s.name)) s.value = v, s.set = true;
  }
  const std::string overridden = File();
  // An empty path makes RegistryFilePath work out the path from the environment again.
  SetRegistryFilePath("");
  setenv("HOME", "/home/op", 1);
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("ZELBCE_HOME");
  EXPECT_EQ(RegistryFilePath(), "/home/op/.config/zelbce/registry.reg");
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(RegistryFilePath(), "/cfg/zelbce/registry.reg");
  setenv("ZELBCE_HOME", "/opt/zelb", 1);
  EXPECT_EQ(RegistryFilePath(), "/opt/zelb/registry.reg");
  for (const Saved& s : saved) {
    if (s.set) {
      setenv(s.name, s.value.c_str(), 1);
    } else {
      unsetenv(s.name);
    }
  }
  // The fixture's file path is put back for the tests that follow.
  SetRegistryFilePath(overridden);
}

}  // namespace
}  // namespace zelb
