// Two pieces of work at once, and the workers, for large plots.
#include "sorting/threads.h"

#include <exception>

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

Workers::Workers(std::size_t threads) {
    if (!kThreads) return;
    for (std::size_t k = 0; k < threads; ++k) threads_.emplace_back([this] { work(); });
}

Workers::~Workers() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void Workers::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    changed_.notify_one();
}

void Workers::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
        if (tasks_.empty()) return;
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        task();
        lock.lock();
    }
}

}  // namespace varnok
