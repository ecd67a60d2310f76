// The PostScript sink: the sorted bytes written to the output as they stand.
#include "sorting/sink.h"

#include <memory>

#include "os/error.h"

namespace varnok {

namespace {
constexpr std::int64_t kWritebackStep = 8 << 20;  // bytes sent on to the disk at a time
constexpr std::size_t kReadSize = 1 << 18;        // of a held section's file at a time
}  // namespace

bool takebypieces(Sink& sink, os::Handle file, std::int64_t& size, int& code, bool& failed) {
    if (!os::seek(file, 0)) return false;
    const std::unique_ptr<char[]> buf(new char[kReadSize]);
    for (;;) {
        os::clearerror();
        const std::int64_t n = os::readsome(file, buf.get(), kReadSize);
        if (n < 0 && code == 0) code = os::lasterror();
        if (n < 0) failed = true;
        if (n <= 0) return n == 0;
        size += n;
        if (!sink.take(buf.get(), static_cast<std::size_t>(n))) return false;
    }
}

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
