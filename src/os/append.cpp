// Appending one file to another, the same on every platform: a large buffer read from
// the one and written to the other at a time.
#include <memory>

#include "os/file.h"

namespace varnok::os {

namespace {
constexpr std::size_t kCopyBuffer = std::size_t{1} << 20;
}

bool appendfile(Handle dst, Handle src, std::int64_t& size) {
    size = 0;
    if (!seek(src, 0)) return false;
    const std::unique_ptr<char[]> buf(new char[kCopyBuffer]);
    for (;;) {
        const std::int64_t n = readsome(src, buf.get(), kCopyBuffer);
        if (n < 0) return false;
        if (n == 0) return true;
        if (!writeall(dst, buf.get(), static_cast<std::size_t>(n))) return false;
        size += n;
    }
}

}  // namespace varnok::os
