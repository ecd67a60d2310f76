// Free space of a directory's file system (statvfs), the directory an output goes to, and
// the length of a file (fstat), on POSIX.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <limits>

#include "os/file.h"
#include "os/space.h"

namespace varnok::os {

std::optional<std::int64_t> freespace(const std::string& directory) {
    struct statvfs fs {};
    if (::statvfs(directory.empty() ? "." : directory.c_str(), &fs) != 0) return std::nullopt;
    constexpr auto kMax = static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max());
    const unsigned long long unit = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
    const unsigned long long avail = fs.f_bavail;
    if (unit != 0 && avail > kMax / unit) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(avail * unit);
}

std::string outputdirectory(const char* outputfile) {
    const std::string name = outputfile;
    struct stat st {};
    if (name == "-" || (::stat(outputfile, &st) == 0 && !S_ISREG(st.st_mode))) {
        Target stream;
        stream.stream = true;
        return tempdirectory(stream);
    }
    const auto slash = name.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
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
