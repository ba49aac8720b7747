// The contest definition file: what its lines give, which lines fail and how loading reports.
#include <gtest/gtest.h>

#include <string>

#include "contest/contest_definition.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "resources/contest_controls.h"
#include "support/test_support.h"

namespace zelb {
namespace {

// The button five places after BRS0 in the control ids.
constexpr int kBrs5 = IDC_CONTEST_BRS0 + 5;

// Looks a control's actions up by its table row; an id missing from the table gives -1 and an
// out-of-range index.
const ContestDefinition::ControlActions& Of(const ContestDefinition& definition, int id) {
  return definition.controls[static_cast<size_t>(FindContestControl(id))];
}

// Parses bytes that must be a good definition.
ContestDefinition Parsed(const std::string& bytes) {
  // A fresh definition, so nothing carries over from an earlier parse.
  ContestDefinition definition;
  ContestSyntax syntax;
  EXPECT_EQ(ParseContestDefinition(bytes, &definition, &syntax), 0) << bytes;
  // A good parse must leave the syntax line at 0, the value that means no error.
  EXPECT_EQ(syntax.line, 0u);
  return definition;
}

// The table's row order is the refresh order; the loop checks that every name has four characters
// and that each id maps back to its own row, which fails on a duplicate id.
TEST(ContestControlTableTest, HoldsEveryNameOnceInRefreshOrder) {
  EXPECT_STREQ(ContestControlTable.front().name, "ECAL");
  EXPECT_STREQ(ContestControlTable[7].name, "BRS0");
  EXPECT_STREQ(ContestControlTable.back().name, "FCLR");
  for (size_t row = 0; row < ContestControlTable.size(); ++row) {
    EXPECT_EQ(std::string(ContestControlTable[row].name).size(), 4u);
    EXPECT_EQ(FindContestControl(ContestControlTable[row].id), static_cast<int>(row));
  }
  // This dialog button has no row, so no definition line can name it.
  EXPECT_EQ(FindContestControl(IDC_CONTEST_BUTTON), -1);
  // Checks that the id three places after BFN1 maps to a table row holding the expected id.
  EXPECT_EQ(ContestControlTable[FindContestControl(IDC_CONTEST_BFN1 + 2)].id, 1143);
}

// The first action on a control line is its refresh action; each action after a ';' becomes one of
// its commands, in order.
TEST(ContestParserTest, AControlLineGivesItsRefreshActionAndCommands) {
  // The spec's own example line: a caption on every refresh, a digits-only report and a focus
  // move on a click.
  const ContestDefinition definition = Parsed("BRS5 \"5\"; ERSR MASK \"@@@\"; ECD1 FOCUS\n");
  const auto& brs5 = Of(definition, kBrs5);
  ASSERT_TRUE(brs5.refresh.has_value());
  EXPECT_EQ(brs5.refresh->kind, CONTEST_TEXT);
  EXPECT_EQ(brs5.refresh->control, kBrs5);
  EXPECT_EQ(brs5.refresh->text, "5");
  ASSERT_EQ(brs5.commands.size(), 2u);
  EXPECT_EQ(brs5.commands[0].kind, CONTEST_MASK);
  EXPECT_EQ(brs5.commands[0].control, IDC_CONTEST_ERSR);
  EXPECT_EQ(brs5.commands[0].text, "@@@");
  EXPECT_EQ(brs5.commands[1].kind, CONTEST_FOCUS);
  EXPECT_EQ(brs5.commands[1].control, IDC_CONTEST_ECD1);

  // Control names and actions are read in any case; SEARCH keeps its slot number and adds no
  // commands.
  const ContestDefinition search = Parsed("bcl0 search 0\n");
  const auto& bcl0 = Of(search, IDC_CONTEST_BCL0);
  ASSERT_TRUE(bcl0.refresh.has_value());
  EXPECT_EQ(bcl0.refresh->kind, CONTEST_SEARCH);
  EXPECT_EQ(bcl0.refresh->slot, 0);
  EXPECT_TRUE(bcl0.commands.empty());
}

// A later INIT or TITLE line replaces an earlier one whole, so only the second INIT's two actions
// remain. A trailing ';' is allowed, text after TITLE's string is ignored, and an unknown first
// word skips the line.
TEST(ContestParserTest, InitReturnAndTitleReplaceEarlierOnes) {
  const ContestDefinition definition = Parsed(
      "# a comment\r\n"
      "  INIT ERSS \"599\"\r\n"
      "INIT ERSS \"59\"; ECAL FOCUS;\r\n"
      "RETURN FSER EXEC\r\n"
      "TITLE \"first\"\r\n"
      "TITLE \"ALL JA1\" anything after it\r\n"
      "NOTHING WE KNOW\r\n");
  ASSERT_EQ(definition.init.size(), 2u);
  EXPECT_EQ(definition.init[0].text, "59");
  EXPECT_EQ(definition.init[1].kind, CONTEST_FOCUS);
  ASSERT_EQ(definition.onReturn.size(), 1u);
  EXPECT_EQ(definition.onReturn[0].kind, CONTEST_EXEC);
  EXPECT_EQ(definition.onReturn[0].control, IDC_CONTEST_FSER);
  ASSERT_TRUE(definition.title.has_value());
  EXPECT_TRUE(definition.title->hasText);
  EXPECT_EQ(definition.title->text, "ALL JA1");

  // A bare TITLE still replaces the earlier one and marks it as having no text, which empties the
  // caption rather than leaving it alone.
  const ContestDefinition untitled = Parsed("TITLE \"x\"\nTITLE\n");
  ASSERT_TRUE(untitled.title.has_value());
  EXPECT_FALSE(untitled.title->hasText);
  EXPECT_EQ(untitled.title->text, "");
}

// A backslash escapes the next byte, but the lead byte of a Shift JIS pair takes its trail byte
// whole, so the 0x5C trail byte of 0x95 0x5C neither escapes nor ends the string.
TEST(ContestParserTest, StringsKeepEscapesAndShiftJisCharactersWhole) {
  // 0x95 0x5C is one character whose trail byte is a backslash; 0x82 0xA0 is hiragana A.
  const ContestDefinition definition = Parsed(
      "ECAL \"say \\\"hi\\\"\"\n"
      "EARA \"\x95\x5C\"\n"
      "ECD1 \"\x82\xA0\\\\\"\n"
      "ECD2 \"\"\n");
  EXPECT_EQ(Of(definition, IDC_CONTEST_ECAL).refresh->text, "say \"hi\"");
  EXPECT_EQ(Of(definition, IDC_CONTEST_EARA).refresh->text, "\x95\x5C");
  EXPECT_EQ(Of(definition, IDC_CONTEST_ECD1).refresh->text, "\x82\xA0\\");
  EXPECT_EQ(Of(definition, IDC_CONTEST_ECD2).refresh->text, "");
}

// A line of only spaces and tabs ends the definition, so the lines after it, including the bare
// ECAL that would otherwise fail, are never parsed.
TEST(ContestParserTest, TheDefinitionEndsAtABlankLineOrAtTheEndOfTheFile) {
  const ContestDefinition blank = Parsed("ECAL \"1\"\nEARA \"2\"\nERSR \"3\"\n \t\nERSS \"4\"\nECAL\n");
  EXPECT_TRUE(Of(blank, IDC_CONTEST_ERSR).refresh.has_value());
  EXPECT_FALSE(Of(blank, IDC_CONTEST_ERSS).refresh.has_value());

  // A file saved without its last line feed keeps its last line.
  const ContestDefinition unended = Parsed("ECAL \"1\"\r\nEARA \"2\"");
  EXPECT_TRUE(Of(unended, IDC_CONTEST_ECAL).refresh.has_value());
  EXPECT_TRUE(Of(unended, IDC_CONTEST_EARA).refresh.has_value());
}

// A line of exactly kContestLineBytes passes even with CR LF after it; one byte more fails, and so
// does a line of 2000 spaces, which is not treated as blank.
TEST(ContestParserTest, ABadLineFailsTheFileAndIsNamed) {
  const std::string longLine = "ECAL \"" + std::string(kContestLineBytes - 7, 'x') + "\"";
  ASSERT_EQ(longLine.size(), kContestLineBytes);
  const struct {
    std::string bytes;
    uint32_t line;
    ContestSyntaxError error;
  } cases[] = {
      {"ECAL\n", 1, CONTEST_UNKNOWN_ACTION},
      {"# c\nECAL \"x\"; \n  ECAL  \n", 3, CONTEST_UNKNOWN_ACTION},
      {"ECAL \"x\" EARA FOCUS\n", 1, CONTEST_NO_SEPARATOR},
      {"ECAL \"x\"; XXXX FOCUS\n", 1, CONTEST_UNKNOWN_CONTROL},
      {"ECAL \"x\";; EARA FOCUS\n", 1, CONTEST_UNKNOWN_CONTROL},
      {"ECAL PRESS\n", 1, CONTEST_UNKNOWN_ACTION},
      {"ECAL \"open\n", 1, CONTEST_BAD_STRING},
      {"ECAL \"\n", 1, CONTEST_BAD_STRING},
      {"ECAL \"ends in a backslash\\\n", 1, CONTEST_BAD_STRING},
      {"BCL0 SEARCH\n", 1, CONTEST_BAD_SLOT},
      {"BCL0 SEARCH 6\n", 1, CONTEST_BAD_SLOT},
      {"BCL0 SEARCH 00000000000000000000001\n", 1, CONTEST_SYNTAX_NONE},
      {"BCL0 SEARCH 99999999999999999999999\n", 1, CONTEST_BAD_SLOT},
      {"BCL0 SEARCH -1\n", 1, CONTEST_BAD_SLOT},
      {"ECAL MASK\n", 1, CONTEST_BAD_STRING},
      {"ECAL MASK \n", 1, CONTEST_BAD_STRING},
      {"INIT\n", 1, CONTEST_NO_ACTION},
      {"RETURN ;ECAL FOCUS\n", 1, CONTEST_NO_ACTION},
      {longLine + "\r\n", 1, CONTEST_SYNTAX_NONE},
      {"# ok\n" + longLine + "x\n", 2, CONTEST_LINE_TOO_LONG},
      {"# ok\n" + std::string(2000, ' ') + "\n", 2, CONTEST_LINE_TOO_LONG},
  };
  for (const auto& c : cases) {
    ContestDefinition definition;
    ContestSyntax syntax;
    const int result = ParseContestDefinition(c.bytes, &definition, &syntax);
    // Every error gives -1 and names its line; a clean parse gives 0 and a line of 0.
    EXPECT_EQ(result, c.error == CONTEST_SYNTAX_NONE ? 0 : -1) << c.bytes.substr(0, 40);
    EXPECT_EQ(syntax.error, c.error) << c.bytes.substr(0, 40);
    EXPECT_EQ(syntax.line, c.error == CONTEST_SYNTAX_NONE ? 0u : c.line) << c.bytes.substr(0, 40);
    // Each error has a non-empty reason text, and only the no-error value has an empty one.
    EXPECT_EQ(ContestSyntaxReason(c.error).empty(), c.error == CONTEST_SYNTAX_NONE);
  }
}

// Each test writes its definition to ALLJA1.ZBC in its own temporary directory and loads it by
// name.
class LoadContestDefinitionTest : public testing::Test {
 protected:
  std::u16string Write(const std::string& bytes) {
    test::WriteBytes(dir_.File("ALLJA1.ZBC"), bytes);
    return dir_.WideFile("ALLJA1.ZBC");
  }
  test::TempDir dir_;
};

// A loaded definition has every search slot null until a caller binds them, and a good file shows
// no message.
TEST_F(LoadContestDefinitionTest, LoadsAGoodFileSilently) {
  const std::u16string name = Write("TITLE \"ALL JA1\"\nECAL \"\"\nFSER \"\"; ECAL FOCUS\n");
  ContestSyntax syntax;
  const std::unique_ptr<ContestDefinition> definition = LoadContestDefinition(name, &syntax);
  ASSERT_NE(definition, nullptr);
  EXPECT_EQ(Of(*definition, IDC_CONTEST_FSER).commands.size(), 1u);
  for (const SearchSlot* slot : definition->searchSlots) EXPECT_EQ(slot, nullptr);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

// The files shipped for users to run and to copy from: whole, past their comment blocks.
TEST_F(LoadContestDefinitionTest, TheShippedExamplesLoad) {
  for (const char* name : {"ALLJA1.ZBC", "PREF.ZBC"}) {
    ContestSyntax syntax;
    const std::unique_ptr<ContestDefinition> definition =
        LoadContestDefinition(PathFromUtf8(std::string(ZELB_CONTEST_DATA) + "/" + name), &syntax);
    ASSERT_NE(definition, nullptr) << name << " line " << syntax.line;
    EXPECT_EQ(definition->onReturn.size(), 1u) << name;
    EXPECT_TRUE(Of(*definition, IDC_CONTEST_BFN1).refresh.has_value()) << name << ": read to its last line";
  }
}

// A syntax error shows no message box; the caller gets the line and the error through `syntax`.
TEST_F(LoadContestDefinitionTest, ASyntaxErrorIsSilentAndNamesItsLine) {
  const std::u16string name = Write("TITLE \"ALL JA1\"\nECAL\n");
  ContestSyntax syntax;
  EXPECT_EQ(LoadContestDefinition(name, &syntax), nullptr);
  EXPECT_EQ(syntax.line, 2u);
  EXPECT_EQ(syntax.error, CONTEST_UNKNOWN_ACTION);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

// Each failure shows one box whose caption tells open, read and memory failures apart. The file is
// named only for file failures. The syntax line is reset from 7 to 0, so a caller cannot mistake
// the failure for a syntax error.
TEST_F(LoadContestDefinitionTest, FileAndMemoryFailuresAreReportedNamingTheFile) {
  const std::u16string name = Write("ECAL \"\"\n");
  const struct {
    const char* what;
    void (*inject)();
    std::u16string caption;
    bool namesFile;
  } cases[] = {
      {"open", [] { InjectFileFault({FileOp::Open, ERROR_SHARING_VIOLATION}); }, u"ZELB0002-E", true},
      {"read", [] { InjectFileFault({FileOp::Read, ERROR_NOT_READY, 0, -1}); }, u"ZELB0004-E", true},
      {"definition", [] { InjectAllocFailure(0); }, u"ZELB0001-E", false},
      {"file bytes", [] { InjectAllocFailure(1); }, u"ZELB0001-E", false},
  };
  for (const auto& c : cases) {
    ClearRecordedMessageBoxes();
    ClearFileFaults();
    ClearAllocFailures();
    c.inject();
    ContestSyntax syntax{7, CONTEST_NO_ACTION};
    EXPECT_EQ(LoadContestDefinition(name, &syntax), nullptr) << c.what;
    EXPECT_EQ(syntax.line, 0u) << c.what;
    ASSERT_EQ(RecordedMessageBoxes().size(), 1u) << c.what;
    const MessageBoxRecord& box = RecordedMessageBoxes().front();
    EXPECT_EQ(box.caption, c.caption) << c.what;
    if (c.namesFile) {
      EXPECT_NE(box.text.find(u"ALLJA1.ZBC"), std::u16string::npos) << c.what;
    }
  }
  ClearFileFaults();
  ClearAllocFailures();
  ClearRecordedMessageBoxes();
  // A missing file is reported by name even when the call leaves out the syntax argument.
  EXPECT_EQ(LoadContestDefinition(dir_.WideFile("MISSING.ZBC")), nullptr);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_NE(RecordedMessageBoxes().front().text.find(u"MISSING.ZBC"), std::u16string::npos);
}

}  // namespace
}  // namespace zelb
