// The sorted plot's new file and its held-back sections.
#include "sorting/output.h"

#include <string_view>

namespace varnok {

SortedOutput::~SortedOutput() {
    for (Held& h : held_) os::close(h.handle);
    if (open_) os::discardtarget(target_);
}

bool SortedOutput::open(const char* name) {
    if (std::string_view(name) == "-") {
        target_ = os::standardtarget();
    } else if (!os::opentarget(name, target_)) {
        return false;
    }
    open_ = true;
    out_.attach(target_.handle);
    for (Held& h : held_) {
        h.handle = os::opentemp(target_);
        if (h.handle == os::kNoHandle) return false;
        h.writer.attach(h.handle);
    }
    return true;
}

std::array<TextWriter*, 4> SortedOutput::sections() {
    return {&out_, &held_[0].writer, &held_[1].writer, &held_[2].writer};
}

bool SortedOutput::appendheld() {
    if (!out_.flush()) return false;
    for (Held& h : held_) {
        if (!h.writer.flush() || !os::appendfile(target_.handle, h.handle) || !os::empty(h.handle)) {
            return false;
        }
    }
    return true;
}

bool SortedOutput::commit() {
    if (!out_.flush()) return false;
    open_ = false;
    return os::committarget(target_);
}

}  // namespace varnok
