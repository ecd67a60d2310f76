// The held sections that outgrow their buffers: each goes on in an unlinked temporary
// file beside the output, appended whole once the sections before it are written.
#include "sorting/output.h"


namespace varnok {

void SortedOutput::holdinfiles() {
    for (Held& h : held_) {
        h.writer.attachlater([this, &h] { return h.handle = os::opentemp(target_); });
    }
}

bool SortedOutput::appendfile(Held& h) {
    if (!h.writer.flush() || !out_.flush()) return false;
    // The queue appends the file and closes it.
    if (queue_) {
        queue_->append(h.handle);
    } else {
        std::int64_t size = 0;
        const bool ok = sink_->takefile(h.handle, size);
        if (!ok) code_ = sink_->errorcode();
        os::close(h.handle);
        if (!ok) return false;
    }
    h.handle = os::kNoHandle;
    h.writer.attach(os::kNoHandle);
    return true;
}

}  // namespace varnok
