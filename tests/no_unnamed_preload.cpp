// Loaded into VARNOK by the tests (LD_PRELOAD) to make it run as on a file system without
// files that have no name: every open with O_TMPFILE fails as such a file system fails
// it, so that VARNOK takes its other path, a hidden name beside the output. With
// VARNOK_SIGNAL_AT_HELD_FILE set, the thread that makes the second hidden file (the first
// held section's; the first is the new output's) sends itself SIGTERM just before it
// makes it: the moment at which a cleanup that has run must still leave nothing behind.
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<int> g_hidden{0};

void signalathidden(const char* path, int flags) {
    if ((flags & O_CREAT) == 0 || std::getenv("VARNOK_SIGNAL_AT_HELD_FILE") == nullptr) return;
    const char* base = std::strrchr(path, '/');
    if (std::strncmp(base != nullptr ? base + 1 : path, ".VARNOK-new-", 12) != 0) return;
    if (g_hidden.fetch_add(1) == 1) ::raise(SIGTERM);
}

int openwithout(int dir, const char* path, int flags, va_list args) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) mode = va_arg(args, mode_t);
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    signalathidden(path, flags);
    return static_cast<int>(::syscall(SYS_openat, dir, path, flags, mode));
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int fd = openwithout(AT_FDCWD, path, flags, args);
    va_end(args);
    return fd;
}

extern "C" int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int fd = openwithout(AT_FDCWD, path, flags, args);
    va_end(args);
    return fd;
}

extern "C" int openat(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int fd = openwithout(dir, path, flags, args);
    va_end(args);
    return fd;
}

extern "C" int openat64(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int fd = openwithout(dir, path, flags, args);
    va_end(args);
    return fd;
}
