// The drill file on the disk: written whole into a new file beside the old one and
// flushed to the disk before the sorted output is committed, then put in the old one's
// place after it. A run that fails before keeps the old drill file as it was.
#pragma once

#include "drill/drillplan.h"
#include "os/file.h"

namespace varnok::drill {

class DrillFile {
public:
    DrillFile() = default;
    ~DrillFile();  // discards what was not committed
    DrillFile(const DrillFile&) = delete;
    DrillFile& operator=(const DrillFile&) = delete;

    // Writes the plan as the drill file name ("-" for standard output) and flushes it to
    // the disk; false on any failure, with nothing left of the new file.
    bool write(const char* name, const DrillPlan& plan);
    // Puts the new file in the old one's place.
    bool commit();
    // The system's error code of what failed, 0 when it gave none.
    int errorcode() const { return code_; }

private:
    os::Target target_;
    bool open_ = false;
    int code_ = 0;
};

}  // namespace varnok::drill
