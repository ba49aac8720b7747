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
  // Index page buffers the pool grows to, as pages are read, before it reuses the least
  // recently used one: enough for the upper levels of the trees at a million contacts,
  // about half a megabyte. Not a setting of the user's.
  uint32_t poolFloor = 512;
};

// The one process-wide copy; the fields above it zero/false until the shell fills them.
StorageOptions& GetStorageOptions();

}  // namespace zelb
