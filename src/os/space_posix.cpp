// Free space of the current directory's file system (statvfs) and the length of a file
// (fstat), on POSIX.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <limits>

#include "os/space.h"

namespace varnok::os {

std::optional<std::int64_t> freespace() {
    struct statvfs fs {};
    if (::statvfs(".", &fs) != 0) return std::nullopt;
    constexpr auto kMax = static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max());
    const unsigned long long unit = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
    const unsigned long long avail = fs.f_bavail;
    if (unit != 0 && avail > kMax / unit) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(avail * unit);
}

std::int64_t filelength(const char* path) {
    // Non-blocking, so that a FIFO without a writer does not hold the run.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    const std::int64_t length = ::fstat(fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
    ::close(fd);
    return length;
}

}  // namespace varnok::os
