// QSO entry between tests: no default values, no snapshot and no default-values file.
#include "entry/default_values.h"
#include "support/reset_between_tests.h"

namespace zelb::test {
namespace {

[[maybe_unused]] const bool kRegistered = ResetBetweenTests(ResetLayer::Entry, [] { ResetDefaultValuesForTests(); });

}  // namespace
}  // namespace zelb::test
