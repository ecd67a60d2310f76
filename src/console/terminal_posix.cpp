// The console's platform side on POSIX: an ANSI terminal opened as /dev/tty and written
// without blocking, standard error, and the signal handlers that keep the terminal sane
// through terminating signals, a stop from the terminal and its going on, and resizes.
//
// The terminal's states, and what moves between them:
//   closed   -> open      terminalopen: g_tty is what the terminal shows, g_terminal set.
//   open     -> drawing   terminaldraw gathers a frame with the signals blocked, and lets
//                         them in only while the frame waits for room (g_framelen and
//                         g_framedone say how far it is written).
//   open     -> owed      SIGWINCH or SIGCONT: the handler only sets g_resized and
//                         g_unknown. The next draw (a live tick, a wait for the output, the
//                         end of the run) takes the size now and draws all anew.
//   any      -> stopped   SIGTSTP: the handler finishes the frame under way and gives the
//                         terminal back (settle), then stops; going on, the screen is owed.
//   any      -> ended     a terminating signal: the file layer's cleanup at once; while the
//                         screen model changes (g_changing) the rest waits (g_deferred) for
//                         screenchanged; then the terminal is given back (or, in plain mode,
//                         the screen so far written to standard error) and the program ends
//                         by the signal.
//   open     -> closed    terminalclose: the restore written, the terminal closed.
// A handler writes nothing but the terminal's restore: the rest of a frame under way
// (so that no escape sequence is left open), the cursor below the screen, the default
// colours; and in plain mode the screen so far.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <optional>

#include "console/terminal.h"
#include "console/tty.h"
#include "os/cleanup.h"

namespace varnok {

namespace {

// The signals that end the program and so must give the terminal back its state.
constexpr int kTerminatingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// The stop from the terminal, the going on after any stop, and resizes: with a terminal only.
constexpr int kTerminalSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};

// How long a handler goes on trying to write, and how long a terminal may take nothing
// before a dying program resumes output that Ctrl-S paused.
constexpr long long kHandlerNanos = 250'000'000;
constexpr long long kPausedNanos = 40'000'000;

std::optional<Tty> g_tty;
int g_fd = -1;
volatile sig_atomic_t g_terminal = 0;  // the handlers may draw from g_tty
const Screen* volatile g_plain = nullptr;  // plain mode: the screen a terminating signal writes out

// The frame being written. A handler that comes while the writer waits takes over the
// rest of it; the writer then finds it done.
std::atomic<std::size_t> g_framelen{0};
std::atomic<std::size_t> g_framedone{0};

// Set by the handlers, acted on by the next draw: the terminal may have a new size; what
// it shows is unknown (a resize, a stop, a handler's write given up).
std::atomic<bool> g_resized{false};
std::atomic<bool> g_unknown{false};
volatile sig_atomic_t g_changing = 0;  // the screen model is being changed
volatile sig_atomic_t g_deferred = 0;  // a terminating signal that came during a change
std::atomic<bool> g_ending{false};      // the cleanup hook has run

pthread_t g_mainthread;  // the thread the console runs on, which the handlers' state belongs to
sigset_t g_handled;  // every signal caught here, blocked while a frame is gathered
struct sigaction g_previous[std::size(kTerminatingSignals) + std::size(kTerminalSignals)];
bool g_caught[std::size(g_previous)] = {};
struct sigaction g_stopaction;

// The limits of the handler's writes now under way.
struct HandlerWrite {
    long long deadline = 0;
    bool mayresume = false;  // a paused terminal may be resumed
    bool resumed = false;
};
HandlerWrite g_write;

bool wantterminal() {
    const char* term = std::getenv("TERM");
    return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

bool terminalsize(int fd, int& width, int& height) {
    winsize ws{};
    if (::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
    width = ws.ws_col;
    height = ws.ws_row;
    return true;
}

// Writes a frame without blocking, waiting for room with the signals in `open` let in,
// so that a paused terminal holds up neither Ctrl-C nor a stop.
void writeframe(const std::string& frame, const sigset_t& open) {
    g_framedone = 0;
    g_framelen = frame.size();
    while (g_framedone < g_framelen) {
        const std::size_t done = g_framedone;
        const ssize_t n = ::write(g_fd, frame.data() + done, g_framelen - done);
        if (n > 0) {
            g_framedone = done + static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) break;  // the terminal is gone
        pollfd p{g_fd, POLLOUT, 0};
        ::ppoll(&p, 1, nullptr, &open);
    }
    g_framelen = 0;
    g_framedone = 0;
}

// Output paused with Ctrl-S goes on when IXON is turned off; it is turned on again at once.
void resumeoutput() {
    termios t{};
    if (::tcgetattr(g_fd, &t) != 0 || !(t.c_iflag & IXON)) return;
    termios off = t;
    off.c_iflag &= ~static_cast<tcflag_t>(IXON);
    ::tcsetattr(g_fd, TCSANOW, &off);
    ::tcsetattr(g_fd, TCSANOW, &t);
}

// The handlers' writes to the terminal: without blocking, and given up at the deadline.
bool handlerwrite(const char* data, std::size_t len) {
    long long idlesince = nownanos();
    while (len > 0) {
        const ssize_t n = ::write(g_fd, data, len);
        if (n > 0) {
            data += n;
            len -= static_cast<std::size_t>(n);
            idlesince = nownanos();
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        const long long now = nownanos();
        if (now >= g_write.deadline) return false;
        long long wait = g_write.deadline - now;
        if (g_write.mayresume && !g_write.resumed) {
            if (now - idlesince >= kPausedNanos) {
                resumeoutput();
                g_write.resumed = true;
                continue;
            }
            wait = std::min(wait, kPausedNanos - (now - idlesince));
        }
        pollfd p{g_fd, POLLOUT, 0};
        ::poll(&p, 1, static_cast<int>(wait / 1'000'000) + 1);
    }
    return true;
}

// The plain screen's writes to standard error: a piece at a time once there is room
// (as a pipe says with POLLOUT), given up at the deadline.
bool plainwrite(const char* data, std::size_t len) {
    while (len > 0) {
        const long long now = nownanos();
        if (now >= g_write.deadline) return false;
        pollfd p{STDERR_FILENO, POLLOUT, 0};
        const int ready = ::poll(&p, 1, static_cast<int>((g_write.deadline - now) / 1'000'000) + 1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || (p.revents & (POLLERR | POLLNVAL))) return false;
        const ssize_t n = ::write(STDERR_FILENO, data, std::min<std::size_t>(len, 512));
        if (n < 0 && errno != EINTR && errno != EAGAIN) return false;
        if (n > 0) {
            data += n;
            len -= static_cast<std::size_t>(n);
        }
    }
    return true;
}

void startwriting(bool mayresume) { g_write = {nownanos() + kHandlerNanos, mayresume, false}; }

// The terminal's size now, as the handlers see it. (ioctl is a plain system call here;
// POSIX.1-2024 names the same query tcgetwinsize and counts it async-signal-safe.)
TtyView currentview() {
    const Tty& t = *g_tty;
    int width = t.width, height = t.width > 0 ? static_cast<int>(t.shown.size()) / t.width : 0;
    terminalsize(g_fd, width, height);
    return ttyview(t, width, height);
}

// Draws the terminal anew from what it takes as shown, as it fits the terminal's size now;
// what is left of a frame under way is in it. The program's next frame draws it all anew.
bool redraw(const TtyView& v) {
    g_framedone = g_framelen.load();
    RawOut out;
    out.flush = handlerwrite;
    rawredraw(*g_tty, v, out);
    const bool ok = out.finish();
    g_unknown = !(ok && v.same);
    return ok;
}

// Finishes the frame under way (draws it all anew when the terminal has been resized
// since), then leaves the terminal in its default state below what the program wrote.
void settle(bool ending) {
    startwriting(ending);
    const TtyView v = currentview();
    bool ok = true;
    const std::size_t len = g_framelen, done = g_framedone;
    if (!v.same) {
        ok = redraw(v);
    } else if (done < len) {
        ok = handlerwrite(g_tty->frame.data() + done, len - done);
    }
    g_framedone = len;
    if (ok) {
        RawOut out;
        out.flush = handlerwrite;
        rawsettle(*g_tty, v, out);
        ok = out.finish();
    }
    if (!ok) g_unknown = true;
}

void writeplain() {
    startwriting(false);
    RawOut out;
    out.flush = plainwrite;
    screenemit(*g_plain, [&out](const char* data, std::size_t len) { out.put(data, len); });
    out.finish();
}

// Takes the signal's default action now: the handler set back, the signal let in, raised.
void raisedefault(int sig) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(sig);
}

[[noreturn]] void endbysignal(int sig) {
    // Called from the program itself when the signal waited for a change of the model.
    pthread_sigmask(SIG_BLOCK, &g_handled, nullptr);
    if (g_terminal) {
        settle(true);
    } else if (g_plain != nullptr) {
        writeplain();
    }
    raisedefault(sig);
    ::_exit(128 + sig);
}

// A signal that another thread took (the main one had it blocked) is passed on to the
// main thread, to be acted on there.
bool passedon(int sig) {
    if (pthread_equal(pthread_self(), g_mainthread)) return false;
    pthread_kill(g_mainthread, sig);
    return true;
}

extern "C" void onterminatingsignal(int sig) {
    const int saved = errno;
    if (!g_ending.exchange(true)) os::runsignalcleanup();
    if (passedon(sig)) {
        errno = saved;
        return;
    }
    if (g_changing) {
        if (!g_deferred) g_deferred = sig;
        errno = saved;
        return;
    }
    endbysignal(sig);
}

extern "C" void onstop(int) {
    const int saved = errno;
    if (passedon(SIGTSTP)) {
        errno = saved;
        return;
    }
    if (g_terminal) settle(false);
    raisedefault(SIGTSTP);  // stopped here; SIGCONT's handler draws the screen again
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, SIGTSTP);
    pthread_sigmask(SIG_BLOCK, &only, nullptr);
    sigaction(SIGTSTP, &g_stopaction, nullptr);
    errno = saved;
}

// After a stop and on a resize: the terminal is owed a drawing anew at its size now. (A
// resize while the program was stopped tells nobody, so a continue counts as one.)
extern "C" void onredrawsignal(int) {
    g_resized = true;
    g_unknown = true;
}

}  // namespace

long long nownanos() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Whether standard error is the controlling terminal (which /dev/tty opens): the screen is
// drawn there only then, so that a run whose standard error goes to a log or /dev/null
// leaves the terminal be. tcgetsid answers only for the controlling terminal.
bool standarderroristerminal() { return ::isatty(STDERR_FILENO) == 1 && ::tcgetsid(STDERR_FILENO) != -1; }

bool terminalopen(int& width, int& height) {
    // Non-blocking: only this open file description, not the shell's, is affected.
    const int fd = wantterminal() && standarderroristerminal()
                       ? ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK)
                       : -1;
    if (fd < 0) return false;
    if (!terminalsize(fd, width, height)) {
        width = 80;
        height = 25;
    }
    Tty tty;
    const char* nocolour = std::getenv("NO_COLOR");
    tty.colour = nocolour == nullptr || *nocolour == '\0';
    g_tty = std::move(tty);
    g_fd = fd;
    g_resized = false;
    g_unknown = false;
    g_terminal = 1;
    return true;
}

void terminaldraw(Screen& s) {
    if (!g_tty) return;
    // The handlers draw from g_tty: they wait while it changes, and come in only while
    // the frame waits for room.
    sigset_t open;
    pthread_sigmask(SIG_BLOCK, &g_handled, &open);
    int width = s.width, height = s.height;
    if (g_resized.exchange(false)) {
        if (terminalsize(g_fd, width, height) && (width != s.width || height != s.height)) {
            screenresize(s, width, height);
        }
    }
    const bool unknown = g_unknown.exchange(false);
    if (unknown) {
        g_tty->shown.clear();
        g_tty->showncursor = -1;
    }
    ttyframe(*g_tty, s);
    if (unknown) g_tty->frame.insert(0, 1, '\x18');  // ends an escape sequence left open
    if (!g_tty->frame.empty()) writeframe(g_tty->frame, open);
    pthread_sigmask(SIG_SETMASK, &open, nullptr);
}

bool terminalowed() { return g_unknown || g_resized; }

void terminalclose() {
    if (!g_tty) return;
    sigset_t open;
    pthread_sigmask(SIG_BLOCK, &g_handled, &open);
    // Only the terminating signals come in while the restore waits: a drawing anew from
    // what the terminal shows would leave out the restore.
    sigset_t ending = open;
    for (int sig : kTerminalSignals) sigaddset(&ending, sig);
    g_tty->frame = ttyrestoresequence();
    writeframe(g_tty->frame, ending);
    g_terminal = 0;
    ::close(g_fd);
    g_fd = -1;
    g_tty.reset();
    pthread_sigmask(SIG_SETMASK, &open, nullptr);
}

void signalscatch(const Screen& screen) {
    // An output whose reader goes away (a pipe) is a write failure, reported like any
    // other, for the rest of the program.
    std::signal(SIGPIPE, SIG_IGN);
    g_plain = g_tty ? nullptr : &screen;
    g_mainthread = pthread_self();
    g_ending = false;
    g_deferred = 0;
    // No handler runs into another one; SIGTTOU is held back so that a background run
    // may still restore the terminal.
    sigset_t mask;
    sigemptyset(&mask);
    for (int sig : kTerminatingSignals) sigaddset(&mask, sig);
    for (int sig : kTerminalSignals) sigaddset(&mask, sig);
    sigaddset(&mask, SIGTTOU);
    sigemptyset(&g_handled);
    std::size_t i = 0;
    auto install = [&](int sig, void (*handler)(int)) {
        struct sigaction sa {};
        sa.sa_handler = handler;
        sa.sa_mask = mask;
        sa.sa_flags = SA_RESTART;
        sigaction(sig, nullptr, &g_previous[i]);
        // A signal ignored by whoever started us (nohup, a background job) stays ignored.
        g_caught[i] = g_previous[i].sa_handler != SIG_IGN;
        if (g_caught[i]) {
            sigaction(sig, &sa, nullptr);
            sigaddset(&g_handled, sig);
            if (sig == SIGTSTP) g_stopaction = sa;
        }
        ++i;
    };
    for (int sig : kTerminatingSignals) install(sig, onterminatingsignal);
    if (g_tty) {
        install(SIGTSTP, onstop);
        install(SIGCONT, onredrawsignal);
        install(SIGWINCH, onredrawsignal);
    }
    for (; i < std::size(g_caught); ++i) g_caught[i] = false;
}

void signalsrelease() {
    std::size_t i = 0;
    for (int sig : kTerminatingSignals) {
        if (g_caught[i]) sigaction(sig, &g_previous[i], nullptr);
        g_caught[i++] = false;
    }
    for (int sig : kTerminalSignals) {
        if (g_caught[i]) sigaction(sig, &g_previous[i], nullptr);
        g_caught[i++] = false;
    }
    sigemptyset(&g_handled);
    g_plain = nullptr;
}

void signalsrelease(std::string_view lastscreen) {
    sigset_t ending, open;
    sigemptyset(&ending);
    for (int sig : kTerminatingSignals) sigaddset(&ending, sig);
    pthread_sigmask(SIG_BLOCK, &ending, &open);
    signalsrelease();
    writestderr(lastscreen);
    pthread_sigmask(SIG_SETMASK, &open, nullptr);  // a signal held back ends the program now
}

void screenchanging() {
    g_changing = 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

void screenchanged() {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_changing = 0;
    if (const int sig = g_deferred) endbysignal(sig);
}

}  // namespace varnok
