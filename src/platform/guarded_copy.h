// A memory copy that survives a bus error. A shared mapping of a file that another program
// cuts short raises SIGBUS when pages past the new end are touched; copies out of mappings go
// through here, so that such a fault becomes a failed copy instead of the end of the program.
#pragma once
#include <cstddef>

namespace zelb {

// Installs the SIGBUS handler, once per process. It chains to the handler that was there
// before (the terminal's crash handler, say) for every bus error outside a guarded copy.
// REQUIRES: called before the first GuardedCopy from a mapping, and after any handler that
// must see those other bus errors has been installed. False when the system refused it: no
// mapping may then be read.
bool InstallBusErrorGuard();

// Copies n bytes; false when the source raised a bus error (the target is then partly
// written). No system call on either path.
bool GuardedCopy(void* to, const void* from, size_t n);

}  // namespace zelb
