// Removing the logbook's settings: the key-binding keys, their parent and the settings key,
// from the settings file, after the user agreed. Nothing else in the file changes, and no
// other file is touched.
#pragma once

namespace zelb {

enum class UninstallResult {
  Declined,  // the user said No: nothing was touched
  Removed,
  Failed,    // the settings key could not be deleted (gone already, or something left under it)
};

// Asks, deletes and tells of a failure, all through message boxes without an owner.
UninstallResult RunUninstall();

}  // namespace zelb
