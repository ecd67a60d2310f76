// The least a run must do, for the benchmark's floor: read both inputs whole, then copy a
// file of the output's bytes into a new file beside the output and put it in the output's
// place as VARNOK does: sent on to the disk as it grows (8 MiB at a time), its data flushed,
// linked to a hidden name, renamed over the output, the directory flushed. One thread, the
// reads before the writes.
//   copyfloor IN1 IN2 BYTES OUT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<char> buffer(1 << 20);
constexpr off_t kWritebackStep = 8 << 20;

bool readall(int fd, int to = -1) {
    off_t written = 0, sent = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n == 0) return true;
        if (n < 0) return false;
        for (ssize_t done = 0; to >= 0 && done < n;) {
            const ssize_t w = ::write(to, buffer.data() + done, static_cast<size_t>(n - done));
            if (w <= 0) return false;
            done += w;
            written += w;
        }
        if (to >= 0 && written - sent >= kWritebackStep) {
            (void)::sync_file_range(to, sent, written - sent, SYNC_FILE_RANGE_WRITE);
            sent = written;
        }
    }
}

bool readfile(const char* path, int to = -1) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = readall(fd, to);
    return ::close(fd) == 0 && ok;
}

std::string directoryof(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The bytes into an unnamed file in the output's directory, then in the output's place.
bool replace(const char* bytes, const std::string& out) {
    const int dir = ::open(directoryof(out).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    const int fd = ::openat(dir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
    const std::string hidden = directoryof(out) + "/.copyfloor-" + std::to_string(::getpid());
    const std::string procpath = "/proc/self/fd/" + std::to_string(fd);
    bool ok = fd >= 0 && readfile(bytes, fd) && ::fdatasync(fd) == 0 &&
              ::linkat(AT_FDCWD, procpath.c_str(), AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW) == 0 &&
              ::rename(hidden.c_str(), out.c_str()) == 0;
    ok = fd >= 0 && ::close(fd) == 0 && ok;
    ok = ok && ::fsync(dir) == 0;
    ::close(dir);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: copyfloor IN1 IN2 BYTES OUT\n");
        return 2;
    }
    if (!readfile(argv[1]) || !readfile(argv[2]) || !replace(argv[3], argv[4])) {
        std::perror("copyfloor");
        return 1;
    }
    return 0;
}
