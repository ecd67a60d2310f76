// The platform's file calls on POSIX (Linux first): open/read/write on descriptors,
// O_TMPFILE and linkat for new files that have no name until they are whole, and a
// hidden name beside the output where the file system lacks them, every name relative
// to the output directory's descriptor; the standard descriptors kept from being taken
// by the program's own files. The browser's build (emscripten, its files in memory) uses
// them too, with the two pieces it lacks.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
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

// The new output's hidden name while it has one, for the signal handler to remove: the
// directory's descriptor and the name in it, in fixed storage, as the handler may not
// allocate. Every name of the run is made, renamed and removed under Naming, so that the
// handler sees each one that exists, and no file is made once it has run.
struct Pending {
    std::atomic<bool> set{false};
    int dir = -1;
    char name[NAME_MAX + 1] = {};
};
Pending g_pending;
std::atomic_flag g_naming = ATOMIC_FLAG_INIT;
std::atomic<bool> g_cleanedup{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void lock() {
    while (g_naming.test_and_set(std::memory_order_acquire)) {
    }
}

void unlock() { g_naming.clear(std::memory_order_release); }

// Run by the signal handler, on any thread but one that holds Naming (which has the
// signals blocked): it waits for the name being made, if any, and removes it.
void removepending() {
    g_cleanedup.store(true);
    lock();
    if (g_pending.set.load()) ::unlinkat(g_pending.dir, g_pending.name, 0);
    unlock();
}

// A file of the run being made, named or removed: this thread takes no signal meanwhile,
// and the signal handler's cleanup waits until it is done.
class Naming {
public:
    Naming() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &saved_);
        lock();
    }
    ~Naming() {
        unlock();
        pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
    }
    Naming(const Naming&) = delete;
    Naming& operator=(const Naming&) = delete;
    // The program is ending by a signal: no file is to be made any more.
    bool late() const { return g_cleanedup.load(); }

private:
    sigset_t saved_;
};

// Under Naming: the hidden name of the new output in dir is known to the handler, or not.
void setpending(int dir, const std::string& name) {
    if (name.size() > NAME_MAX) return;
    g_pending.dir = dir;
    std::memcpy(g_pending.name, name.c_str(), name.size() + 1);
    g_pending.set.store(true);
}

void clearpending() { g_pending.set.store(false); }

// A hidden name for a new file: ".VARNOK-new-" and six letters and digits drawn at
// random, so that no other program can tell it beforehand.
std::string hiddenname() {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<std::uint64_t> count{0};
    std::uint64_t r = 0;
    if (::getentropy(&r, sizeof r) != 0) {
        timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        r = static_cast<std::uint64_t>(nanos(now)) ^ (static_cast<std::uint64_t>(::getpid()) << 40);
    }
    r ^= count.fetch_add(1) * 0x9E3779B97F4A7C15u;
    std::string name = ".VARNOK-new-";
    for (int k = 0; k < 6; ++k, r /= 62) name += kLetters[r % 62];
    return name;
}

// The directory a file lies in, "." for a bare name; and the file's name in it.
std::string directoryof(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseof(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether the kernel's protected links would follow the link st in the directory d: in
// a sticky world-writable directory (the system's temporary one), only a link of this
// user or of the directory's owner, so that no other user's link there can send a write
// elsewhere.
bool followable(const struct stat& link, const struct stat& d) {
    const bool shared = (d.st_mode & S_ISVTX) != 0 && (d.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == ::geteuid() || link.st_uid == d.st_uid;
}

#ifdef O_PATH
constexpr int kPathOnly = O_PATH;
#else
constexpr int kPathOnly = O_RDONLY;
#endif

// The target of the link name in dir, where it may be followed: the link opened itself
// (O_PATH, O_NOFOLLOW), so that the link checked is the link read. False for a link that
// is not to be followed, with no error of its own (errno 0), as no call failed.
bool followablelink(int dir, const std::string& name, std::string& target) {
    const int link = ::openat(dir, name.c_str(), kPathOnly | O_NOFOLLOW | O_CLOEXEC);
    if (link < 0) return false;
    struct stat st {}, d {};
    const bool may = ::fstat(link, &st) == 0 && S_ISLNK(st.st_mode) && ::fstat(dir, &d) == 0;
    char buf[PATH_MAX + 1];
    ssize_t n = -1;
    if (may && followable(st, d)) {
        n = ::readlinkat(link, "", buf, PATH_MAX);
    } else if (may) {
        errno = 0;
    }
    ::close(link);
    if (n <= 0) return false;
    target.assign(buf, static_cast<std::size_t>(n));
    return true;
}

// A directory of the walk opened below dir, never through a link: a path alone, which
// takes only the right to search it.
int opensubdirectory(int dir, const std::string& name) {
    return ::openat(dir, name.c_str(), kPathOnly | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The first component of a name and what follows it, each without its separators.
std::string firstcomponent(std::string& rest) {
    const std::size_t from = std::min(rest.find_first_not_of('/'), rest.size());
    const std::size_t to = std::min(rest.find('/', from), rest.size());
    std::string part = rest.substr(from, to - from);
    rest.erase(0, std::min(rest.find_first_not_of('/', to), rest.size()));
    return part;
}

// Where the walk of rest starts: the working directory for a relative name; for an
// absolute one its first directory, opened by its absolute name as it stands (a link
// there, which only the root's owner can make, read and its target walked instead), and
// the root itself only for a name directly in it. The root is not opened otherwise, as an
// emulator (qemu's -L) takes "/" alone for its own system's root. Into walked what the
// start stands for; rest goes on after it.
int walkstart(std::string& rest, std::string& walked) {
    walked = rest.front() == '/' ? "/" : "";
    if (walked.empty()) return ::open(".", kPathOnly | O_DIRECTORY | O_CLOEXEC);
    for (int hops = 0; hops < 40; ++hops) {
        std::string after = rest;
        const std::string first = firstcomponent(after);
        if (after.empty() || first == "." || first == "..") return ::open("/", kPathOnly | O_DIRECTORY | O_CLOEXEC);
        const std::string top = "/" + first;
        if (const int fd = ::open(top.c_str(), kPathOnly | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); fd >= 0) {
            rest = after;
            walked = top + "/";
            return fd;
        }
        const int error = errno;
        char target[PATH_MAX + 1];
        const ssize_t n = error == ELOOP || error == ENOTDIR ? ::readlink(top.c_str(), target, PATH_MAX) : -1;
        if (n <= 0) {
            errno = error;
            return -1;
        }
        rest = (target[0] == '/' ? "" : "/") + std::string(target, static_cast<std::size_t>(n)) + "/" + after;
    }
    errno = ELOOP;
    return -1;
}

// The output's name walked a component at a time, from / or the working directory: each
// directory opened as it stands (O_NOFOLLOW), each link checked and read from itself and
// its target walked on, so that the directory checked is the directory written into,
// whatever is renamed meanwhile. Into dir the last directory, held open; into path the
// name walked to (for its base name). False with errno set where it leads nowhere, or to
// a link that is not to be followed (errno 0).
bool walkto(const char* name, int& dir, std::string& path) {
    std::string rest = name, walked;
    dir = -1;
    errno = ENOENT;
    for (int hops = 0; hops <= 40 && !rest.empty();) {
        if (dir < 0 || rest.front() == '/') {  // the start, or a link's absolute target
            if (dir >= 0) ::close(dir);
            dir = walkstart(rest, walked);
            if (dir < 0) return false;
        }
        const std::string part = firstcomponent(rest);
        const bool last = rest.empty();
        struct stat st {};
        if (last && (part.empty() || part == "." || part == "..")) {
            errno = EISDIR;  // the name of a directory
            break;
        }
        if (last && (::fstatat(dir, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode))) {
            path = walked + part;
            return true;
        }
        if (!last) {
            if (const int sub = opensubdirectory(dir, part); sub >= 0) {
                ::close(dir);
                dir = sub;
                walked += part + "/";
                continue;
            }
            if (errno != ELOOP && errno != ENOTDIR) break;
        }
        std::string target;
        if (!followablelink(dir, part, target)) break;
        rest = rest.empty() ? target : target + "/" + rest;
        ++hops;
        errno = ELOOP;  // for a walk that ends here
    }
    if (dir >= 0) ::close(dir);
    dir = -1;
    return false;
}

mode_t currentumask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// A directory held open for making, renaming and removing names in it: readable where it
// may be read, so that it can be flushed to the disk, else as a path alone.
int opendirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#ifdef O_PATH
    if (fd < 0 && errno == EACCES) fd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#endif
    return fd;
}

// The walk's last directory (a path alone) opened again readable where it may be read,
// so that it can be flushed to the disk; else kept as it is.
int readabledirectory(int dir) {
    const int readable = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable < 0) return dir;
    ::close(dir);
    return readable;
}

// An unnamed file in dir (O_TMPFILE), -1 where the file system has none. It gets a name
// later through /proc/self/fd, so that is required too. The browser's file system has none.
int unnamedin(int dir, mode_t mode) {
#if defined(O_TMPFILE) && !defined(__EMSCRIPTEN__)
    if (::access("/proc/self/fd", X_OK) != 0) return -1;
    for (;;) {
        const int fd = ::openat(dir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EINTR) return fd;
    }
#else
    (void)dir;
    (void)mode;
    return -1;
#endif
}

// A new file of a hidden name in dir, made under Naming: the new output's, known to the
// signal handler from then on (its name into name), or a temporary one, whose name is gone
// again before the handler could see it.
int namedin(int dir, bool output, std::string& name) {
    setsignalcleanup(removepending);
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        std::string hidden = hiddenname();
        const Naming naming;
        if (naming.late()) break;
        const int fd = ::openat(dir, hidden.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            error = errno;
            continue;
        }
        if (output) {
            setpending(dir, hidden);
            name = std::move(hidden);
        } else {
            ::unlinkat(dir, hidden.c_str(), 0);
        }
        return fd;
    }
    name.clear();
    errno = error;
    return -1;
}

// Whether an existing output may be replaced by this user: written to at all (root may),
// and, in a sticky directory, renamed over (only by the file's or the directory's owner,
// or root).
bool replaceable(int dir, const std::string& base, const struct stat& st) {
    if (::faccessat(dir, base.c_str(), W_OK, AT_EACCESS) != 0) return false;
    struct stat d {};
    if (::fstat(dir, &d) != 0) return false;
    const uid_t me = ::geteuid();
    const bool mayrename = (d.st_mode & S_ISVTX) == 0 || me == 0 || st.st_uid == me || d.st_uid == me;
    if (!mayrename) errno = EPERM;  // the reason the rename would give
    return mayrename;
}

bool samefile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool isnulldevice(const struct stat& st) {
    struct stat null {};
    return S_ISCHR(st.st_mode) && ::stat("/dev/null", &null) == 0 && st.st_rdev == null.st_rdev;
}

// The standard descriptor (0 to 2) that name is a name of, through /proc/self/fd or
// /dev/fd, as /dev/stdout is; -1 for any other name.
int descriptornamed(const char* name) {
    struct stat fds {};
    if (::stat("/proc/self/fd", &fds) != 0) return -1;
    std::string path = name;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat dir {};
        const std::string base = baseof(path);
        if (base.size() == 1 && base[0] >= '0' && base[0] <= '2' && ::stat(directoryof(path).c_str(), &dir) == 0 &&
            samefile(dir, fds)) {
            return base[0] - '0';
        }
        char target[PATH_MAX + 1];
        const ssize_t n = ::readlink(path.c_str(), target, PATH_MAX);
        if (n <= 0) return -1;
        std::string next(target, static_cast<std::size_t>(n));
        path = next.front() == '/' ? next : directoryof(path) + "/" + next;
    }
    return -1;
}

// Standard output, open for writing, when it is the file st stands for and that no null
// device: the target is then that descriptor. -2 when name is a name of standard output
// or error that was closed at start; -1 otherwise.
int standardfor(const char* name, const struct stat& st) {
    const int named = descriptornamed(name);
    if (named > 0 && g_closedatstart[named]) return -2;
    if (isnulldevice(st)) return -1;
    struct stat own {};
    if (::fstat(STDOUT_FILENO, &own) != 0 || !samefile(own, st) || g_closedatstart[STDOUT_FILENO]) return -1;
    const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY ? STDOUT_FILENO : -1;
}

// What the file st (for a terminal: open as fd) is to the run's standard streams.
Clash clashof(const struct stat& st, int fd) {
    if (isnulldevice(st)) return Clash::none;
    if (fd >= 0 && ::isatty(fd) == 1) return Clash::terminal;
    struct stat own {};
    if (::fstat(STDERR_FILENO, &own) == 0 && samefile(own, st)) return Clash::standarderror;
    if (fd != STDOUT_FILENO && ::fstat(STDIN_FILENO, &own) == 0 && samefile(own, st)) return Clash::standardinput;
    return Clash::none;
}

// A FIFO or a device, opened once and written as one stream. Non-blocking, so that a
// FIFO without a reader fails instead of holding the run; the writes then block as usual.
bool openstream(const char* name, Target& t) {
    const int fd = ::open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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
    const int fd = ::openat(fdof(t.directory), baseof(t.path).c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    t.handle = fd;
    t.stream = true;
    return true;
}

// Flushes a file's data to the disk; true too where the file system has nothing to flush.
bool flushdata(int fd) { return ::fdatasync(fd) == 0 || errno == EINVAL || errno == ENOTSUP; }

// The same for a stream, where it is a regular file.
bool flushstream(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flushdata(fd);
}

// The committed new file's directory entry flushed to the disk. A directory held as a
// path alone, or on a file system that flushes none, is left to the system.
bool flushdirectory(int dir) { return ::fsync(dir) == 0 || errno == EBADF || errno == EINVAL; }

// The old file's permission bits, owner and group given to the new one (the owner only
// where the process may set it); a new file gets what the umask leaves of 0666.
bool givepermissions(int fd, const Target& t) {
    struct stat old {};
    if (::fstatat(fdof(t.directory), baseof(t.path).c_str(), &old, 0) == 0) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
        return ::fchmod(fd, old.st_mode & 07777) == 0;
    }
    return t.tempname.empty() || ::fchmod(fd, 0666 & ~currentumask()) == 0;
}

// The new file (fd) given a hidden name beside the old output where it has none yet,
// under Naming: linked from its descriptor, and known to the signal handler from then on.
bool nametarget(int fd, Target& t) {
    if (!t.tempname.empty()) return true;
    const int dir = fdof(t.directory);
    char procpath[64];
    std::snprintf(procpath, sizeof procpath, "/proc/self/fd/%d", fd);
    const Naming naming;
    if (naming.late()) return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = hiddenname();
        if (::linkat(AT_FDCWD, procpath, dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            setpending(dir, name);
            t.tempname = std::move(name);
            return true;
        }
        if (errno != EEXIST) break;
    }
    return false;
}

// The named new file renamed onto the old output, under Naming; on failure its name is
// removed again.
bool renametarget(Target& t) {
    const int dir = fdof(t.directory);
    const Naming naming;
    const bool ok = !naming.late() && ::renameat(dir, t.tempname.c_str(), dir, baseof(t.path).c_str()) == 0;
    if (!ok) {
        const int error = errno;
        ::unlinkat(dir, t.tempname.c_str(), 0);
        errno = error;
    }
    clearpending();
    t.tempname.clear();
    return ok;
}

void closedirectory(Target& t) {
    if (t.directory != kNoHandle) ::close(fdof(t.directory));
    t.directory = kNoHandle;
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

bool readat(Handle h, std::int64_t offset, char* buf, std::size_t n) {
    while (n > 0) {
        const ssize_t got = ::pread(fdof(h), buf, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        buf += got;
        n -= static_cast<std::size_t>(got);
        offset += got;
    }
    return true;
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
    // A file grown past the size limit (ulimit -f) is a write that fails (EFBIG, "File too
    // large"), said as any other, not a signal that ends the run without a word.
    std::signal(SIGXFSZ, SIG_IGN);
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

Clash outputclash(const char* name) {
    struct stat st {};
    if (::stat(name, &st) != 0) return Clash::none;
    int fd = -1;
    if (S_ISCHR(st.st_mode)) fd = ::open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const Clash clash = clashof(st, fd);
    if (fd >= 0) ::close(fd);
    return clash;
}

Clash standardoutputclash() {
    struct stat st {};
    if (::fstat(STDOUT_FILENO, &st) != 0 || g_closedatstart[STDOUT_FILENO]) return Clash::none;
    return clashof(st, STDOUT_FILENO);
}

bool opentarget(const char* name, Target& t) {
    t = Target{};
    struct stat st {};
    bool exists = ::stat(name, &st) == 0;
    if (!exists && errno == ELOOP) return false;  // a loop of links is refused, as cp does
    // [stream]: the file of standard output, a FIFO, a device.
    if (exists) {
        const int standard = standardfor(name, st);
        if (standard == -2) return false;
        if (standard >= 0) {
            t = Target{.handle = standard, .stream = true, .path = name, .directory = kNoHandle, .tempname = {}};
            return true;
        }
        if (!S_ISREG(st.st_mode)) return openstream(name, t);
    }
    // [open]: the directory held, and in it the new file, unnamed or of a hidden name;
    // where none can be made there, an existing output written in place as a stream.
    // What is there is what the walk found, whatever the name stood for before.
    int dir = -1;
    if (!walkto(name, dir, t.path)) return false;
    dir = readabledirectory(dir);
    t.directory = dir;
    exists = ::fstatat(dir, baseof(t.path).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && !replaceable(dir, baseof(t.path), st)) {
        closedirectory(t);
        return false;
    }
    int fd = unnamedin(dir, 0666);
    if (fd < 0) fd = namedin(dir, true, t.tempname);
    if (fd < 0) {
        const bool inplace = exists && (errno == EACCES || errno == EPERM) && openinplace(t);
        closedirectory(t);
        return inplace;
    }
    t.handle = fd;
    return true;
}

bool standardtarget(Target& t) {
    t = Target{.handle = STDOUT_FILENO, .stream = true, .path = "-", .directory = kNoHandle, .tempname = {}};
    return !g_closedatstart[STDOUT_FILENO];
}

bool committarget(Target& t) {
    const int fd = fdof(t.handle);
    t.handle = kNoHandle;
    if (t.stream) {
        const bool flushed = flushstream(fd);
        return (isstandard(fd) || ::close(fd) == 0) && flushed;
    }
    // [open] -> [named]: on the disk and closed (whose failure is a write's) before it
    // takes the old one's place, so that a power cut after the rename cannot leave the
    // name without its bytes, nor a failure after it the name with a plot said unwritten.
    bool ok = givepermissions(fd, t) && flushdata(fd) && nametarget(fd, t);
    ok = ::close(fd) == 0 && ok;
    // -> renamed -> [committed]: the rename itself on the disk. Where the directory cannot
    // be flushed the plot is in place all the same, its durability not assured.
    ok = ok && renametarget(t);
    if (ok && !flushdirectory(fdof(t.directory))) t.unflushed = errno != 0 ? errno : EIO;
    discardtarget(t);  // what is left: a hidden name not renamed, the directory
    return ok;
}

bool flushtarget(const Target& t) {
    const int fd = fdof(t.handle);
    return t.stream ? flushstream(fd) : flushdata(fd);
}

void discardtarget(Target& t) {
    if (t.handle != kNoHandle && !isstandard(fdof(t.handle))) ::close(fdof(t.handle));
    t.handle = kNoHandle;
    if (!t.tempname.empty()) {
        const Naming naming;
        ::unlinkat(fdof(t.directory), t.tempname.c_str(), 0);
        clearpending();
    }
    t.tempname.clear();
    closedirectory(t);
}

std::string tempdirectory(const Target& t) {
    if (!t.stream) return directoryof(t.path);
    std::error_code ec;
    std::string dir = std::filesystem::temp_directory_path(ec).string();
    return dir.empty() ? "/tmp" : dir;
}

Handle opentemp(const Target& t) {
    const bool own = t.stream || t.directory == kNoHandle;
    const int dir = own ? opendirectory(tempdirectory(t)) : fdof(t.directory);
    if (dir < 0) return kNoHandle;
    int fd = unnamedin(dir, 0600);
    std::string unused;
    if (fd < 0) fd = namedin(dir, false, unused);
    if (own) ::close(dir);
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
