// Loaded into VARNOK by the tests (LD_PRELOAD) to inject one fault, named by VARNOK_FAULT:
//   rename    every rename fails (EIO), as on a file system that refuses it at the end
//   fdatasync every flush of a file's data to the disk fails (EIO)
//   heldread  every read of a file that has no name any more fails (EIO): the held
//             sections' temporary files, never an input
//   room      the files that have no name yet (the new output and every temporary file)
//             share VARNOK_ROOM bytes, as on a file system with that much free; a write
//             past it fails (ENOSPC)
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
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

extern "C" ssize_t __read_chk(int fd, void* buf, size_t n, size_t) { return read(fd, buf, n); }

extern "C" ssize_t write(int fd, const void* buf, size_t n) {
    if (fault("room") && unnamed(fd) && !fits(n)) return failed(ENOSPC);
    return ::syscall(SYS_write, fd, buf, n);
}
