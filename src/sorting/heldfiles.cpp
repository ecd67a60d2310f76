// The held sections that outgrow their buffers: each goes on in an unlinked temporary
// file beside the output, appended whole once the sections before it are written.
#include "sorting/output.h"

#include "os/error.h"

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
        os::clearerror();
        // A PDF's sections go to its sorted PostScript, not yet to the output.
        const bool ok = os::appendfile(pdf_ != nullptr ? sorted_ : target_.handle, h.handle, size);
        if (!ok) code_ = os::lasterror();
        os::close(h.handle);
        if (!ok) return false;
    }
    h.handle = os::kNoHandle;
    h.writer.attach(os::kNoHandle);
    return true;
}

}  // namespace varnok
