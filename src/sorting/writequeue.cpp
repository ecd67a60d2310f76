// The output's writing thread.
#include "sorting/writequeue.h"

#include <chrono>
#include <exception>
#include <utility>


namespace varnok {

namespace {
// Bytes, whole files and tasks go into one queue under a mutex, and a single thread takes them off
// the front, so the sink gets them in the order of the calls. Buffers circulate: a full one goes
// in with write, and once its job is done it lies in spare_ for a later write to give out. The
// first failure stays set and turns later writes into no-ops; drain reports it.
constexpr std::size_t kBuffers = 2;              // handed over: one written, one waiting
constexpr std::chrono::milliseconds kWaitingStep{40};  // between the calls of waiting_
}  // namespace

// thread_ is declared last in the class, so the mutex, queue and flags exist before work() first
// uses them.
WriteQueue::WriteQueue(Sink& sink, std::size_t bufsize, std::size_t slack, std::function<void()> waiting)
    : sink_(sink), bufsize_(bufsize), slack_(slack), waiting_(std::move(waiting)), thread_([this] { work(); }) {}

template <class Done>
void WriteQueue::waituntil(std::unique_lock<std::mutex>& lock, Done done) {
    if (!waiting_) {
        changed_.wait(lock, done);
        return;
    }
    while (!changed_.wait_for(lock, kWaitingStep, done)) {
        // Unlocked, so that the writing thread can finish its job during the call; done is tested
        // again before the next wait, so a change made meanwhile is not missed.
        lock.unlock();
        waiting_();
        lock.lock();
    }
}

WriteQueue::~WriteQueue() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
    for (Job& job : jobs_) os::close(job.file);
}

std::unique_ptr<char[]> WriteQueue::write(std::unique_ptr<char[]> buf, std::size_t len) {
    std::unique_lock lock(mutex_);
    jobs_.push_back({std::move(buf), len, os::kNoHandle, {}});
    changed_.notify_all();
    // The first two calls can allocate; with both buffers made and none spare, a third waits for
    // the writer.
    if (spare_.empty() && buffers_ < kBuffers) {
        ++buffers_;
        return std::unique_ptr<char[]>(new char[bufsize_ + slack_]);
    }
    waituntil(lock, [this] { return !spare_.empty(); });
    std::unique_ptr<char[]> empty = std::move(spare_.back());
    spare_.pop_back();
    return empty;
}

void WriteQueue::append(os::Handle file) {
    std::lock_guard lock(mutex_);
    jobs_.push_back({nullptr, 0, file, {}});
    changed_.notify_all();
}

void WriteQueue::later(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    jobs_.push_back({nullptr, 0, os::kNoHandle, std::move(task)});
    changed_.notify_all();
}

bool WriteQueue::drain() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: the last job is taken off it before it is done.
    waituntil(lock, [this] { return jobs_.empty() && !busy_; });
    // Cleared as it is thrown, so a second drain returns false instead.
    if (thrown_) std::rethrow_exception(std::exchange(thrown_, nullptr));
    return !failed_;
}

bool WriteQueue::failed() {
    std::lock_guard lock(mutex_);
    return failed_;
}

int WriteQueue::error() {
    std::lock_guard lock(mutex_);
    return error_;
}

bool WriteQueue::dojob(Job& job, bool go) {
    // Tasks run even after a failure; only writes and appends are skipped.
    if (job.task) {
        job.task();
        return true;
    }
    if (!go) return true;
    if (job.buf) return sink_.take(job.buf.get(), job.len);
    std::int64_t size = 0;
    return sink_.takefile(job.file, size);
}

void WriteQueue::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        const bool go = !failed_;
        lock.unlock();
        bool ok = true;
        std::exception_ptr thrown;
        try {
            ok = dojob(job, go);
        } catch (...) {  // no memory: the caller is told in drain
            ok = false;
            thrown = std::current_exception();
        }
        const int error = ok ? 0 : sink_.errorcode();
        os::close(job.file);
        lock.lock();
        // Must come before failed_ is set, which is how the first failure is told from later ones.
        if (!ok && !failed_) error_ = error;
        if (thrown && !thrown_) thrown_ = thrown;
        if (!ok) failed_ = true;
        // Handed back even when the write failed or was skipped, or a caller waiting in write
        // would never wake.
        if (job.buf) spare_.push_back(std::move(job.buf));
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace varnok
