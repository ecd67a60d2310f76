// Test helpers on POSIX: VARNOK run with fork and exec, its standard error read through a
// pipe; every test can run here.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "support.h"

namespace varnok::test {

const char* const kNullDevice = "/dev/null";

const char* unsupported(Needs) { return nullptr; }

bool makefifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

FifoReader startfiforeader(const std::string& path, std::size_t bytes) {
    // Opened as reader and writer, so that it does not wait, and its reads wait for
    // VARNOK's output.
    const int fd = ::open(path.c_str(), O_RDWR);
    if (fd < 0) return {};
    const pid_t reader = ::fork();
    if (reader == 0) {
        char buf[4096];
        for (std::size_t got = 0; got < bytes;) {
            const ssize_t n = ::read(fd, buf, std::min(sizeof buf, bytes - got));
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fd);
    return {reader};
}

void waitfiforeader(FifoReader reader) {
    if (reader.pid > 0) ::waitpid(reader.pid, nullptr, 0);
}

bool makesymlink(const std::string& target, const std::string& link) {
    std::error_code ec;
    std::filesystem::create_symlink(target, link, ec);
    return !ec;
}

Running startvarnok(const std::filesystem::path& dir, const std::vector<std::string>& args,
                    bool unprivileged, const std::string& stdoutpath) {
    const bool dropprivileges = unprivileged && ::geteuid() == 0;
    if (dropprivileges) {
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all |
                                              std::filesystem::perms::group_read |
                                              std::filesystem::perms::group_exec |
                                              std::filesystem::perms::others_read |
                                              std::filesystem::perms::others_exec);
    }
    int pipefd[2];
    if (::pipe(pipefd) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipefd[0]);
        const int devnull = ::open("/dev/null", O_RDWR);
        const int out = stdoutpath.empty() ? devnull
                                           : ::open(stdoutpath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        ::dup2(devnull, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(pipefd[1], STDERR_FILENO);
        constexpr uid_t kNobody = 65534;
        if (dropprivileges && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(122);
        if (::chdir(dir.c_str()) != 0) ::_exit(120);
        ::setenv("TERM", "dumb", 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(VARNOK_BINARY));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(VARNOK_BINARY, argv.data());
        ::_exit(kCannotExec);
    }
    ::close(pipefd[1]);
    return {pid, pid, pipefd[0]};
}

RunResult waitvarnok(Running running) {
    RunResult result;
    const int screen = static_cast<int>(running.screen);
    char buf[4096];
    for (ssize_t n; (n = ::read(screen, buf, sizeof buf)) > 0;) {
        result.screen.append(buf, static_cast<std::size_t>(n));
    }
    ::close(screen);
    int wstatus = 0;
    ::waitpid(running.pid, &wstatus, 0);
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return result;
}

RunResult runvarnok(const std::filesystem::path& dir, const std::vector<std::string>& args,
                    bool unprivileged, const std::string& stdoutpath) {
    return waitvarnok(startvarnok(dir, args, unprivileged, stdoutpath));
}

}  // namespace varnok::test
