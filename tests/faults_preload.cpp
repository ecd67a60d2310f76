// Loaded into VARNOK by the tests (LD_PRELOAD) to inject one fault, named by VARNOK_FAULT:
//   rename    every rename fails (EIO), as on a file system that refuses it at the end
//   rename-ps every rename onto a name ending in ".ps" fails (EIO): the sorted plot's
//             alone, not a drill file's
//   fdatasync every flush of a file's data to the disk fails (EIO)
//   heldread  every read of a file that has no name any more fails (EIO): the held
//             sections' temporary files, never an input
//   room      the files that have no name yet (the new output and every temporary file)
//             share VARNOK_ROOM bytes, as on a file system with that much free; a write
//             past it fails (ENOSPC)
//   close     every close of a named regular file open for writing fails (EIO), once it is
//             closed: the new output's
//   fsync     every fsync fails (EIO): the output's directory flushed after the rename
//   sigint    SIGINT comes as soon as its handler is set back to the default one, as the
//             run gives the signals back before its last screen
//   threads   no thread can be started (EAGAIN)
// or one of the system's limits, from the start:
//   filesize=N   no file grows past N bytes (ulimit -f)
//   openfiles=N  N descriptors free besides those open at the start (ulimit -n)
//   memory=N     N bytes of address space more than the program has at the start (ulimit -v)
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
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

long failed(int code = EIO) {
    errno = code;
    return -1;
}

// Whether n more bytes fit in the room the files without a name share.
bool fits(std::size_t n) {
    static std::atomic<unsigned long long> used{0};
    const char* room = std::getenv("VARNOK_ROOM");
    const unsigned long long limit = room != nullptr ? std::strtoull(room, nullptr, 10) : 0;
    return used.fetch_add(n) + n <= limit;
}

bool renamefails(const char* to) {
    const std::size_t n = std::strlen(to);
    return fault("rename") || (fault("rename-ps") && n >= 3 && std::strcmp(to + n - 3, ".ps") == 0);
}

// The N of a limit asked for as "name=N", or -1.
long long limitasked(const char* name) {
    const char* asked = std::getenv("VARNOK_FAULT");
    const std::size_t n = std::strlen(name);
    if (asked == nullptr || std::strncmp(asked, name, n) != 0 || asked[n] != '=') return -1;
    return std::atoll(asked + n + 1);
}

// The limit of descriptors that leaves n of them free now: the n-th free number, and one.
long long descriptorsfree(long long n) {
    constexpr int kMost = 4096;
    static bool open[kMost];
    if (DIR* d = ::opendir("/proc/self/fd")) {
        for (const dirent* e; (e = ::readdir(d)) != nullptr;) {
            const int fd = std::atoi(e->d_name);
            if (e->d_name[0] != '.' && fd != ::dirfd(d) && fd < kMost) open[fd] = true;
        }
        ::closedir(d);
    }
    int fd = 0;
    for (long long found = 0; fd < kMost && found < n; ++fd) found += open[fd] ? 0 : 1;
    return fd;
}

// The address space mapped now, in bytes.
long long mappedbytes() {
    long long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%lld", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    return pages * ::sysconf(_SC_PAGESIZE);
}

void setlimit(int resource, long long value) {
    const rlimit limit{static_cast<rlim_t>(value), static_cast<rlim_t>(value)};
    ::setrlimit(resource, &limit);
}

__attribute__((constructor)) void setlimits() {
    if (const long long n = limitasked("filesize"); n >= 0) setlimit(RLIMIT_FSIZE, n);
    if (const long long n = limitasked("openfiles"); n >= 0) setlimit(RLIMIT_NOFILE, descriptorsfree(n));
    if (const long long n = limitasked("memory"); n >= 0) setlimit(RLIMIT_AS, mappedbytes() + n);
}

}  // namespace

extern "C" int rename(const char* from, const char* to) {
    if (renamefails(to)) return static_cast<int>(failed());
    return static_cast<int>(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}

extern "C" int renameat(int fromdir, const char* from, int todir, const char* to) {
    if (renamefails(to)) return static_cast<int>(failed());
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

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
    using Real = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "pthread_create"));
    if (fault("threads")) return EAGAIN;
    return real(thread, attr, start, arg);
}

extern "C" ssize_t __read_chk(int fd, void* buf, size_t n, size_t) { return read(fd, buf, n); }

extern "C" ssize_t write(int fd, const void* buf, size_t n) {
    if (fault("room") && unnamed(fd) && !fits(n)) return failed(ENOSPC);
    return ::syscall(SYS_write, fd, buf, n);
}
