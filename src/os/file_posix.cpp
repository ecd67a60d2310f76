// The platform's file calls on POSIX (Linux first): open/read/write on descriptors,
// O_TMPFILE and linkat for new files that have no name until they are whole, and a
// hidden name beside the output where the file system lacks them; the standard
// descriptors kept from being taken by the program's own files. The browser's build
// (emscripten, its files in memory) uses them too, with the two pieces it lacks.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <filesystem>
#include <string>

#include "os/cleanup.h"
#include "os/file.h"

namespace varnok::os {

namespace {

int fdof(Handle h) { return static_cast<int>(h); }

// The standard descriptors that were closed at start (and now hold the null device).
bool g_closedatstart[3] = {};

bool isstandard(int fd) { return fd == STDOUT_FILENO || fd == STDERR_FILENO; }

std::int64_t nanos(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The files of the run that have a name before they are whole or gone, for the signal
// handler to remove: fixed buffers, as the handler may not allocate. A name is known to
// the handler from before its file is made until it is renamed or removed, so that no
// moment leaves a file of the run behind. Slot 0 is the new output's; the others take the
// temporary files that the walks make at the same time, while they are made.
struct Pending {
    std::atomic<bool> claimed{false};
    std::atomic<bool> set{false};
    char name[PATH_MAX + 1];
};
Pending g_pending[4];
constexpr int kOutputSlot = 0;

void removepending() {
    for (Pending& p : g_pending) {
        if (p.set.load()) ::unlink(p.name);
    }
}

// Makes name known to the handler, in the output's slot or a free one of the others: the
// slot, or -1 when the name is too long or no slot is free.
int setpending(const std::string& name, bool output) {
    if (name.size() > PATH_MAX) return -1;
    const int first = output ? kOutputSlot : kOutputSlot + 1;
    const int end = output ? kOutputSlot + 1 : static_cast<int>(std::size(g_pending));
    for (int k = first; k < end; ++k) {
        bool free = false;
        if (!g_pending[k].claimed.compare_exchange_strong(free, true)) continue;
        std::memcpy(g_pending[k].name, name.c_str(), name.size() + 1);
        g_pending[k].set.store(true);
        setsignalcleanup(removepending);
        return k;
    }
    return -1;
}

void clearpending(int slot) {
    if (slot < 0) return;
    g_pending[slot].set.store(false);
    g_pending[slot].claimed.store(false);
}

// A hidden name in dir for a new file: ".VARNOK-new-" and six letters and digits drawn at
// random, so that no other program can tell it beforehand.
std::string hiddenname(const std::string& dir) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<std::uint64_t> count{0};
    std::uint64_t r = 0;
    if (::getentropy(&r, sizeof r) != 0) {
        timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        r = static_cast<std::uint64_t>(nanos(now)) ^ (static_cast<std::uint64_t>(::getpid()) << 40);
    }
    r ^= count.fetch_add(1) * 0x9E3779B97F4A7C15u;
    std::string name = dir + "/.VARNOK-new-";
    for (int k = 0; k < 6; ++k, r /= 62) name += kLetters[r % 62];
    return name;
}

// The directory a file lies in, "." for a bare name.
std::string directoryof(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a name stands for, symbolic links followed (as far as they lead); the name
// itself when it is no link.
std::string followlinks(const char* name) {
    std::string path = name;
    for (int hops = 0; hops < 40; ++hops) {
        char target[PATH_MAX + 1];
        const ssize_t n = ::readlink(path.c_str(), target, PATH_MAX);
        if (n < 0) return path;
        std::string next(target, static_cast<std::size_t>(n));
        path = next.front() == '/' ? next : directoryof(path) + "/" + next;
    }
    return path;
}

mode_t currentumask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// An unnamed file in dir (O_TMPFILE), -1 where the file system has none. It gets a name
// later through /proc/self/fd, so that is required too. The browser's file system has none.
int unnamedin(const std::string& dir, mode_t mode) {
#if defined(O_TMPFILE) && !defined(__EMSCRIPTEN__)
    if (::access("/proc/self/fd", X_OK) != 0) return -1;
    for (;;) {
        const int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EINTR) return fd;
    }
#else
    (void)dir;
    (void)mode;
    return -1;
#endif
}

// A new file with a hidden name in dir, known to the signal handler from before it is
// made (the new output's in its own slot); its name goes to name, its slot to slot.
int namedin(const std::string& dir, bool output, std::string& name, int& slot) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = hiddenname(dir);
        slot = setpending(name, output);
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) return fd;
        const int error = errno;
        clearpending(slot);
        slot = -1;
        errno = error;
        if (error != EEXIST && error != EINTR) break;
    }
    name.clear();
    return -1;
}

// Standard output or error, open for writing, when it is the file st stands for: the
// target is then that descriptor. -2 when it is one that was closed at start; -1 when
// it is neither.
int standardfor(const struct stat& st) {
    for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat own {};
        if (::fstat(fd, &own) != 0 || own.st_dev != st.st_dev || own.st_ino != st.st_ino) continue;
        if (g_closedatstart[fd]) return -2;
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY) return fd;
    }
    return -1;
}

// A FIFO or a device, opened once and written as one stream. Non-blocking, so that a
// FIFO without a reader fails instead of holding the run; the writes then block as usual.
bool openstream(const char* name, Target& t) {
    const int fd = ::open(name, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        ::close(fd);
        return false;
    }
    t.handle = fd;
    t.stream = true;
    t.path = name;
    return true;
}

// An existing output whose directory takes no new file, written in place: emptied now,
// so a run that fails from here on does not keep its old content.
bool openinplace(Target& t) {
    const int fd = ::open(t.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return false;
    t.handle = fd;
    t.stream = true;
    return true;
}

}  // namespace

Opened openread(const char* path, Handle& h) {
    h = kNoHandle;
    // Non-blocking, so that a FIFO without a writer is refused instead of waited for.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT || errno == ENOTDIR ? Opened::missing
               : errno == EACCES || errno == EPERM ? Opened::denied
                                                   : Opened::failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Opened::notregular;
    }
    h = fd;
    return Opened::ok;
}

bool stamp(Handle h, Stamp& s) {
    struct stat st {};
    if (::fstat(fdof(h), &st) != 0) return false;
    s = {static_cast<std::int64_t>(st.st_size), nanos(st.st_mtim), nanos(st.st_ctim)};
    return true;
}

std::int64_t readsome(Handle h, char* buf, std::size_t n) {
    for (;;) {
        const ssize_t got = ::read(fdof(h), buf, n);
        if (got >= 0 || errno != EINTR) return got;
    }
}

bool seek(Handle h, std::int64_t offset) {
    return ::lseek(fdof(h), static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

bool writeall(Handle h, const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t put = ::write(fdof(h), data, n);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

bool writetext(Handle h, std::string_view text) { return writeall(h, text.data(), text.size()); }

void close(Handle h) {
    if (h != kNoHandle) ::close(fdof(h));
}

bool fileid(const char* path, FileId& id) {
    struct stat st {};
    if (::stat(path, &st) != 0) return false;
    id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    return true;
}

bool fileid(Handle h, FileId& id) {
    struct stat st {};
    if (::fstat(fdof(h), &st) != 0) return false;
    id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    return true;
}

Handle standardoutput() { return STDOUT_FILENO; }
Handle standarderror() { return STDERR_FILENO; }

bool isterminal(Handle h) { return ::isatty(fdof(h)) == 1; }

void openstandard() {
#ifdef __EMSCRIPTEN__
    // The browser's file system starts with a umask of 0777, which would leave every new
    // output without permission bits: it gets the usual one.
    ::umask(022);
#endif
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        // The lowest free descriptor: this one, as the lower ones are open by now.
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) ::close(null);
        g_closedatstart[fd] = true;
    }
}

bool opentarget(const char* name, Target& t) {
    t = Target{};
    struct stat st {};
    const bool exists = ::stat(name, &st) == 0;
    if (!exists && errno == ELOOP) return false;  // a loop of links is refused, as cp does
    if (exists) {
        const int standard = standardfor(st);
        if (standard == -2) return false;
        if (standard >= 0) {
            t = Target{.handle = standard, .stream = true, .path = name, .tempname = {}};
            return true;
        }
        if (!S_ISREG(st.st_mode)) return openstream(name, t);
    }
    t.path = followlinks(name);
    const std::string dir = directoryof(t.path);
    int fd = unnamedin(dir, 0666);
    if (fd < 0) {
        int slot = -1;
        fd = namedin(dir, true, t.tempname, slot);
        if (fd < 0) return exists && (errno == EACCES || errno == EPERM) && openinplace(t);
    }
    t.handle = fd;
    return true;
}

bool standardtarget(Target& t) {
    t = Target{.handle = STDOUT_FILENO, .stream = true, .path = "-", .tempname = {}};
    return !g_closedatstart[STDOUT_FILENO];
}

bool committarget(Target& t) {
    const int fd = fdof(t.handle);
    t.handle = kNoHandle;
    if (t.stream) return isstandard(fd) || ::close(fd) == 0;
    // The old file's permission bits, owner and group go to the new one (the owner only
    // where the process may set it); a new file gets what the umask leaves of 0666.
    struct stat old {};
    bool ok = true;
    if (::stat(t.path.c_str(), &old) == 0) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    } else if (!t.tempname.empty()) {
        ok = ::fchmod(fd, 0666 & ~currentumask()) == 0;
    }
    if (t.tempname.empty()) {
        // An unnamed file gets a name: the output's own when there is none yet, else one
        // beside it, which then replaces the old file.
        const std::string dir = directoryof(t.path);
        char procpath[64];
        std::snprintf(procpath, sizeof procpath, "/proc/self/fd/%d", fd);
        if (ok && ::linkat(AT_FDCWD, procpath, AT_FDCWD, t.path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            if (::close(fd) == 0) return true;
            ::unlink(t.path.c_str());
            return false;
        }
        for (int attempt = 0; ok && attempt < 100; ++attempt) {
            std::string name = hiddenname(dir);
            const int slot = setpending(name, true);
            if (::linkat(AT_FDCWD, procpath, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                t.tempname = std::move(name);
                break;
            }
            const int error = errno;
            clearpending(slot);
            if (error != EEXIST) ok = false;
        }
        if (t.tempname.empty()) ok = false;
    }
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(t.tempname.c_str(), t.path.c_str()) != 0) ok = false;
    if (!ok && !t.tempname.empty()) ::unlink(t.tempname.c_str());
    clearpending(kOutputSlot);
    t.tempname.clear();
    return ok;
}

void discardtarget(Target& t) {
    if (t.handle != kNoHandle && !isstandard(fdof(t.handle))) ::close(fdof(t.handle));
    t.handle = kNoHandle;
    if (!t.tempname.empty()) ::unlink(t.tempname.c_str());
    clearpending(kOutputSlot);
    t.tempname.clear();
}

std::string tempdirectory(const Target& t) {
    if (!t.stream) return directoryof(t.path);
    std::error_code ec;
    std::string dir = std::filesystem::temp_directory_path(ec).string();
    return dir.empty() ? "/tmp" : dir;
}

Handle opentemp(const Target& t) {
    const std::string dir = tempdirectory(t);
    int fd = unnamedin(dir, 0600);
    if (fd >= 0) return fd;
    std::string name;
    int slot = -1;
    fd = namedin(dir, false, name, slot);
    if (fd >= 0) ::unlink(name.c_str());  // gone at once: only the descriptor holds it
    clearpending(slot);
    return fd < 0 ? kNoHandle : fd;
}

void dropcached(const std::string& path) {
#if defined(__linux__)
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
#else
    (void)path;
#endif
}

void startwriteback(Handle h, std::int64_t offset, std::int64_t length) {
#if defined(__linux__)
    // Fails harmlessly (ESPIPE) on pipes and devices.
    (void)::sync_file_range(fdof(h), offset, length, SYNC_FILE_RANGE_WRITE);
#else
    (void)h;
    (void)offset;
    (void)length;
#endif
}

}  // namespace varnok::os
