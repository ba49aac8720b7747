/*
 * Implements the shared test helpers: a scratch folder created by mkdtemp and removed recursively
 * on destruction, whole-file byte reads and writes, a shell command run with its merged output
 * captured, and a function run in a forked child.
 */
#include "support/test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/files.h"

namespace zelb::test {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp; mkdtemp fills in the XXXXXX in place, so pattern
  // then holds the created path.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/zelbtest.XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code form keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path_, ignored);
}

std::u16string TempDir::WideFile(const std::string& name) const { return PathFromUtf8(File(name)); }

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

CommandRun RunCommandLine(const std::string& commandLine) {
  // Merges stderr into the pipe, so output holds both streams.
  const std::string command = commandLine + " 2>&1";
  CommandRun run{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
  run.status = pclose(pipe);
  return run;
}

bool InOtherProcess(const std::function<bool()>& work) {
  const pid_t child = fork();
  if (child < 0) return false;
  // _exit skips atexit handlers and static destructors, so the forked copy of the test program
  // ends without running the parent's teardown.
  if (child == 0) _exit(work() ? 0 : 1);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::u16string Utf16(const std::string& utf8) { return PathFromUtf8(utf8); }
std::string Utf8(const std::u16string& utf16) { return PathToUtf8(utf16); }

}  // namespace zelb::test
