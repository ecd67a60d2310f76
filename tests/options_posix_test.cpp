// How the options tests run VARNOK on POSIX: in a session of its own whose controlling
// terminal is a new pseudo-terminal, so that text meant for standard output that reached
// the terminal is seen.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "optioncases.h"
#include "support.h"

namespace varnok::test {

std::string asstdout(const std::string& text) { return text; }

const char* noterminal() { return nullptr; }

// With TERM=xterm, standard output and standard error as pipes (or standard output on
// stdoutpath when one is given, and standard error on the terminal when asked).
OptionRun runoption(const std::string& dir, const std::vector<std::string>& args, const char* stdoutpath,
                    bool erroronterminal) {
    OptionRun result;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return result;
    const std::string slave = ::ptsname(master);
    int outpipe[2], errpipe[2];
    if (::pipe(outpipe) != 0 || ::pipe(errpipe) != 0) return result;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(master);
        ::close(outpipe[0]);
        ::close(errpipe[0]);
        ::setsid();
        const int tty = ::open(slave.c_str(), O_RDWR);  // becomes the controlling terminal
        if (tty < 0) ::_exit(kCannotExec);
        ::dup2(tty, STDIN_FILENO);
        const int out = stdoutpath ? ::open(stdoutpath, O_WRONLY) : outpipe[1];
        ::dup2(out, STDOUT_FILENO);
        ::dup2(erroronterminal ? tty : errpipe[1], STDERR_FILENO);
        if (::chdir(dir.c_str()) != 0) ::_exit(kCannotExec);
        ::setenv("TERM", "xterm", 1);
        ::unsetenv("NO_COLOR");
        std::vector<char*> argv{const_cast<char*>(VARNOK_BINARY)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(VARNOK_BINARY, argv.data());
        ::_exit(kCannotExec);
    }
    ::close(outpipe[1]);
    ::close(errpipe[1]);
    // This side holds the terminal open too, so that its master never hangs up: it is
    // read while the pipes are open, and drained once they have ended.
    const int keep = ::open(slave.c_str(), O_RDWR | O_NOCTTY);
    pollfd fds[3] = {{outpipe[0], POLLIN, 0}, {errpipe[0], POLLIN, 0}, {master, POLLIN, 0}};
    std::string* sinks[3] = {&result.out, &result.err, &result.terminal};
    char buf[4096];
    while ((fds[0].fd >= 0 || fds[1].fd >= 0) && ::poll(fds, 3, 10'000) > 0) {
        for (int i = 0; i < 3; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(n));
            } else if (i < 2) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
            }
        }
    }
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;) {
        result.terminal.append(buf, static_cast<std::size_t>(n));
    }
    for (int fd : {fds[0].fd, fds[1].fd, keep, master}) {
        if (fd >= 0) ::close(fd);
    }
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return result;
}

}  // namespace varnok::test
