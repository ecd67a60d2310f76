// The first bytes of an existing file, for the checks that tell a file of another kind.
#pragma once

#include <cstdint>
#include <string>

#include "os/file.h"

namespace varnok {

// Up to n bytes from the start of the file name; empty when it cannot be opened or is empty.
inline std::string filehead(const char* name, std::size_t n) {
    os::Handle h = os::kNoHandle;
    if (os::openread(name, h) != os::Opened::ok) return {};
    std::string head(n, '\0');
    std::size_t got = 0;
    while (got < n) {
        const std::int64_t more = os::readsome(h, head.data() + got, n - got);
        if (more <= 0) break;
        got += static_cast<std::size_t>(more);
    }
    os::close(h);
    head.resize(got);
    return head;
}

}  // namespace varnok
