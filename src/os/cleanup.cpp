// The signal-time cleanup hook.
#include "os/cleanup.h"

#include <atomic>

namespace varnok::os {

namespace {
std::atomic<SignalCleanup> g_cleanup{nullptr};
// A lock inside the atomic could deadlock a signal handler that interrupts a store.
static_assert(std::atomic<SignalCleanup>::is_always_lock_free);
}  // namespace

void setsignalcleanup(SignalCleanup cleanup) { g_cleanup.store(cleanup); }

void runsignalcleanup() {
    // Loaded once, so the pointer tested is the pointer called.
    if (const SignalCleanup cleanup = g_cleanup.load()) cleanup();
}

}  // namespace varnok::os
