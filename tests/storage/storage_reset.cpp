// Storage between tests: the options a first start gives, and no one following a pass.
#include "storage/progress.h"
#include "storage/storage_options.h"
#include "support/reset_between_tests.h"

namespace zelb::test {
namespace {

[[maybe_unused]] const bool kRegistered = ResetBetweenTests(ResetLayer::Storage, [] {
  GetStorageOptions() = StorageOptions{};
  SetProgressCallback({});
});

}  // namespace
}  // namespace zelb::test
