// Two pieces of work at once, for large plots.
#include "sorting/threads.h"

#ifndef VARNOK_ONE_THREAD
#include <exception>
#include <thread>
#endif

namespace varnok {

void bothatonce(const std::function<void()>& here, const std::function<void()>& beside) {
#ifdef VARNOK_ONE_THREAD
    here();
    beside();
#else
    // What either throws (no memory) comes out here, on the caller's thread, once both
    // are done; a thread that cannot be started throws before anything is done.
    std::exception_ptr thrown;
    std::thread apart([&] {
        try {
            beside();
        } catch (...) {
            thrown = std::current_exception();
        }
    });
    try {
        here();
    } catch (...) {
        apart.join();
        throw;
    }
    apart.join();
    if (thrown) std::rethrow_exception(thrown);
#endif
}

}  // namespace varnok
