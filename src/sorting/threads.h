// The one place besides the output's writing thread (writequeue.h) where work is done on a
// thread of its own: large plots only. Built with VARNOK_ONE_THREAD, no thread is started
// and every caller takes its one-thread road.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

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

// A few threads, started once, that do the tasks handed to them in the order given, for
// work cut into many small pieces (starting a thread for each would cost more than the
// piece). With no threads, each task is done at once by the caller.
class Workers {
public:
    explicit Workers(std::size_t threads);  // none without threads
    ~Workers();                             // does the tasks handed over, then ends
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // Hands task over; its result is taken with the future's get().
    template <class Task>
    auto start(Task task) {
        using Result = decltype(task());
        auto job = std::make_shared<std::packaged_task<Result()>>(std::move(task));
        std::future<Result> result = job->get_future();
        if (threads_.empty()) {
            (*job)();
        } else {
            post([job] { (*job)(); });
        }
        return result;
    }

private:
    void post(std::function<void()> task);
    void work();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> tasks_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace varnok
