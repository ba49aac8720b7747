// One running program per settings folder: a lock file beside the registry file, held for the
// life of the process (the kernel drops it when the process ends, however it ends).
#pragma once
#include <string>

namespace zelb {

// True when this process now holds the lock; false with a description of the holder otherwise.
bool AcquireInstanceLock(std::string* holder);
void ReleaseInstanceLock();
// A line for the user on standard error (why a start ended). While notes are held (the
// terminal shows the program's own screen, which is wiped when it leaves) they are kept, and
// written when released.
void WriteStartupNote(const std::string& text);
void HoldStartupNotes();
void ReleaseStartupNotes();

}  // namespace zelb
