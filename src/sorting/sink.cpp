// The PostScript sink: the sorted bytes written to the output as they stand.
#include "sorting/sink.h"

#include "os/error.h"

namespace varnok {

namespace {
constexpr std::int64_t kWritebackStep = 8 << 20;  // bytes sent on to the disk at a time
}  // namespace

void PostScriptSink::wrote(std::int64_t n) {
    written_ += n;
    if (writeback_ && written_ - sent_ >= kWritebackStep) {
        os::startwriteback(out_, sent_, written_ - sent_);
        sent_ = written_;
    }
}

bool PostScriptSink::take(const char* data, std::size_t len) {
    os::clearerror();
    if (!os::writeall(out_, data, len)) {
        if (code_ == 0) code_ = os::lasterror();
        return false;
    }
    wrote(static_cast<std::int64_t>(len));
    return true;
}

bool PostScriptSink::takefile(os::Handle file, std::int64_t& size) {
    std::int64_t appended = 0;
    os::clearerror();
    if (!os::appendfile(out_, file, appended)) {
        if (code_ == 0) code_ = os::lasterror();
        return false;
    }
    size += appended;
    wrote(appended);
    return true;
}

}  // namespace varnok
