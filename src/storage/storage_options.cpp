/*
 * Keeps the one process-wide StorageOptions, made at first call.
 */
#include "storage/storage_options.h"

namespace zelb {

StorageOptions& GetStorageOptions() {
  static StorageOptions options;
  return options;
}

}  // namespace zelb
