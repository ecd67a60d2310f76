// Loaded into VARNOK by the tests (LD_PRELOAD) to inject one fault, named by VARNOK_FAULT:
//   rename    every rename fails (EIO), as on a file system that refuses it at the end
//   fdatasync every flush of a file's data to the disk fails (EIO)
//   heldread  every read of a file that has no name any more fails (EIO): the held
//             sections' temporary files, never an input
//   close     every close of a named regular file open for writing fails (EIO), once it is
//             closed: the new output's
//   fsync     every fsync fails (EIO): the output's directory flushed after the rename
//   sigint    SIGINT comes as soon as its handler is set back to the default one, as the
//             run gives the signals back before its last screen
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool fault(const char* which) {
    const char* asked = std::getenv("VARNOK_FAULT");
    return asked != nullptr && std::strcmp(asked, which) == 0;
}

bool unnamed(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 0;
}

long failed() {
    errno = EIO;
    return -1;
}

}  // namespace

extern "C" int rename(const char* from, const char* to) {
    if (fault("rename")) return static_cast<int>(failed());
    return static_cast<int>(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}

extern "C" int renameat(int fromdir, const char* from, int todir, const char* to) {
    if (fault("rename")) return static_cast<int>(failed());
    return static_cast<int>(::syscall(SYS_renameat, fromdir, from, todir, to));
}

extern "C" int fdatasync(int fd) {
    if (fault("fdatasync")) return static_cast<int>(failed());
    return static_cast<int>(::syscall(SYS_fdatasync, fd));
}

extern "C" ssize_t read(int fd, void* buf, size_t n) {
    if (fault("heldread") && unnamed(fd)) return failed();
    return ::syscall(SYS_read, fd, buf, n);
}

extern "C" int close(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    struct stat st {};
    const bool written = flags >= 0 && (flags & O_ACCMODE) != O_RDONLY && ::fstat(fd, &st) == 0 &&
                         S_ISREG(st.st_mode) && st.st_nlink > 0;
    const long closed = ::syscall(SYS_close, fd);
    if (fault("close") && written && closed == 0) return static_cast<int>(failed());
    return static_cast<int>(closed);
}

extern "C" int fsync(int fd) {
    if (fault("fsync")) return static_cast<int>(failed());
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int sigaction(int sig, const struct sigaction* act, struct sigaction* old) {
    using Real = int (*)(int, const struct sigaction*, struct sigaction*);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "sigaction"));
    const int result = real(sig, act, old);
    if (fault("sigint") && sig == SIGINT && act != nullptr && act->sa_handler == SIG_DFL) ::raise(SIGINT);
    return result;
}

extern "C" ssize_t __read_chk(int fd, void* buf, size_t n, size_t) { return read(fd, buf, n); }
