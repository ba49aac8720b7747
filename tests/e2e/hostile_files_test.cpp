// What other programs and editors do to a log while this one has it, or before it starts.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

#include "e2e/e2e_support.h"

namespace zelb {
namespace {

using test::DemoHome;
using test::StartZelbce;

void LeaveWithAltX(test::TmuxSession& session) {
  session.Keys("M-x");
  int status = -1;
  EXPECT_TRUE(test::WaitForEnd(session, &status)) << session.Screen();
}

// Two settings folders naming one log: the second program may not open it for writing, so
// neither can append over or shift the other's rows.
TEST(EndToEnd, ASecondProgramCannotWriteTheLogTheFirstHolds) {
  DemoHome first;
  DemoHome second;
  second.SetValue("BakFile", "\"" + first.File("BACKUP.TXT") + "\"");
  const std::string before = test::ReadBytes(first.File("BACKUP.TXT"));
  auto one = StartZelbce(first.path());
  ASSERT_TRUE(test::WaitForSelected(*one, "3000")) << one->Screen();
  auto two = StartZelbce(second.path());
  ASSERT_TRUE(two->WaitFor("LastError:00000020")) << two->Screen();
  EXPECT_TRUE(two->WaitFor("ZELB0002-E")) << two->Screen();
  two->Keys("Enter");
  ASSERT_TRUE(two->WaitForGone("ZELB0002-E")) << two->Screen();
  LeaveWithAltX(*two);
  EXPECT_EQ(test::ReadBytes(first.File("BACKUP.TXT")), before);
  // The first still owns it.
  one->Keys("DC");
  ASSERT_TRUE(one->WaitFor("DATAの削除")) << one->Screen();
  one->Keys("y");
  ASSERT_TRUE(one->WaitForGone("DATAの削除")) << one->Screen();
  EXPECT_EQ(test::ReadBytes(first.File("BACKUP.TXT")).at(before.size() - 2), 'D');
}

// An editor that trims trailing spaces shortened line 100: every later row would stand one
// byte off, so the log is refused by line, and not one byte of it is written.
TEST(EndToEnd, ALogWithALineOfTheWrongLengthIsRefusedByLine) {
  DemoHome home;
  std::string log = test::ReadBytes(home.File("BACKUP.TXT"));
  log.erase(99 * test::kRecordBytes + 150, 1);
  test::WriteBytes(home.File("BACKUP.TXT"), log);
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(session->WaitFor("ZELB0011-E")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("100行目は201バイトです")) << session->Screen();
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitForGone("ZELB0011-E")) << session->Screen();
  LeaveWithAltX(*session);
  EXPECT_EQ(test::ReadBytes(home.File("BACKUP.TXT")), log);
}

// A default-values file edited into something that is no Shift-JIS: the start names the line,
// goes on with the other values, and leaves the file as the user has it.
TEST(EndToEnd, ADefaultValuesFileWithABrokenLineIsToldByLineAndKept) {
  DemoHome home;
  const std::string values = "FREQ:7\nREM1:\x93\xfa\x82\nMODE:CW";
  test::WriteBytes(home.File("ZelbCE.ZBE"), values);
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(session->WaitFor("ZELB1211-E")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("2行目")) << session->Screen();
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitForGone("ZELB1211-E")) << session->Screen();
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  LeaveWithAltX(*session);
  EXPECT_EQ(test::ReadBytes(home.File("ZelbCE.ZBE")), values);
}

// cp BACKUP.TXT t; (t changed); mv t BACKUP.TXT while the program runs: the delete is not
// sent to the old, nameless file; the program says so and shows the new one.
TEST(EndToEnd, ALogReplacedUnderTheProgramIsOpenedAnewBeforeAnyWrite) {
  DemoHome home;
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, "3000")) << session->Screen();
  const std::string copy = home.MakeLog("t", 2990);
  ASSERT_EQ(rename(copy.c_str(), home.File("BACKUP.TXT").c_str()), 0);
  session->Keys("Up");
  ASSERT_TRUE(test::WaitForSelected(*session, "2999")) << session->Screen();
  session->Keys("DC");
  ASSERT_TRUE(session->WaitFor("DATAの削除")) << session->Screen();
  session->Keys("y");
  ASSERT_TRUE(session->WaitFor("ZELB0014-W")) << session->Screen();
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitForGone("ZELB0014-W")) << session->Screen();
  session->Keys("End");
  EXPECT_TRUE(test::WaitForSelected(*session, "2990")) << session->Screen();
  const std::string now = test::ReadBytes(home.File("BACKUP.TXT"));
  EXPECT_EQ(now.size(), 2990 * test::kRecordBytes);
  EXPECT_EQ(now.find("D\n"), std::string::npos);
  LeaveWithAltX(*session);
}

}  // namespace
}  // namespace zelb
