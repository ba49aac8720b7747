// The shell between tests: the program ended (main window, lists, logs, instance lock) and no
// settings record, so that the next test loads its own.
#include "shell/main_window.h"
#include "shell/settings.h"
#include "support/reset_between_tests.h"

namespace zelb::test {
namespace {

[[maybe_unused]] const bool kRegistered = ResetBetweenTests(ResetLayer::Shell, [] {
  EndProgram();
  ResetSettingsForTests();
});

}  // namespace
}  // namespace zelb::test
