// Loaded into VARNOK by the tests (LD_PRELOAD) to make it run as on a file system without
// files that have no name: every open with O_TMPFILE fails as such a file system fails
// it, so that VARNOK takes its other path, a hidden name beside the output. With
// VARNOK_SIGNAL_AT_HELD_FILE set, the thread that makes the second hidden file (the first
// held section's; the first is the new output's) sends itself SIGTERM just before it
// makes it: the moment at which a cleanup that has run must still leave nothing behind.
// Where the signal was let in at once, the thread then stays in the open, as on a slow
// disk, until the program has ended (or for 30 s at most), so that a file made after the
// cleanup is seen every time.
#include <fcntl.h>
#include <pthread.h>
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

bool signalathidden(const char* path, int flags) {
    if ((flags & O_CREAT) == 0 || std::getenv("VARNOK_SIGNAL_AT_HELD_FILE") == nullptr) return false;
    const char* base = std::strrchr(path, '/');
    if (std::strncmp(base != nullptr ? base + 1 : path, ".VARNOK-new-", 12) != 0) return false;
    if (g_hidden.fetch_add(1) != 1) return false;
    ::raise(SIGTERM);
    return true;
}

void staywhilelettingin() {
    sigset_t blocked;
    if (::pthread_sigmask(SIG_BLOCK, nullptr, &blocked) != 0 || sigismember(&blocked, SIGTERM)) return;
    for (int waited = 0; waited < 3000; ++waited) ::usleep(10000);
}

int openwithout(int dir, const char* path, int flags, va_list args) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) mode = va_arg(args, mode_t);
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const bool signalled = signalathidden(path, flags);
    const int fd = static_cast<int>(::syscall(SYS_openat, dir, path, flags, mode));
    if (signalled) staywhilelettingin();
    return fd;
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
