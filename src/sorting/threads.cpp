// Two pieces of work at once, and the workers, for large plots.
#include "sorting/threads.h"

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
