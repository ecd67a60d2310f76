// The drill file's new file, written, flushed and committed.
#include "drill/drillfile.h"


#include "drill/excellon.h"
#include "os/error.h"
#include "sorting/textfile.h"

namespace varnok::drill {

// Writes the plan to a new target and flushes it; open_ marks it pending until commit(), and the
// destructor discards one still pending.
DrillFile::~DrillFile() {
    if (open_) os::discardtarget(target_);
}

bool DrillFile::write(const char* name, const DrillPlan& plan) {
    os::clearerror();
    if (!os::openoutput(name, target_)) {
        code_ = os::lasterror();
        return false;
    }
    open_ = true;
    TextWriter out;
    out.attach(target_.handle);
    writeexcellon(out, plan);
    os::clearerror();
    const bool written = out.flush() && os::flushtarget(target_);
    if (written) return true;
    // Read before discardtarget, which may change the system's last error; the writer's own code
    // goes first.
    code_ = out.errorcode() != 0 ? out.errorcode() : os::lasterror();
    os::discardtarget(target_);
    open_ = false;
    return false;
}

bool DrillFile::commit() {
    // Cleared first, so the destructor leaves the target alone even when committing fails.
    open_ = false;
    os::clearerror();
    if (os::committarget(target_)) return true;
    code_ = os::lasterror();
    return false;
}

}  // namespace varnok::drill
