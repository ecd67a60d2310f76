// The output's writes, done in order by a thread of their own, so that sorting goes on
// while the sink takes the bytes (writes them, or draws the PDF from them): full buffers
// are handed over and empty ones handed back.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "os/file.h"
#include "sorting/sink.h"

namespace varnok {

class WriteQueue {
public:
    // Hands the bytes to sink (which must outlive the queue); buffers of bufsize bytes (and slack) go back and forth. waiting, when
    // given, is called now and then on a thread that waits in write or drain (for the
    // screen, while a slow output holds the run up).
    WriteQueue(Sink& sink, std::size_t bufsize, std::size_t slack, std::function<void()> waiting = {});
    ~WriteQueue();  // waits for what was handed over
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    // Hands over len bytes of buf to be written after everything before; returns an
    // empty buffer, waiting for one when all are in use.
    std::unique_ptr<char[]> write(std::unique_ptr<char[]> buf, std::size_t len);
    // Appends a file's whole content after everything handed over before, then closes it.
    void append(os::Handle file);
    // Does a task on the writing thread after everything handed over before.
    void later(std::function<void()> task);
    // Waits until all that was handed over is written; false when anything failed, and
    // what a write threw (no memory) thrown again here.
    bool drain();
    // Whether a write has failed so far.
    bool failed();
    // The system's error code of the first failed write, 0 when it gave none.
    int error();

private:
    struct Job {
        std::unique_ptr<char[]> buf;  // bytes to write, or none for an append
        std::size_t len = 0;
        os::Handle file = os::kNoHandle;
        std::function<void()> task;
    };
    void work();
    // Does one job (a write only while go, nothing failed before); false when it failed.
    bool dojob(Job& job, bool go);
    // Waits on changed_ until done holds, calling waiting_ now and then.
    template <class Done>
    void waituntil(std::unique_lock<std::mutex>& lock, Done done);

    Sink& sink_;
    std::size_t bufsize_, slack_;
    std::function<void()> waiting_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    std::vector<std::unique_ptr<char[]>> spare_;
    std::size_t buffers_ = 0;  // made so far
    bool busy_ = false;        // a job is being done
    bool failed_ = false;
    int error_ = 0;
    std::exception_ptr thrown_;  // by the first job that threw
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace varnok
