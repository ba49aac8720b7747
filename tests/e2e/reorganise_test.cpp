// "Log File整理" in tmux: a plain, compacted log with its index rebuilt, and a kill at random
// moments of a reorganisation of a big log that leaves the old log or the new one, whole.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_support.h"

namespace zelb {
namespace {

using test::DemoHome;
using test::StartZelbce;
using test::TmuxSession;

constexpr size_t kMark = 200;
constexpr size_t kDate = 47;

// The demo's base log `copies` times over, every tenth record from the second marked 'D' and
// every tenth from the third 'U'; `after` receives what a reorganisation makes of it.
std::string MarkedLog(const DemoHome& home, int copies, std::string* after) {
  const std::string base = test::ReadBytes(home.File("BACKUP.TXT"));
  std::string before;
  for (int i = 0; i < copies; ++i) before += base;
  after->clear();
  for (size_t row = 0; row * test::kRecordBytes < before.size(); ++row) {
    std::string line = before.substr(row * test::kRecordBytes, test::kRecordBytes);
    const char mark = row % 10 == 1 ? 'D' : row % 10 == 2 ? 'U' : '\r';
    line[kMark] = '\r';
    if (mark != 'D') *after += line;
    line[kMark] = mark;
    before.replace(row * test::kRecordBytes, test::kRecordBytes, line);
  }
  return before;
}

// Tools menu, "Log File整理", 開始 with the base log checked, Yes to the confirmation.
void StartReorganisation(TmuxSession& session) {
  session.Keys("M-t");
  ASSERT_TRUE(session.WaitFor("Log File整理")) << session.Screen();
  session.Keys("Down Down Down Enter");
  ASSERT_TRUE(session.WaitFor("データ整理")) << session.Screen();
  session.Keys("Enter");
  ASSERT_TRUE(session.WaitFor("BaseLogFileの整理を行ってもよろしいですか？")) << session.Screen();
  session.Keys("Enter");
}

std::string Count(const std::string& log) { return std::to_string(log.size() / test::kRecordBytes); }

TEST(EndToEnd, AReorganisationLeavesAPlainCompactedLogWithItsIndexRebuilt) {
  DemoHome home;
  std::string after;
  const std::string before = MarkedLog(home, 1, &after);
  test::WriteBytes(home.File("BACKUP.TXT"), before);
  std::remove(home.File("BACKUP.ZBI").c_str());
  const std::vector<std::string> calls = test::CallsOf(before);
  auto session = StartZelbce(home.path());
  ASSERT_TRUE(test::WaitForSelected(*session, Count(before))) << session->Screen();
  StartReorganisation(*session);
  ASSERT_TRUE(test::WaitForSelected(*session, Count(after))) << session->Screen();
  EXPECT_EQ(test::ReadBytes(home.File("BACKUP.TXT")), after);
  // The index's own search lists exactly the kept QSOs of a call that lost some: a stale index
  // would list the records that now stand at its old rows.
  std::string call;
  std::multiset<std::string> keptDates;
  for (const std::string& candidate : calls) {
    std::multiset<std::string> dates;
    bool lost = false;
    for (size_t row = 0; row < calls.size(); ++row) {
      if (calls[row] != candidate) continue;
      const std::string date = before.substr(row * test::kRecordBytes + kDate, 6);
      if (before[row * test::kRecordBytes + kMark] == 'D') lost = true;
      else dates.insert(date);
    }
    if (lost && dates.size() >= 2 && dates.size() <= 12) {
      call = candidate;
      keptDates = dates;
      break;
    }
  }
  ASSERT_FALSE(call.empty());
  session->Keys("C-f");
  ASSERT_TRUE(session->WaitFor("コールサイン検索")) << session->Screen();
  session->Text(call);
  session->Keys("Enter");
  ASSERT_TRUE(session->WaitForGone("コールサイン検索")) << session->Screen();
  auto shownDates = [&] {
    std::multiset<std::string> dates;
    for (const std::string& row : test::DataRows(session->Screen())) {
      const std::vector<std::string> words = test::Words(row);
      if (words.size() >= 3 && words[1] == call) dates.insert(words[2]);
    }
    return dates;
  };
  EXPECT_TRUE(test::WaitUntil([&] { return shownDates() == keptDates; })) << session->Screen();
}

TEST(EndToEnd, AReorganisationKilledAtRandomMomentsLeavesTheOldOrTheNewLog) {
  DemoHome home;
  std::string after;
  const std::string before = MarkedLog(home, 100, &after);  // 300,000 QSOs
  std::mt19937 random(20261214);
  int olds = 0;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    test::WriteBytes(home.File("BACKUP.TXT"), before);
    {
      auto session = StartZelbce(home.path());
      ASSERT_TRUE(test::WaitForSelected(*session, Count(before))) << session->Screen();
      const int pid = session->ProgramPid();
      ASSERT_GT(pid, 0);
      StartReorganisation(*session);
      std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 1500)(random)));
      kill(pid, SIGKILL);
    }
    const std::string now = test::ReadBytes(home.File("BACKUP.TXT"));
    ASSERT_TRUE(now == before || now == after) << now.size();
    olds += now == before;
    // The program starts on it cleanly and clears the new file the killed run left.
    auto session = StartZelbce(home.path());
    EXPECT_TRUE(test::WaitForSelected(*session, Count(now))) << session->Screen();
    EXPECT_EQ(session->Screen().find("ZELB"), std::string::npos) << session->Screen();
    EXPECT_FALSE(std::filesystem::exists(home.File(".BACKUP.TXT.shift")));
  }
  std::printf("killed before the rename: %d of 5\n", olds);
}

}  // namespace
}  // namespace zelb
