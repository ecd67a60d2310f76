// The console's platform side on POSIX: an ANSI terminal opened as /dev/tty, standard
// error, and sigaction handlers that give the terminal back on a terminating signal.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <optional>

#include "console/conio.h"
#include "console/terminal.h"
#include "console/tty.h"

namespace varnok {

namespace {

// The signals that end the program and so must give the terminal back its state.
constexpr int kTerminatingSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::optional<Tty> g_tty;
int g_fd = -1;
volatile sig_atomic_t g_signalfd = -1;
struct sigaction g_previous[std::size(kTerminatingSignals)];

bool writeall(int fd, const char* data, std::size_t len) {
    while (len > 0) {
        const ssize_t n = ::write(fd, data, len);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        len -= static_cast<std::size_t>(n);
    }
    return true;
}

bool wantterminal() {
    const char* term = std::getenv("TERM");
    return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

extern "C" void onterminatingsignal(int sig) {
    runsignalcleanup();
    const int fd = g_signalfd;
    if (fd >= 0) {
        const char* restore = ttyrestoresequence();
        writeall(fd, restore, std::strlen(restore));
        writeall(fd, "\r\n", 2);
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

}  // namespace

long long nownanos() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

bool terminalopen(int& width, int& height) {
    const int fd = wantterminal() ? ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (fd < 0) return false;
    winsize ws{};
    const bool known = ::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0;
    width = known ? ws.ws_col : 80;
    height = known ? ws.ws_row : 25;
    Tty tty;
    const char* nocolour = std::getenv("NO_COLOR");
    tty.colour = nocolour == nullptr || *nocolour == '\0';
    g_tty = std::move(tty);
    g_fd = fd;
    g_signalfd = fd;
    return true;
}

void terminaldraw(Screen& s) {
    if (!g_tty) return;
    ttyframe(*g_tty, s);
    if (g_tty->frame.empty()) return;
    // A signal handler writes to the same terminal: keep it from cutting into a frame.
    sigset_t block, old;
    sigemptyset(&block);
    for (int sig : kTerminatingSignals) sigaddset(&block, sig);
    sigprocmask(SIG_BLOCK, &block, &old);
    writeall(g_fd, g_tty->frame.data(), g_tty->frame.size());
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

void terminalclose() {
    if (!g_tty) return;
    g_signalfd = -1;
    const char* restore = ttyrestoresequence();
    writeall(g_fd, restore, std::strlen(restore));
    ::close(g_fd);
    g_fd = -1;
    g_tty.reset();
}

void writestderr(std::string_view text) { writeall(STDERR_FILENO, text.data(), text.size()); }

void signalscatch() {
    struct sigaction sa {};
    sa.sa_handler = onterminatingsignal;
    sigemptyset(&sa.sa_mask);
    for (std::size_t i = 0; i < std::size(kTerminatingSignals); ++i) {
        // A signal ignored by whoever started us (nohup, a background job) stays ignored.
        sigaction(kTerminatingSignals[i], nullptr, &g_previous[i]);
        if (g_previous[i].sa_handler != SIG_IGN) sigaction(kTerminatingSignals[i], &sa, nullptr);
    }
}

void signalsrelease() {
    for (std::size_t i = 0; i < std::size(kTerminatingSignals); ++i) {
        sigaction(kTerminatingSignals[i], &g_previous[i], nullptr);
    }
}

}  // namespace varnok
