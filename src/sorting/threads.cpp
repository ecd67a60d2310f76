// Two pieces of work at once, for large plots.
#include "sorting/threads.h"

#ifndef VARNOK_ONE_THREAD
#include <thread>
#endif

namespace varnok {

void bothatonce(const std::function<void()>& here, const std::function<void()>& beside) {
#ifdef VARNOK_ONE_THREAD
    here();
    beside();
#else
    std::thread apart(beside);
    here();
    apart.join();
#endif
}

}  // namespace varnok
