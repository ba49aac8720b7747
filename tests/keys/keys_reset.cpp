// The key bindings between tests: no table loaded.
#include "keys/key_bindings.h"
#include "support/reset_between_tests.h"

namespace zelb::test {
namespace {

[[maybe_unused]] const bool kRegistered = ResetBetweenTests(ResetLayer::Keys, [] { FreeKeyBindings(); });

}  // namespace
}  // namespace zelb::test
