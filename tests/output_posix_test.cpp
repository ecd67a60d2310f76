// Where the sorted plot goes, on POSIX: a new file that replaces the old output only once
// it is whole, keeping what the old one's name stood for; what every signal that ends a
// run leaves behind; terminals and FIFOs as standard output and output.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "outputs.h"
#include "support.h"

namespace varnok {

// The new output is a file of the directory, unnamed or hidden, that the run has open.
bool outputs::writing(const test::Running& running, const test::TempDir& dir) {
    // Plain system calls and no sleep, so that even a slowed-down test (valgrind) looks
    // often enough.
    const std::string fds = "/proc/" + std::to_string(running.pid) + "/fd";
    const std::string unnamed = dir.path().string() + "/#";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
        DIR* d = ::opendir(fds.c_str());
        if (d == nullptr) return false;  // gone
        bool found = false;
        for (const dirent* fd; !found && (fd = ::readdir(d)) != nullptr;) {
            char target[4096];
            const ssize_t n = ::readlinkat(::dirfd(d), fd->d_name, target, sizeof target - 1);
            if (n <= 0) continue;
            const std::string_view t(target, static_cast<std::size_t>(n));
            found = t.starts_with(unnamed) || t.find("/.VARNOK-new-") != std::string_view::npos;
        }
        ::closedir(d);
        if (found) return true;
    }
    return false;
}

namespace {

namespace fs = std::filesystem;
using namespace outputs;
using test::ExampleDir;
using test::kFill;
using test::kNofill;
using test::readfile;
using test::runvarnok;
using test::TempDir;
using test::writefile;

constexpr unsigned kRenameExchange = 1u << 1;  // renameat2's RENAME_EXCHANGE

// Runs on a big pair stopped in the middle by each signal: the old output stays, and no
// file is left behind. hidden: the new output must have its hidden name meanwhile.
void stopinthemiddle(const std::vector<int>& signals, const test::Launch& launch, bool hidden) {
    for (int sig : signals) {
        TempDir dir;
        bigpair(dir);
        writefile(dir / kOut, kOld);
        const auto before = names(dir);
        bool stopped = false;
        for (int attempt = 0; attempt < 5 && !stopped; ++attempt) {
            const auto running = test::startvarnok(dir.path(), {"one.ps", "two.ps", kOut}, launch);
            const bool caught = writing(running, dir);
            bool named = false;
            for (const std::string& name : names(dir)) named = named || name.starts_with(".VARNOK-new-");
            const bool killed = caught && ::kill(running.pid, sig) == 0;
            const auto run = test::waitvarnok(running);
            if (run.status == 0) {
                writefile(dir / kOut, kOld);  // it was done before the signal came: again
                continue;
            }
            EXPECT_TRUE(killed);
            EXPECT_EQ(named, hidden) << "signal " << sig;
            EXPECT_EQ(run.status, 128 + sig) << run.screen;
            stopped = true;
        }
        ASSERT_TRUE(stopped) << "no run could be stopped in the middle";
        EXPECT_TRUE(test::samebytes(readfile(dir / kOut), kOld)) << "signal " << sig;
        EXPECT_EQ(names(dir), before) << "signal " << sig;
    }
}

TEST(Replacing, KeepsTheOldFileUntilTheNewOneIsWholeAndLeavesNothingWhenStopped) {
    stopinthemiddle({SIGKILL, SIGTERM, SIGINT, SIGHUP}, {}, false);
}

// Where the file system has no files without a name, the new output has a hidden name
// until it is whole: a run that ends by a signal takes it away (SIGKILL cannot), and a
// whole run leaves only the output.
TEST(Replacing, TheHiddenNewFileGoesWithEveryEndingSignal) {
    test::Launch launch;
    launch.env = test::withoutunnamedfiles();
    stopinthemiddle({SIGTERM, SIGINT, SIGHUP}, launch, true);
    ExampleDir dir;
    writefile(dir / kOut, kOld);
    const auto run = test::runvarnok(dir.path(), {kFill, kNofill, kOut}, launch);
    EXPECT_EQ(run.status, 0) << run.screen;
    EXPECT_TRUE(test::samebytes(readfile(dir / kOut), sorted()));
    EXPECT_EQ(names(dir), (std::set<std::string>{kFill, kNofill, kOut}));
}

TEST(Replacing, KeepsPermissionsOwnerAndWhatTheNameIs) {
    ExampleDir dir;
    // Permission bits and, where the process may set them, owner and group.
    writefile(dir / kOut, kOld);
    ::chmod((dir / kOut).c_str(), 0640);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown((dir / kOut).c_str(), 65534, 65534), 0);
    }
    // A symbolic link is written through; a hard link keeps the old content.
    fs::create_directory(dir / "real");
    writefile(dir / "real/target.ps", kOld);
    fs::create_symlink("real/target.ps", dir / "link.ps");
    writefile(dir / "hard.ps", kOld);
    fs::create_hard_link(dir / "hard.ps", dir / "other.ps");
    for (const std::string& name : {kOut, std::string("link.ps"), std::string("hard.ps"), std::string("new.ps")}) {
        const auto run = runvarnok(dir.path(), {kFill, kNofill, name});
        ASSERT_EQ(run.status, 0) << name << run.screen;
        EXPECT_TRUE(test::samebytes(readfile(dir / name), sorted())) << name;
    }
    struct stat st {};
    ASSERT_EQ(::stat((dir / kOut).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, 65534u);
    }
    EXPECT_TRUE(fs::is_symlink(dir / "link.ps"));
    EXPECT_TRUE(test::samebytes(readfile(dir / "real/target.ps"), sorted()));
    EXPECT_TRUE(test::samebytes(readfile(dir / "other.ps"), kOld));
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_EQ(::stat((dir / "new.ps").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
}

// A new output gets what the umask leaves of 0666, on both ways of making it: unnamed, and
// with a hidden name, whose file is made 0600 until it is whole.
TEST(Replacing, ANewOutputTakesTheUmaskOnBothPaths) {
    const auto octal = [](mode_t mode) {
        std::ostringstream s;
        s << '0' << std::oct << mode;
        return s.str();
    };
    ExampleDir dir;
    for (const bool unnamed : {true, false}) {
        for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{0}}) {
            test::Launch launch;
            if (!unnamed) launch.env = test::withoutunnamedfiles();
            fs::remove(dir / "new.ps");
            const mode_t before = ::umask(mask);  // inherited by the run
            const auto run = test::runvarnok(dir.path(), {kFill, kNofill, "new.ps"}, launch);
            ::umask(before);
            ASSERT_EQ(run.status, 0) << run.screen;
            struct stat st {};
            ASSERT_EQ(::stat((dir / "new.ps").c_str(), &st), 0);
            EXPECT_EQ(octal(st.st_mode & 07777), octal(0666 & ~mask))
                << (unnamed ? "unnamed" : "hidden name") << ", umask " << octal(mask);
        }
    }
}

// A terminal is refused as the output by whatever name, before anything reaches it.
TEST(Streams, ATerminalIsRefusedByAnyName) {
    ExampleDir dir;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string pts = ::ptsname(master);
    const struct {
        std::string output;
        std::string message;
    } cases[] = {
        {"-", "Standard output is a terminal !"},
        {"/dev/stdout", "Outputfile >/dev/stdout< is a terminal !"},
        {"/dev/fd/1", "Outputfile >/dev/fd/1< is a terminal !"},
        {pts, "Outputfile >" + pts + "< is a terminal !"},
    };
    for (const auto& c : cases) {
        const auto run = runvarnok(dir.path(), {kFill, kNofill, c.output}, false, pts);
        EXPECT_EQ(run.status, 1) << c.output;
        EXPECT_TRUE(run.screen.ends_with(c.message + "\nOperation terminated !\n")) << run.screen;
        char byte;
        EXPECT_EQ(::read(master, &byte, 1), -1) << c.output << ": the terminal got bytes";
    }
    ::close(master);
}

// Where the file system has no files without a name: the output's directory moved away
// during a run that then fails takes nothing of the run with it.
TEST(Replacing, ADirectoryMovedDuringTheRunKeepsNothingOfIt) {
    TempDir dir;
    bigpair(dir);
    fs::create_directory(dir / "out");
    writefile(dir / "out/out.ps", kOld);
    test::Launch launch;
    launch.env = test::withoutunnamedfiles();
    bool failed = false;
    for (int attempt = 0; attempt < 5 && !failed; ++attempt) {
        fs::remove_all(dir / "moved");
        if (!fs::exists(dir / "out")) fs::create_directory(dir / "out");
        writefile(dir / "out/out.ps", kOld);
        const auto running = test::startvarnok(dir.path(), {"one.ps", "two.ps", "out/out.ps"}, launch);
        const bool caught = writing(running, dir);
        if (caught) {
            fs::rename(dir / "out", dir / "moved");
            std::ofstream(dir / "two.ps", std::ios::binary | std::ios::app) << "1 2 h\r\n";  // the run fails
        }
        const auto run = test::waitvarnok(running);
        if (!caught || run.status == 0) continue;
        failed = true;
        EXPECT_EQ(run.status, 1) << run.screen;
        EXPECT_TRUE(test::samebytes(readfile(dir / "moved/out.ps"), kOld));
        EXPECT_EQ(names(dir, "moved"), std::set<std::string>{"out.ps"});
    }
    ASSERT_TRUE(failed) << "no run could be failed in the middle";
}

// Another user who keeps exchanging a directory of theirs with a link of theirs to root's
// directory (renameat2's RENAME_EXCHANGE), in a sticky directory that everyone may write
// to, while root writes into that directory, run after run: whichever the name is when the
// run looks, root's file is never written through the link.
TEST(Replacing, ADirectoryExchangedWithALinkNeverLetsTheRunWriteThroughIt) {
    if (const char* why = test::unsupported(test::Needs::othersfiles)) GTEST_SKIP() << why;
    ExampleDir dir;
    fs::create_directory(dir / "shared");
    fs::permissions(dir / "shared", fs::perms::all | fs::perms::sticky_bit);
    fs::create_directory(dir / "roots");
    writefile(dir / "roots/out.ps", kOld);
    const std::string d = dir / "shared/d", e = dir / "shared/e", roots = dir / "roots";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t exchanger = ::fork();
    if (exchanger == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // ends with the test, whatever ends it
        const bool made = ::setgid(65534) == 0 && ::setuid(65534) == 0 && ::mkdir(d.c_str(), 0777) == 0 &&
                          ::symlink(roots.c_str(), e.c_str()) == 0;
        const char byte = made ? '1' : '0';
        if (::write(ready[1], &byte, 1) != 1 || !made) ::_exit(1);
        for (;;) ::syscall(SYS_renameat2, AT_FDCWD, d.c_str(), AT_FDCWD, e.c_str(), kRenameExchange);
    }
    // The exchanger is ended and collected however the test ends.
    const struct Ending {
        pid_t pid;
        ~Ending() {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } ending{exchanger};
    ::close(ready[1]);
    char byte = '0';
    const bool started = ::read(ready[0], &byte, 1) == 1 && byte == '1';
    ::close(ready[0]);
    if (!started) GTEST_SKIP() << "the user nobody cannot make a directory and a link in the scratch directory";
    for (int run = 0; run < 300; ++run) {
        runvarnok(dir.path(), {kFill, kNofill, d + "/out.ps"});
        ASSERT_TRUE(test::samebytes(readfile(dir / "roots/out.ps"), kOld)) << "run " << run;
        ASSERT_EQ(names(dir, "roots"), std::set<std::string>{"out.ps"}) << "run " << run;
    }
}

// An output whose directory path is a few bytes short of the system's limit is replaced
// as any other, on both ways of making the new file.
TEST(Replacing, ADirectoryPathNearTheLimit) {
    ExampleDir dir;
    // Made a level at a time, relative to each directory: its whole path is too long to name.
    std::string deep;
    int at = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    while (deep.size() + 200 < PATH_MAX - 12) {
        const std::string level(199, 'd');
        ASSERT_EQ(::mkdirat(at, level.c_str(), 0755), 0);
        const int next = ::openat(at, level.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(at);
        at = next;
        deep += (deep.empty() ? "" : "/") + level;
    }
    const std::string last(PATH_MAX - 12 - deep.size() - 1, 'e');
    ASSERT_EQ(::mkdirat(at, last.c_str(), 0755), 0);
    deep += "/" + last;
    const std::string output = deep + "/out.ps";
    ASSERT_LT(output.size(), static_cast<std::size_t>(PATH_MAX));
    ASSERT_GT(deep.size() + std::string("/.VARNOK-new-XXXXXX").size(), static_cast<std::size_t>(PATH_MAX) - 1);
    // Read back through a short link to the deep directory.
    ASSERT_TRUE(test::makesymlink(deep, dir / "deep"));
    ::close(at);
    for (const bool unnamed : {true, false}) {
        writefile(dir / "deep/out.ps", kOld);
        test::Launch launch;
        if (!unnamed) launch.env = test::withoutunnamedfiles();
        const auto run = test::runvarnok(dir.path(), {kFill, kNofill, output}, launch);
        EXPECT_EQ(run.status, 0) << run.screen;
        EXPECT_TRUE(test::samebytes(readfile(dir / "deep/out.ps"), sorted())) << unnamed;
        EXPECT_EQ(names(dir, "deep"), std::set<std::string>{"out.ps"});
    }
}

// A reader that comes at a random moment gets the whole plot, or the run fails.
TEST(Streams, AFifoReaderGetsTheWholePlotOrTheRunFails) {
    ExampleDir dir;
    ASSERT_EQ(::mkfifo((dir / "out.fifo").c_str(), 0600), 0);
    std::mt19937 rng(11);
    int whole = 0;
    for (int round = 0; round < 60; ++round) {
        const int delay = static_cast<int>(rng() % 3000);
        const pid_t reader = ::fork();
        if (reader == 0) {
            ::usleep(static_cast<useconds_t>(delay));
            const int out = ::open((dir / "copy.ps").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int in = ::open((dir / "out.fifo").c_str(), O_RDONLY);  // waits for a writer
            char buf[4096];
            for (ssize_t n; (n = ::read(in, buf, sizeof buf)) > 0;) {
                if (::write(out, buf, static_cast<std::size_t>(n)) != n) ::_exit(1);
            }
            ::_exit(0);
        }
        const auto run = runvarnok(dir.path(), {kFill, kNofill, "out.fifo"});
        if (run.status != 0) ::kill(reader, SIGKILL);  // it may wait for a writer that is gone
        ::waitpid(reader, nullptr, 0);
        if (run.status == 0) {
            ++whole;
            ASSERT_TRUE(test::samebytes(readfile(dir / "copy.ps"), sorted())) << "round " << round;
        } else {
            EXPECT_EQ(run.status, 1);
            // No reader yet when it is opened, or one that went away.
            const std::string stop = "\nOperation terminated !\n";
            EXPECT_TRUE(run.screen.ends_with("Cannot write >out.fifo< !\nNo such device or address" + stop) ||
                        run.screen.ends_with("Cannot write >out.fifo< !\nBroken pipe" + stop))
                << run.screen;
        }
    }
    EXPECT_GT(whole, 0);
}

}  // namespace
}  // namespace varnok
