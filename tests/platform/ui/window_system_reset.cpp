// The window system between tests: no windows, classes, templates, queued messages or input,
// and the headless front end that drives it in tests detached, its scripted steps dropped.
#include "frontend/headless/headless.h"
#include "platform/ui/window.h"
#include "support/reset_between_tests.h"

namespace zelb::test {
namespace {

[[maybe_unused]] const bool kRegistered = ResetBetweenTests(ResetLayer::WindowSystem, [] {
  DetachHeadless();
  ResetWindowSystem();
});

}  // namespace
}  // namespace zelb::test
