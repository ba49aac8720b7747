// Every test starts from the same process-wide state, put back in one place: the listener of
// test_main.cpp, before and after each test. It resets the platform core itself. A layer above
// registers its own reset from its test support (tests/<layer>/*_reset.cpp, linked into the
// test programs of that layer and the ones above), since a lower layer's test program does not
// link the upper layers; fixtures leave all of this alone.
#pragma once

namespace zelb::test {

// Resets run in this order, upper layers first: the program's windows go while the window
// system still stands, the logs they show close before the storage options change.
enum class ResetLayer { Shell, WindowSystem, Storage };

// Adds `reset` to what the listener runs; true, so that a namespace-scope constant can register.
bool ResetBetweenTests(ResetLayer layer, void (*reset)());

}  // namespace zelb::test
