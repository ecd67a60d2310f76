// The one place besides the output's writing thread (writequeue.h) where work is done on a
// thread of its own: large plots only. Built with VARNOK_ONE_THREAD, no thread is started
// and every caller takes its one-thread road.
#pragma once

#include <functional>

namespace varnok {

#ifdef VARNOK_ONE_THREAD
inline constexpr bool kThreads = false;
#else
inline constexpr bool kThreads = true;
#endif

// Does here on the caller's thread and beside on a thread of its own, at once; returns
// when both are done, and then throws what either threw (std::system_error where the
// thread cannot be started). Without threads, one after the other.
void bothatonce(const std::function<void()>& here, const std::function<void()>& beside);

}  // namespace varnok
