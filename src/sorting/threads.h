// The one place besides the output's writing thread (writequeue.h) where work is done on a
// thread of its own: large plots only. Built with VARNOK_ONE_THREAD, no thread is started
// and every caller takes its one-thread road.
#pragma once

#include <functional>
#include <future>
#include <utility>

namespace varnok {

#ifdef VARNOK_ONE_THREAD
inline constexpr bool kThreads = false;
#else
inline constexpr bool kThreads = true;
#endif

// Does here on the caller's thread and beside on a thread of its own, at once; returns
// when both are done. Without threads, one after the other.
void bothatonce(const std::function<void()>& here, const std::function<void()>& beside);

// Starts task on a thread of its own, its result taken with the future's get(); without
// threads, or where apart is false, task is done by get() on the caller's thread.
template <class Task>
auto startapart(Task task, bool apart) {
    return std::async(kThreads && apart ? std::launch::async : std::launch::deferred, std::move(task));
}

}  // namespace varnok
