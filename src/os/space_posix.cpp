// Free space of a directory's file system (std::filesystem::space, statvfs's f_bavail),
// where an output goes to, and the length of a file (fstat), on POSIX.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

#include "os/file.h"
#include "os/space.h"

namespace varnok::os {

std::optional<std::int64_t> freespace(const std::string& directory) {
    std::error_code error;
    const auto space = std::filesystem::space(directory.empty() ? "." : directory, error);
    if (error) return std::nullopt;
    constexpr auto kMax = static_cast<std::uintmax_t>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(std::min(space.available, kMax));
}

std::string outputdirectory(const char* outputfile) {
    const std::string name = outputfile;
    struct stat st {};
    const bool exists = name != "-" && ::stat(outputfile, &st) == 0;
    if (name == "-" || (exists && !S_ISREG(st.st_mode))) {
        Target stream;
        stream.stream = true;
        return tempdirectory(stream);
    }
    // An existing file is measured itself, on whatever file system its name leads to
    // (through links, or a descriptor's name such as /dev/fd/1).
    if (exists) return name;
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
