// The settings the storage layer works with, mirrored from the shell's settings record so that
// this layer needs nothing above it. The shell copies them in after loading the settings and
// after the settings dialog; tests set them directly.
#pragma once
#include <cstdint>

namespace zelb {

struct StorageOptions {
  int32_t rowCache = 0;            // records cached per opened log; 0 = no row cache
  uint32_t defPage = 0;            // index page buffers set up when an index is opened
  bool indexWriteBehind = false;   // index pages are written at the flush, not at each change
  bool suffixKeys = false;         // the index also keeps each call sign under its suffix
};

// The one process-wide copy; all fields zero/false until the shell fills it.
StorageOptions& GetStorageOptions();

}  // namespace zelb
