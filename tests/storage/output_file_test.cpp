// The check every output passes: the files of the settings and the writer's input refused
// under any spelling, an existing other file replaced only as the rules say, and nothing
// written where the check said no.
#include "storage/output_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "diag/messages.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "support/test_support.h"

namespace zelb::test {
namespace {

// Fixture: a temporary folder with one file for each name the settings and the writer's input
// give. It also holds a hard link and a symbolic link to LOG.TXT, so a refusal can be checked
// through other spellings of the same file.
class OutputFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // Each file holds its own bytes, so a test can tell whether any of them was touched.
    // BACKUP.ZBI and master.ZBM are named by no setting, yet the tests expect them refused as the
    // base log's index and the master file's cache.
    for (const char* name : {"BACKUP.TXT", "BACKUP.ZBI", "ADD.TXT", "master.txt", "master.ZBM", "JAALL.ZBJ",
                             "ALLJA1.ZBC", "ZelbCE.ZBE", "registry.reg", "LOG.TXT", "OTHER.adi"}) {
      WriteBytes(dir_.File(name), std::string("bytes of ") + name);
    }
    // HARD.TXT is a second directory entry for the very file LOG.TXT is, so only a check that
    // compares files, not names, can refuse it.
    ASSERT_EQ(link(dir_.File("LOG.TXT").c_str(), dir_.File("HARD.TXT").c_str()), 0);
    // The link's target is relative, so SOFT.TXT resolves to LOG.TXT inside the same temporary
    // folder.
    ASSERT_EQ(symlink("LOG.TXT", dir_.File("SOFT.TXT").c_str()), 0);
    // Boxes recorded while setting up are dropped, so each test counts only its own; TearDown
    // clears again so none reach the next test.
    ClearRecordedMessageBoxes();
  }
  void TearDown() override { ClearRecordedMessageBoxes(); }

  // Only the names of the settings are listed; ADD.ZBI and master.ZBM are not, though the refusal
  // test expects both refused.
  OutputRules Rules(ExistingOutput existing) const {
    SettingsFileNames names;
    names.baseLog = dir_.WideFile("BACKUP.TXT");
    names.addLog = dir_.WideFile("ADD.TXT");
    names.master = dir_.WideFile("master.txt");
    names.jaall = dir_.WideFile("JAALL.ZBJ");
    names.contest = dir_.WideFile("ALLJA1.ZBC");
    names.defaults = dir_.WideFile("ZelbCE.ZBE");
    names.settingsFile = dir_.WideFile("registry.reg");
    return {FilesOfSettings(names), existing};
  }
  // The writer's input, with the description the refusal message quotes for it.
  std::vector<ProtectedFile> Input() const { return {{dir_.WideFile("LOG.TXT"), u"出力するログ"}}; }
  // The last part of the folder's path, used to spell LOG.TXT again as "../<folder>/./LOG.TXT".
  std::string FolderName() const { return dir_.path().substr(dir_.path().rfind('/') + 1); }

  TempDir dir_;
};

TEST_F(OutputFileTest, ProtectedFilesAreRefusedUnderEverySpelling) {
  struct Case {
    std::string target;
    const char16_t* what;
  };
  const std::vector<Case> cases = {
      {dir_.File("LOG.TXT"), u"出力するログ"},
      {dir_.File("HARD.TXT"), u"出力するログ"},
      {dir_.File("SOFT.TXT"), u"出力するログ"},
      {dir_.File("../" + FolderName() + "/./LOG.TXT"), u"出力するログ"},
      {dir_.File("BACKUP.TXT"), u"ベースログ（BakFile）"},
      {dir_.File("backup.txt"), u"ベースログ（BakFile）"},  // the name an open would take
      {dir_.File("BACKUP.ZBI"), u"ベースログのインデクスファイル（*.ZBI）"},
      {dir_.File("ADD.TXT"), u"追加ログ"},
      {dir_.File("ADD.ZBI"), u"追加ログの名前のインデクスファイル（*.ZBI）"},  // not there yet
      {dir_.File("master.txt"), u"マスターファイル（MstFile）"},
      {dir_.File("master.ZBM"), u"マスターファイルのキャッシュ（*.ZBM）"},
      {dir_.File("JAALL.ZBJ"), u"JAALLファイル（JaAll）"},
      {dir_.File("ALLJA1.ZBC"), u"コンテストファイル（Contest）"},
      {dir_.File("ZelbCE.ZBE"), u"既定値ファイル（DefFile）"},
      {dir_.File("registry.reg"), u"設定ファイル（registry.reg）"},
  };
  // Every protected name is tried under all three rules, so no rule, Replace included, lets one
  // through.
  for (const ExistingOutput existing : {ExistingOutput::Ask, ExistingOutput::Replace, ExistingOutput::Refuse}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.target);
      ClearRecordedMessageBoxes();
      // Were the replace question asked instead, it would get Yes and the file would change, which
      // the byte comparison after the call catches.
      QueueMessageBoxAnswer(IDYES);  // a question would be answered Yes: none may be asked
      // ADD.ZBI does not exist yet, so its "before" is empty, and it must still be absent after
      // the call.
      const std::string before = PathExists(Utf16(c.target)) ? ReadBytes(c.target) : "";
      ReplacementFile file;
      EXPECT_EQ(OpenOutputFile(&file, Utf16(c.target), Rules(existing), Input()), -1);
      ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
      EXPECT_EQ(RecordedMessageBoxes()[0].caption, u"ZELB1520-E");
      // The file is named as the caller spelled it, not as it resolves: the link and "../"
      // spellings appear as given.
      EXPECT_EQ(RecordedMessageBoxes()[0].text,
                u"ファイル「" + Utf16(c.target) + u"」は" + c.what + u"です。\n出力先にはできません。別の名前を選んでください。");
      EXPECT_EQ(PathExists(Utf16(c.target)) ? ReadBytes(c.target) : "", before);
    }
  }
  // None of the 45 attempts, 15 names under 3 rules, created the index name that did not exist.
  EXPECT_FALSE(PathExists(dir_.WideFile("ADD.ZBI")));
}

TEST_F(OutputFileTest, AnExistingOtherFileIsReplacedOnlyAsTheRulesSay) {
  struct Case {
    const char* name;
    ExistingOutput existing;
    // Results: 1 when the user says No, 0 when written, -1 when refused without a question.
    int answer;  // to question 1521; 0 when none may be asked
    int result;
    std::vector<int> boxes;  // the numbers of the boxes shown
  };
  const std::vector<Case> cases = {
      {"asked, No", ExistingOutput::Ask, IDNO, 1, {1521}},
      {"asked, Yes", ExistingOutput::Ask, IDYES, 0, {1521}},
      {"--force", ExistingOutput::Replace, 0, 0, {}},
      {"no --force", ExistingOutput::Refuse, 0, -1, {1522}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearRecordedMessageBoxes();
    // Each case starts from the old contents again, since an earlier case may have written the new
    // ones.
    WriteBytes(dir_.File("OTHER.adi"), "the old export");
    if (c.answer != 0) QueueMessageBoxAnswer(c.answer);
    EXPECT_EQ(WriteOutputFile(dir_.WideFile("OTHER.adi"), "the new export", Rules(c.existing), Input()), c.result);
    std::vector<int> boxes;
    // The caption's characters 4 to 7 are the box's number: "ZELB1520-E" gives 1520.
    for (const MessageBoxRecord& box : RecordedMessageBoxes()) boxes.push_back(std::stoi(Utf8(box.caption).substr(4, 4)));
    EXPECT_EQ(boxes, c.boxes);
    // Only a result of 0 may change the file.
    EXPECT_EQ(ReadBytes(dir_.File("OTHER.adi")), c.result == 0 ? "the new export" : "the old export");
    if (c.answer != 0) {
      // A question the user can say No to, with No the default.
      EXPECT_EQ(RecordedMessageBoxes()[0].type, static_cast<uint32_t>(MB_YESNO | MB_DEFBUTTON2));
      EXPECT_NE(RecordedMessageBoxes()[0].text.find(dir_.WideFile("OTHER.adi")), std::u16string::npos);
    }
  }
  // A fresh name is written at once, whatever the rules.
  for (const ExistingOutput existing : {ExistingOutput::Ask, ExistingOutput::Refuse}) {
    ClearRecordedMessageBoxes();
    // Each pass gets its own name, so the Refuse pass does not meet the file the Ask pass wrote
    // and get refused.
    const std::string fresh = dir_.File(existing == ExistingOutput::Ask ? "NEW1.adi" : "NEW2.adi");
    EXPECT_EQ(WriteOutputFile(Utf16(fresh), "fresh", Rules(existing), Input()), 0);
    EXPECT_EQ(ReadBytes(fresh), "fresh");
    EXPECT_TRUE(RecordedMessageBoxes().empty());
  }
}

}  // namespace
}  // namespace zelb::test
