// The sorted plot's new file and its held-back sections in their buffers.
#include "sorting/output.h"

#include <string_view>
#include <utility>

#include "sorting/threads.h"

#include "os/error.h"

namespace varnok {

SortedOutput::~SortedOutput() {
    // The queue holds a reference to the sink, so it goes first, while the sink and the target are
    // still there.
    queue_.reset();  // no more writes to the target
    for (Held& h : held_) os::close(h.handle);
    // open_ is true from a successful open until commit is about to call committarget, so a target
    // that got that far is not discarded here.
    if (open_) os::discardtarget(target_);
}

bool SortedOutput::open(const char* name, bool threaded, std::function<void()> waiting, SinkMaker makesink) {
    os::clearerror();
    if (!os::openoutput(name, target_)) {
        code_ = os::lasterror();
        return false;
    }
    open_ = true;
    const bool queued = kThreads && threaded;
    // Only the PostScript sink is told whether a queue feeds it; a sink from makesink gets just
    // the handle.
    sink_ = makesink ? makesink(target_.handle) : std::make_unique<PostScriptSink>(target_.handle, queued);
    if (queued) {
        queue_ = std::make_unique<WriteQueue>(*sink_, TextWriter::kBufferSize, kScanSlack, std::move(waiting));
        out_.queueto(queue_.get());
    } else {
        out_.sinkto(sink_.get());
    }
    // Comes after openoutput because the openers it registers put their files beside target_; they
    // run only when a section outgrows its buffer.
    holdinfiles();
    return true;
}

// Pass k's writer: the output itself for the first pass, else the held section k - 1.
std::array<TextWriter*, kSectionsPerInput> SortedOutput::sections(int input) {
    std::array<TextWriter*, kSectionsPerInput> writers{};
    for (std::size_t k = 0; k < kSectionsPerInput; ++k) {
        // With four sections per input, input 1 and k = 0 give pass 4, whose writer is held_[3].
        const std::size_t pass = static_cast<std::size_t>(input) * kSectionsPerInput + k;
        writers[k] = pass == 0 ? &out_ : &held_[pass - 1].writer;
    }
    return writers;
}

bool SortedOutput::appendheld(int input) {
    const std::size_t firstpass = static_cast<std::size_t>(input) * kSectionsPerInput;
    // held_ lacks pass 0, so indexes are one below the pass: input 0 appends 0 to 2, input 1
    // appends 3 to 6.
    for (std::size_t k = firstpass == 0 ? 0 : firstpass - 1; k < firstpass + kSectionsPerInput - 1; ++k) {
        Held& h = held_[k];
        if (!h.writer.attached()) {
            // Never written out: the buffer is the whole section.
            const std::string_view bytes = h.writer.buffered();
            out_.put(bytes.data(), bytes.size());
            // Emptied so that the section starts afresh with the next page.
            h.writer.clear();
            continue;
        }
        if (!appendfile(h)) return false;
    }
    // The result of put is not looked at in the loop; a failure there shows up here.
    return !out_.failed();
}

std::string SortedOutput::failedplace(const char* name) const {
    for (const Held& h : held_) {
        if (h.writer.failed() && target_.stream) return os::tempdirectory(target_);
    }
    return name;
}

WriteFailure SortedOutput::failure(const char* name) const {
    // A line the format cannot draw takes precedence over system errors and is reported with code
    // 0.
    if (sink_ && !sink_->undrawn().empty()) {
        return {WriteFailure::What::draw, 0, std::string(sink_->undrawn()), sink_->format()};
    }
    return {WriteFailure::What::write, errorcode(), failedplace(name), {}};
}

int SortedOutput::errorcode() const {
    // The first code that is set wins, beginning with the one saved when an open, append or commit
    // failed.
    if (code_ != 0) return code_;
    if (out_.errorcode() != 0) return out_.errorcode();
    for (const Held& h : held_) {
        if (h.writer.errorcode() != 0) return h.writer.errorcode();
    }
    if (queue_ && queue_->error() != 0) return queue_->error();
    return sink_ ? sink_->errorcode() : 0;
}

bool SortedOutput::drain() {
    // The order matters: the writer's buffer must reach the queue before the queue is drained.
    if (!out_.flush() || (queue_ && !queue_->drain())) return false;
    // With the queue drained, the sink is idle: what it holds itself is written here.
    if (sink_->flush()) return true;
    code_ = sink_->errorcode();
    return false;
}

void SortedOutput::forgetold() {
    // The path is copied into the task, which runs later on the writing thread.
    if (queue_ && !target_.stream) queue_->later([path = target_.path] { os::dropcached(path); });
}

bool SortedOutput::commit() {
    if (!drain()) return false;
    queue_.reset();
    // Needs everything drained and the queue gone, since finish runs on the caller's thread. If it
    // fails, open_ is still true and the destructor discards the target.
    if (!sink_->finish()) {
        code_ = sink_->errorcode();
        return false;
    }
    open_ = false;
    os::clearerror();
    if (os::committarget(target_)) return true;
    code_ = os::lasterror();
    return false;
}

}  // namespace varnok
