// Error codes and their words on POSIX: errno and strerror_r, in the C locale's words as
// the program sets no locale.
#include <string.h>

#include <cerrno>

#include "os/error.h"

namespace varnok::os {

namespace {

// strerror_r comes in two forms: the GNU one returns the text, the POSIX one fills buf.
[[maybe_unused]] const char* words(int result, const char* buf) { return result == 0 ? buf : ""; }
[[maybe_unused]] const char* words(const char* result, const char*) { return result; }

}  // namespace

int lasterror() { return errno; }

void clearerror() { errno = 0; }

std::string errortext(int code) {
    if (code == 0) return {};
    char buf[256] = "";
    return words(::strerror_r(code, buf, sizeof buf), buf);
}

}  // namespace varnok::os
