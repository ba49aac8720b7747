// A path of the program run with the power cut at each of its steps in turn (platform/files.h's
// power-cut mode), in both variants, and the files then opened as the program does at start.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/message_box.h"
#include "storage/index_checker.h"
#include "storage/index_file.h"
#include "storage/log_file.h"
#include "storage/log_fixture.h"

namespace zelb::test {

// The numbers of the messages reported since the last clear, as "ZELB0013-W" captions give them.
inline std::string ReportedCodes() {
  std::string codes;
  for (const MessageBoxRecord& box : RecordedMessageBoxes()) {
    const std::string caption = Utf8(box.caption);
    if (caption.rfind("ZELB", 0) == 0 && caption.size() >= 8) codes += " " + caption.substr(4, 4);
  }
  return codes;
}

// The trees of an index file with its rows sorted: what two right indexes of one log share,
// however their pages fell.
inline IndexContents SortedContents(const std::string& bytes) {
  IndexContents contents = CheckIndexFile(bytes);
  for (auto& tree : contents.keys) {
    for (auto& [key, rows] : tree) std::sort(rows.begin(), rows.end());
  }
  for (auto& [text, rows] : contents.texts) std::sort(rows.begin(), rows.end());
  return contents;
}

// The scratch folder of the runs that drive the storage calls themselves.
class ScratchFolder : public testing::Test {
 protected:
  TempDir dir_;
  std::string logPath_ = dir_.File("BACKUP.TXT");
};

// Over a fixture with a scratch folder `dir_` and a base log `logPath_` (ScratchFolder, or the
// shell's fixture that starts the whole program).
template <typename Base>
class PowerCutFixture : public Base {
 protected:
  using Check = std::function<std::string()>;

  // Runs `work` once to count its steps, then with the power cut at each step (the last
  // "step" being the end of the path: the power goes after it) in both variants. Before each
  // run `prepare` puts the files as they were; after each cut, `check` opens them as at start,
  // checks them and says what the cut left. The tally is printed for the record.
  void CutEverywhere(const std::string& path, const std::function<void()>& prepare,
                     const std::function<void()>& work, const Check& check) {
    prepare();
    oldLog_ = ReadBytes(watchedLog_);
    StartPowerCutRun(PowerCutPlan{Utf16(this->dir_.path()), 0, PowerCutTear::None, 1});
    work();
    const uint64_t steps = PowerCutSteps();
    newLog_ = ReadBytes(watchedLog_);
    ApplyPowerCut();
    ASSERT_GT(steps, 0u);
    std::string tally = "[power cut] " + path + ": " + std::to_string(steps) + " steps";
    for (PowerCutTear tear : {PowerCutTear::None, PowerCutTear::LastWrite}) {
      std::map<std::string, int> left;
      for (uint64_t cut = 1; cut <= steps + 1; ++cut) {
        SCOPED_TRACE(testing::Message() << path << (tear == PowerCutTear::None ? ", dropped" : ", torn")
                                        << ", cut at step " << cut << " of " << steps);
        prepare();
        ClearRecordedMessageBoxes();
        promised_ = false;
        StartPowerCutRun(PowerCutPlan{Utf16(this->dir_.path()), cut, tear, static_cast<uint32_t>(cut * 7919 + steps)});
        work();
        ApplyPowerCut();
        ClearRecordedMessageBoxes();
        ++left[check()];
        if (testing::Test::HasFatalFailure()) return;
      }
      tally += tear == PowerCutTear::None ? "; unsynced dropped:" : "; last write torn:";
      for (const auto& [what, count] : left) tally += " " + what + " x" + std::to_string(count);
    }
    std::printf("%s\n", tally.c_str());
  }

  // The log opened as at start: it must open, hold whole lines, and be one of `allowed` (the
  // last of them when the path's call returned success). Returns which one, by `names`.
  std::string ExpectLogOneOf(const std::string& logPath, const std::vector<std::string>& allowed,
                             const std::vector<std::string>& names) {
    if (testing::Test::HasFatalFailure()) return "";
    LogFile* log = OpenLogFile(Utf16(logPath));
    const std::string codes = ReportedCodes();
    EXPECT_NE(log, nullptr) << "the log does not open:" << codes;
    if (log == nullptr) return "unopenable" + codes;
    CloseLogFile(log);
    const std::string bytes = ReadBytes(logPath);
    for (size_t i = allowed.size(); i-- > 0;) {
      if (bytes == allowed[i]) {
        if (promised_) {
          EXPECT_EQ(i, allowed.size() - 1) << "a saved change is lost";
        }
        return names[i] + codes;
      }
    }
    // A save cut off within its line leaves the bytes it wrote behind the last whole line:
    // the open counts whole lines, says so (13), and the next QSO is written over them.
    const size_t whole = bytes.size() / kRecordBytes * kRecordBytes;
    if (!promised_ && bytes.compare(0, whole, allowed.front()) == 0 && whole == allowed.front().size() &&
        bytes.size() - whole < kMarkOffset && codes.find("0013") != std::string::npos) {
      return names.front() + " + cut-off line" + codes;
    }
    for (const auto& [gap, matches] : knownGaps_) {
      if (!promised_ && matches(bytes)) return "KNOWN GAP: " + gap + codes;
    }
    ADD_FAILURE() << "the log is neither of the files allowed (" << bytes.size() << " bytes)";
    return "other" + codes;
  }

  // The index opened as at start (built anew when it does not fit the log) must hold what a
  // build from the log holds. Says whether the open kept or rebuilt it.
  std::string ExpectIndexRight(const std::string& logPath) {
    const std::string indexPath = logPath.substr(0, logPath.size() - 3) + "ZBI";
    const std::string before = ReadBytes(indexPath);
    LogFile* log = OpenLogFile(Utf16(logPath));
    if (log == nullptr) return "";
    EXPECT_EQ(OpenIndex(log, INDEX_OPEN), 0) << ReportedCodes();
    CloseLogFile(log);
    const std::string after = ReadBytes(indexPath);
    // A build of the same log from nothing, in a folder of its own.
    WriteBytes(fresh_.File("BACKUP.TXT"), ReadBytes(logPath));
    LogFile* copy = OpenLogFile(Utf16(fresh_.File("BACKUP.TXT")));
    EXPECT_EQ(OpenIndex(copy, INDEX_CREATE), 0);
    CloseLogFile(copy);
    const IndexContents got = SortedContents(after);
    const IndexContents built = SortedContents(ReadBytes(fresh_.File("BACKUP.ZBI")));
    const bool right = got.error.empty() && got.keys[0] == built.keys[0] && got.keys[2] == built.keys[2] &&
                       got.texts == built.texts;
    if (!right && !promised_ && !knownIndexGap_.empty()) return ", KNOWN GAP: " + knownIndexGap_;
    EXPECT_EQ(got.error, "");
    EXPECT_TRUE(right) << "the index opened at start does not hold what the log holds";
    return before == after ? ", index kept" : ", index rebuilt";
  }

  // The base log is the old or the new one, its index right.
  std::string ExpectOldOrNewIndexed() {
    return ExpectLogOneOf(watchedLog_, {oldLog_, newLog_}, {"old log", "new log"}) + ExpectIndexRight(watchedLog_);
  }

  TempDir fresh_;
  // The log whose old and new files a run compares: the base log unless a path writes another.
  std::string watchedLog_ = this->logPath_;
  // The log before the path and after it ran uncut.
  std::string oldLog_;
  std::string newLog_;
  // Set by a path's work when the program's call returned success: its change must last.
  bool promised_ = false;
  // Logs a cut may leave today that the program cannot yet put right, each named: they are
  // counted in the tally rather than failed.
  std::vector<std::pair<std::string, std::function<bool(const std::string&)>>> knownGaps_;
  // The same for an index that a cut leaves wrong while it still looks right for the log.
  std::string knownIndexGap_;
};

using PowerCutTest = PowerCutFixture<ScratchFolder>;

}  // namespace zelb::test
