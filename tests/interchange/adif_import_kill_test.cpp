// zelbadif import killed with kill -9 at seeded moments: the next open of the log finds it as it
// was or with every imported QSO, never with some of the import's blocks.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "platform/files.h"
#include "storage/log_file.h"
#include "support/test_support.h"

namespace zelb {
namespace {

constexpr int kImported = 10000;  // three blocks of the import's appends

std::string AdifOf(int count) {
  std::string adif = "generated<eoh>\n";
  for (int i = 0; i < count; ++i) {
    const std::string call = "JA" + std::to_string(i % 10) + static_cast<char>('A' + i / 10 % 26) +
                             static_cast<char>('A' + i / 260 % 26) + static_cast<char>('A' + i / 6760 % 26);
    char time[5];
    std::snprintf(time, sizeof time, "%02d%02d", i / 60 % 24, i % 60);
    adif += "<call:6>" + call + " <qso_date:8>20261214 <time_on:4>" + time + " <band:3>40m <mode:2>CW <eor>\n";
  }
  return adif;
}

std::string LogOf(int count) {
  std::string log;
  for (int i = 0; i < count; ++i) {
    std::string line(kRecordBytes, ' ');
    line.replace(0, 6, "JH1OLD");
    line[kMarkOffset] = '\r';
    line[kLineEndOffset] = '\n';
    log += line;
  }
  return log;
}

// Starts zelbadif import and kills it `delay` later (never, when the delay is negative).
void RunImport(const std::string& adif, const std::string& log, std::chrono::microseconds delay) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    execl(ZELBADIF_PATH, "zelbadif", "import", adif.c_str(), log.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (delay.count() >= 0) {
    usleep(static_cast<useconds_t>(delay.count()));
    kill(child, SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
}

TEST(AdifImportKill, AKilledImportIsWholeOrAbsentAtTheNextOpen) {
  test::TempDir dir;
  const std::string adif = dir.File("IN.adi");
  const std::string logPath = dir.File("LOG.TXT");
  test::WriteBytes(adif, AdifOf(kImported));
  const std::string before = LogOf(50);
  test::WriteBytes(logPath, before);
  const auto start = std::chrono::steady_clock::now();
  RunImport(adif, logPath, std::chrono::microseconds(-1));
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  const std::string after = test::ReadBytes(logPath);
  ASSERT_EQ(after.size(), before.size() + static_cast<size_t>(kImported) * kRecordBytes);

  int old = 0;
  int whole = 0;
  int cutOff = 0;  // kills that had left some of the import's blocks behind
  // Kills the import after `delay`, then opens the log as any program would: it must hold what
  // it held before or the whole import. Answers how far the killed import had got.
  auto killAt = [&](std::chrono::microseconds delay) {
    SCOPED_TRACE(testing::Message() << "killed after " << delay.count() << " us of " << took.count());
    test::WriteBytes(logPath, before);
    RunImport(adif, logPath, delay);
    const size_t left = test::ReadBytes(logPath).size();
    LogFile* log = OpenLogFile(PathFromUtf8(logPath));
    EXPECT_NE(log, nullptr);
    CloseLogFile(log);
    const std::string now = test::ReadBytes(logPath);
    EXPECT_TRUE(now == before || now == after) << now.size() << " bytes";
    ++(now == before ? old : whole);
    EXPECT_FALSE(PathExists(HiddenSiblingPath(ResolvedPath(PathFromUtf8(logPath)), u".append")));
    cutOff += left > before.size() && left < after.size();
    return left;
  };
  // Seeded moments over the whole run, then a search for the short stretch in which the blocks
  // are written (the file is read and checked before), narrowed by what each kill left.
  std::mt19937 seeded(20261214);
  std::uniform_int_distribution<int64_t> moment(0, took.count());
  for (int point = 0; point < 6; ++point) killAt(std::chrono::microseconds(moment(seeded)));
  int64_t early = 0;
  int64_t late = took.count() * 3 / 2;
  for (int step = 0; step < 10 && cutOff == 0; ++step) {
    const int64_t middle = (early + late) / 2;
    const size_t left = killAt(std::chrono::microseconds(middle));
    (left <= before.size() ? early : late) = middle;
  }
  std::printf("kills: %d left the log as it was, %d with the whole import; %d had left part of it\n", old, whole,
              cutOff);
}

}  // namespace
}  // namespace zelb
