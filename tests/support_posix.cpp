// Test helpers on POSIX: VARNOK run with fork and exec, its standard error (and output)
// read through a pipe; every test can run here.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "support.h"

namespace varnok::test {

const char* const kNullDevice = "/dev/null";

const char* unsupported(Needs what) {
    // A need that none of these conditions catches can be met here, and falls through to nullptr.
    if (what == Needs::readerror && !std::filesystem::exists("/proc/self/mem")) {
        return "this system has no /proc/self/mem, a file whose reads fail";
    }
    if (what == Needs::othersfiles && ::geteuid() != 0) {
        return "only root can give a file or link to another user";
    }
#if defined(__SANITIZE_ADDRESS__)
    if (what == Needs::memorylimit) return "the sanitizers' runtime reserves more address space than the limit leaves";
#endif
    // Told from the path of the executable under test, not by asking the system.
    if (what == Needs::memorylimit && std::string_view(VARNOK_BINARY).find("/emulated/") != std::string_view::npos) {
        return "the emulator maps the address space its own way, past the limit's reach";
    }
    return nullptr;
}

// lchown changes a symbolic link itself, where chown would change its target.
bool givetoanother(const std::string& path) { return ::lchown(path.c_str(), 65534, 65534) == 0; }

std::vector<std::pair<std::string, std::string>> withfault(const std::string& fault,
                                                           std::vector<std::pair<std::string, std::string>> more) {
    std::string preload = VARNOK_FAULTS_PRELOAD;
    // The dynamic loader reads one LD_PRELOAD, so a library in more is joined with the fault
    // library: "/a.so" becomes "/a.so:" and the fault library's path. The old entry is erased, and
    // the loop left at once because erasing invalidates the iterator.
    for (auto it = more.begin(); it != more.end(); ++it) {
        if (it->first != "LD_PRELOAD") continue;
        preload = it->second + ":" + preload;
        more.erase(it);
        break;
    }
    more.emplace_back("LD_PRELOAD", preload);
    more.emplace_back("VARNOK_FAULT", fault);
    return more;
}

std::vector<std::pair<std::string, std::string>> withoutunnamedfiles() {
    // Passed to withfault as more, this library is kept and stands before the fault library.
    return {{"LD_PRELOAD", VARNOK_NO_UNNAMED_PRELOAD}};
}

bool makefifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

FifoReader startfiforeader(const std::string& path, std::size_t bytes) {
    // Opened as reader and writer, so that it does not wait, and its reads wait for
    // VARNOK's output.
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
    // The parent keeps the only write end, and closing it tells the child that VARNOK has ended.
    // Close-on-exec keeps programs started later from holding that end open.
    int stop[2];
    if (fd < 0 || ::pipe2(stop, O_CLOEXEC) != 0) return {};
    const pid_t reader = ::fork();
    if (reader == 0) {
        ::close(stop[1]);
        // Until it has its bytes, or VARNOK has ended and the FIFO holds no more; and
        // never for more than a generous limit.
        char buf[4096];
        std::size_t got = 0;
        // The child holds the FIFO open for writing itself, so its reads never report an end of
        // file; an empty FIFO only makes them fail at once. The end must therefore come through
        // the stop pipe.
        bool ended = false;
        // Each poll counts as 100 ms even when it returns early, so the loop gives up after 1200
        // of them, at most about two minutes of waiting.
        for (int waited = 0; got < bytes && waited < 120'000;) {
            // Never takes more than was asked for: with bytes at 5000, a full read of 4096 leaves
            // at most 904 for the next.
            const ssize_t n = ::read(fd, buf, std::min(sizeof buf, bytes - got));
            if (n > 0) {
                got += static_cast<std::size_t>(n);
                continue;
            }
            // Tested after a read that found nothing, so what VARNOK left in the FIFO is still
            // drained once the stop pipe has closed.
            if (ended) break;
            pollfd p[2] = {{fd, POLLIN, 0}, {stop[0], POLLIN, 0}};
            ::poll(p, 2, 100);
            // The closed write end shows as a hangup, which poll reports without being asked for
            // it.
            ended = p[1].revents != 0;
            waited += 100;
        }
        ::_exit(got >= bytes ? 0 : got > 0 ? 1 : 2);
    }
    ::close(fd);
    ::close(stop[0]);
    // The FIFO was opened before the fork, so it has its reader by the time this returns, however
    // late the child gets to run.
    return {reader, stop[1]};
}

std::string waitfiforeader(FifoReader reader) {
    // Covers both a setup that failed, which leaves the default pid of -1, and a failed fork. The
    // stop pipe is closed before the wait below; otherwise a child still short of bytes would go
    // on until its own limit.
    if (reader.pid <= 0) return "the reader did not start";
    ::close(reader.stop);
    int wstatus = 0;
    ::waitpid(reader.pid, &wstatus, 0);
    if (!WIFEXITED(wstatus)) return "the reader was ended by a signal";
    // The child's exit status is its whole report: 0 for all the bytes, 1 for some, 2 for none.
    switch (WEXITSTATUS(wstatus)) {
        case 0: return "";
        case 1: return "VARNOK ended before the reader had all its bytes";
        default: return "VARNOK ended without writing to the FIFO";
    }
}

bool makesymlink(const std::string& target, const std::string& link) {
    std::error_code ec;
    std::filesystem::create_symlink(target, link, ec);
    return !ec;
}

namespace {

// In the child: the standard streams as the launch wants them.
void setupstreams(const Launch& launch, int screen, int output) {
    const int devnull = ::open("/dev/null", O_RDWR);
    // A capture pipe goes before stdoutpath, which is then not opened at all.
    const int out = output >= 0 ? output
                    : launch.stdoutpath.empty()
                        ? devnull
                        : ::open(launch.stdoutpath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Read and write, so that a FIFO opens at once and has a writer.
    const int in = launch.stdinpath.empty() ? devnull : ::open(launch.stdinpath.c_str(), O_RDWR);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(launch.errortooutput ? out : screen, STDERR_FILENO);
    ::close(screen);
    // Comes last, because dup2 would open these numbers again.
    for (int fd : launch.closed) ::close(fd);
}

}  // namespace

Running startvarnok(const std::filesystem::path& dir, const std::vector<std::string>& args, const Launch& launch) {
    // Without root the process cannot change its user, so the request is passed over and VARNOK
    // runs as the tests' own user.
    const bool dropprivileges = launch.unprivileged && ::geteuid() == 0;
    if (dropprivileges) {
        // Replaces the mode with 0755, so that the other user can enter the directory and read its
        // list, but not create files in it.
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all |
                                              std::filesystem::perms::group_read |
                                              std::filesystem::perms::group_exec |
                                              std::filesystem::perms::others_read |
                                              std::filesystem::perms::others_exec);
    }
    // The -1 stays when output is not captured; setupstreams, the closing below and waitvarnok all
    // take a negative descriptor as no pipe.
    int pipefd[2], outfd[2] = {-1, -1};
    if (::pipe(pipefd) != 0 || (launch.capturestdout && ::pipe(outfd) != 0)) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipefd[0]);
        if (outfd[0] >= 0) ::close(outfd[0]);
        // Before the change of user and of directory: the launch's files are opened with the
        // tests' rights, and relative names are resolved against the tests' directory, not dir.
        setupstreams(launch, pipefd[1], outfd[1]);
        constexpr uid_t kNobody = 65534;
        // The group goes first, since a process that has given up root may no longer change it.
        // Status 122 marks a failure here, 120 one of chdir and kCannotExec one of execv.
        if (dropprivileges && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(122);
        if (::chdir(dir.c_str()) != 0) ::_exit(120);
        ::setenv("TERM", "dumb", 1);
        // Set in the child only, so the tests' own environment stays as it was. Of two entries
        // with one name the later wins.
        for (const auto& [name, value] : launch.env) {
            ::setenv(name.c_str(), value.c_str(), 1);
            // A library put in front of a sanitized build's runtime is fine here.
            if (name == "LD_PRELOAD") {
                const char* asan = std::getenv("ASAN_OPTIONS");
                // Appended to the options already set: "a=1" becomes
                // "a=1:verify_asan_link_order=0", and without any there is no leading colon.
                const std::string options = std::string(asan ? asan : "") + (asan ? ":" : "") + "verify_asan_link_order=0";
                ::setenv("ASAN_OPTIONS", options.c_str(), 1);
            }
        }
        std::vector<char*> argv;
        // The pointers lead into args, which lives until execv replaces the process; the list must
        // end in a null pointer.
        argv.push_back(const_cast<char*>(VARNOK_BINARY));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(VARNOK_BINARY, argv.data());
        ::_exit(kCannotExec);
    }
    ::close(pipefd[1]);
    // While the parent held a write end, the reads in waitvarnok would never come to an end of
    // file.
    if (outfd[1] >= 0) ::close(outfd[1]);
    return {pid, pid, pipefd[0], outfd[0]};
}

Running startvarnok(const std::filesystem::path& dir, const std::vector<std::string>& args,
                    bool unprivileged, const std::string& stdoutpath) {
    Launch launch;
    launch.unprivileged = unprivileged;
    launch.stdoutpath = stdoutpath;
    return startvarnok(dir, args, launch);
}

RunResult waitvarnok(Running running) {
    RunResult result;
    // Both pipes read as they fill, so that neither holds VARNOK up.
    pollfd p[2] = {{static_cast<int>(running.screen), POLLIN, 0}, {static_cast<int>(running.output), POLLIN, 0}};
    std::string* into[2] = {&result.screen, &result.output};
    char buf[4096];
    // Goes on until both streams have ended, and only then is the child collected. Waiting for it
    // first could hang, with VARNOK blocked on a full pipe that nobody reads.
    while (p[0].fd >= 0 || p[1].fd >= 0) {
        // A poll that a signal interrupted is simply made again.
        if (::poll(p, 2, -1) < 0) continue;
        for (int i = 0; i < 2; ++i) {
            // A hangup counts as well as data: the read then gives what is left, and 0 after that.
            if (p[i].fd < 0 || p[i].revents == 0) continue;
            const ssize_t n = ::read(p[i].fd, buf, sizeof buf);
            if (n > 0) {
                into[i]->append(buf, static_cast<std::size_t>(n));
                continue;
            }
            ::close(p[i].fd);
            // poll passes over a negative descriptor, so the other stream can go on alone.
            p[i].fd = -1;
        }
    }
    int wstatus = 0;
    ::waitpid(running.pid, &wstatus, 0);
    // An exit status of 3 stays 3, while an end by signal 9 gives 137.
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return result;
}

RunResult runvarnok(const std::filesystem::path& dir, const std::vector<std::string>& args,
                    bool unprivileged, const std::string& stdoutpath) {
    return waitvarnok(startvarnok(dir, args, unprivileged, stdoutpath));
}

RunResult runvarnok(const std::filesystem::path& dir, const std::vector<std::string>& args, const Launch& launch) {
    return waitvarnok(startvarnok(dir, args, launch));
}

}  // namespace varnok::test
