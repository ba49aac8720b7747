#include "platform/guarded_copy.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "support/test_support.h"

namespace zelb {
namespace {

const size_t kPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));

// Two pages of a file mapped, then the file cut to nothing: touching either page is a bus error.
const unsigned char* MapThenCut(const std::string& path) {
  test::WriteBytes(path, std::string(2 * kPage, 'm'));
  FILE* file = std::fopen(path.c_str(), "r+");
  if (file == nullptr) return nullptr;
  void* base = mmap(nullptr, 2 * kPage, PROT_READ, MAP_SHARED, fileno(file), 0);
  const bool cut = ftruncate(fileno(file), 0) == 0;
  std::fclose(file);
  return base == MAP_FAILED || !cut ? nullptr : static_cast<const unsigned char*>(base);
}

TEST(GuardedCopyTest, ABusErrorFailsTheCopyAndTheNextCopiesStillWork) {
  test::TempDir dir;
  const unsigned char* gone = MapThenCut(dir.File("cut.bin"));
  ASSERT_NE(gone, nullptr);
  ASSERT_TRUE(InstallBusErrorGuard());
  const std::string whole(300, 'w');
  std::string into(300, '\0');
  // Again and again: the first fault must not leave the signal blocked or the guard armed.
  for (int round = 0; round < 3; ++round) {
    EXPECT_FALSE(GuardedCopy(into.data(), gone + kPage, 300));
    EXPECT_FALSE(GuardedCopy(into.data(), gone, 1));
    EXPECT_TRUE(GuardedCopy(into.data(), whole.data(), 300));
    EXPECT_EQ(into, whole);
  }
  munmap(const_cast<unsigned char*>(gone), 2 * kPage);
}

void ExitWith42(int, siginfo_t*, void*) { _exit(42); }
void ExitWith43(int) { _exit(43); }

// A bus error outside a guarded copy is no business of the guard: whatever handled SIGBUS
// before it was installed (the terminal's crash handler, or the default action) still does.
TEST(GuardedCopyTest, OtherBusErrorsReachTheHandlerThatWasThereBefore) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, where the guard is not yet in
  test::TempDir dir;
  const std::string path = dir.File("cut.bin");
  auto faultAfterInstalling = [&path](const struct sigaction& before) {
    sigaction(SIGBUS, &before, nullptr);
    const unsigned char* gone = MapThenCut(path);
    if (gone == nullptr || !InstallBusErrorGuard()) _exit(1);
    _exit(*static_cast<const volatile unsigned char*>(gone + kPage));
  };
  struct sigaction withInfo {};
  withInfo.sa_sigaction = ExitWith42;
  withInfo.sa_flags = SA_SIGINFO;
  struct sigaction plain {};
  plain.sa_handler = ExitWith43;
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  EXPECT_EXIT(faultAfterInstalling(withInfo), testing::ExitedWithCode(42), "");
  EXPECT_EXIT(faultAfterInstalling(plain), testing::ExitedWithCode(43), "");
  EXPECT_EXIT(faultAfterInstalling(byDefault), testing::KilledBySignal(SIGBUS), "");
}

}  // namespace
}  // namespace zelb
