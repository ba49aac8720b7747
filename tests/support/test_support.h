// Shared helpers for the test programs: scratch folders, whole-file reads and writes.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zelb::test {

// A fresh folder under $TMPDIR, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  std::u16string WideFile(const std::string& name) const;

 private:
  std::string path_;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// Runs `work` in a child process, as another program acting on our files would, and waits for
// it. True when it returned true and the child ended normally.
bool InOtherProcess(const std::function<bool()>& work);

// A command line run through the shell, as a user's script would run it: its wait status
// (-1 when it could not be started) and what it wrote to stdout and stderr together.
struct CommandRun {
  int status;
  std::string output;
};
CommandRun RunCommandLine(const std::string& commandLine);

std::u16string Utf16(const std::string& utf8);
std::string Utf8(const std::u16string& utf16);

}  // namespace zelb::test
