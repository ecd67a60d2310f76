// -h, --help and --version: plain text on standard output, nothing on the terminal, even
// when VARNOK runs with a controlling terminal that it would otherwise draw on.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "optioncases.h"
#include "support.h"

namespace varnok {
namespace {

using test::examplefile;
using test::ExampleDir;
using test::expectedfile;
using test::kFill;
using test::kNofill;
using test::readfile;
using test::writefile;

struct TerminalRun {
    int status = -1;
    std::string out;       // standard output
    std::string terminal;  // what reached the controlling terminal, standard error included
};

// Runs VARNOK in dir in a session of its own whose controlling terminal is a new
// pseudo-terminal, which is also its standard error, as in a shell, with TERM=xterm and
// standard output as a pipe (or on `stdoutpath` when one is given).
TerminalRun runonterminal(const std::string& dir, const std::vector<std::string>& args,
                          const char* stdoutpath = nullptr) {
    TerminalRun result;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return result;
    const std::string slave = ::ptsname(master);
    int outpipe[2];
    if (::pipe(outpipe) != 0) return result;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(master);
        ::close(outpipe[0]);
        ::setsid();
        const int tty = ::open(slave.c_str(), O_RDWR);  // becomes the controlling terminal
        if (tty < 0) ::_exit(test::kCannotExec);
        ::dup2(tty, STDIN_FILENO);
        const int out = stdoutpath ? ::open(stdoutpath, O_WRONLY) : outpipe[1];
        ::dup2(out, STDOUT_FILENO);
        ::dup2(tty, STDERR_FILENO);
        if (::chdir(dir.c_str()) != 0) ::_exit(test::kCannotExec);
        ::setenv("TERM", "xterm", 1);
        ::unsetenv("NO_COLOR");
        std::vector<char*> argv{const_cast<char*>(VARNOK_BINARY)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(VARNOK_BINARY, argv.data());
        ::_exit(test::kCannotExec);
    }
    ::close(outpipe[1]);
    // This side holds the terminal open too, so that its master never hangs up: it is
    // read while the pipes are open, and drained once they have ended.
    const int keep = ::open(slave.c_str(), O_RDWR | O_NOCTTY);
    pollfd fds[2] = {{outpipe[0], POLLIN, 0}, {master, POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.terminal};
    char buf[4096];
    while (fds[0].fd >= 0 && ::poll(fds, 2, 10'000) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(n));
            } else if (i == 0) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
            }
        }
    }
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;) {
        result.terminal.append(buf, static_cast<std::size_t>(n));
    }
    for (int fd : {fds[0].fd, keep, master}) {
        if (fd >= 0) ::close(fd);
    }
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return result;
}

const std::string& kSorted = test::kOptionsOutput;

bool plaintext(const std::string& s) {
    return std::none_of(s.begin(), s.end(), [](char c) { return c == '\x1b' || c == '\r'; });
}

TEST(PlainOptions, TheConsoleDrawsOnThisTerminal) {
    // The harness holds: "/?" is drawn on the terminal, with escape sequences.
    ExampleDir dir;
    const auto run = runonterminal(dir.path(), {"/?"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.terminal.find("\x1b["), std::string::npos);
    EXPECT_NE(run.terminal.find("Syntax:"), std::string::npos);
    EXPECT_EQ(run.out, "");
}

using test::OptionCase;

class PlainOptionRuns : public ::testing::TestWithParam<OptionCase> {};

TEST_P(PlainOptionRuns, WriteStandardOutputOnly) {
    const OptionCase& c = GetParam();
    ExampleDir dir;
    writefile(dir / kSorted, "existing output");
    const auto run = runonterminal(dir.path(), c.args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.out);
    EXPECT_TRUE(plaintext(run.out));
    EXPECT_EQ(run.terminal, "");
    EXPECT_EQ(readfile(dir / kSorted), "existing output");
    EXPECT_EQ(readfile(dir / kFill), readfile(examplefile(kFill)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlainOptionRuns, ::testing::ValuesIn(test::optioncases()),
    [](const ::testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

TEST(PlainOptions, ShowOnlyInFirstPlace) {
    // Elsewhere they are file names, as "/?" is.
    ExampleDir dir;
    const auto run = runonterminal(dir.path(), {kFill, "--help", kSorted});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.terminal.find(">--help<"), std::string::npos);
}

TEST(PlainOptions, AnOutputThatCannotBeWrittenFails) {
    ExampleDir dir;
    for (const char* option : {"--help", "--version"}) {
        const auto run = runonterminal(dir.path(), {option}, "/dev/full");
        EXPECT_EQ(run.status, 1) << option;
        EXPECT_EQ(run.terminal, "") << option;
    }
}

}  // namespace
}  // namespace varnok
