// Loaded into VARNOK by the tests (LD_PRELOAD) to inject one fault, named by VARNOK_FAULT:
//   rename    every rename fails (EIO), as on a file system that refuses it at the end
//   rename-ps every rename onto a name ending in ".ps" fails (EIO): the sorted plot's
//             alone, not a drill file's
//   fdatasync every flush of a file's data to the disk fails (EIO)
//   heldread  every read of a file that has no name any more fails (EIO): the held
//             sections' temporary files, never an input
#include <fcntl.h>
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

bool renamefails(const char* to) {
    const std::size_t n = std::strlen(to);
    return fault("rename") || (fault("rename-ps") && n >= 3 && std::strcmp(to + n - 3, ".ps") == 0);
}

long failed() {
    errno = EIO;
    return -1;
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

extern "C" ssize_t __read_chk(int fd, void* buf, size_t n, size_t) { return read(fd, buf, n); }
