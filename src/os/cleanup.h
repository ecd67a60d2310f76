// The one hook run when a terminating signal (Ctrl-C on Windows) ends the program: the
// file layer sets it to remove a half-written file; the console's signal handler runs it
// first, before it gives the terminal back. Kept apart from both, as neither knows the
// other.
#pragma once

namespace varnok::os {

// Must be async-signal-safe; on Windows it runs on the console's control thread.
using SignalCleanup = void (*)();
void setsignalcleanup(SignalCleanup cleanup);
// Calls the hook, if one is set; async-signal-safe.
void runsignalcleanup();

}  // namespace varnok::os
