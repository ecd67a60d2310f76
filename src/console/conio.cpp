// Console operations over the screen model, and the choice between terminal and plain
// mode with its restoring on exit and on the terminating signals.
#include "console/conio.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <optional>

#include "console/screen.h"
#include "console/tty.h"

namespace varnok {

namespace {

constexpr long long kRefreshNanos = 40'000'000;  // 25 refreshes a second

struct Console {
    Screen screen = makescreen(80, 25, true);
    std::optional<Tty> tty;
    long long lastrefresh = 0;
    // Live rewrites between two readings of the clock, adapted to how fast they come.
    long long livecalls = 0;
    long long livebetween = 1;
    long long lastlook = 0;
};

Console g_console;
volatile sig_atomic_t g_signalfd = -1;
SignalCleanup volatile g_cleanup = nullptr;
struct sigaction g_previous[std::size(kTerminatingSignals)];

constexpr long long kLookNanos = 1'000'000;  // the clock is read about once a millisecond,
constexpr long long kLiveBetween = 64;       // and at least every 64 live rewrites

long long nownanos() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

void refresh() {
    if (!g_console.tty) return;
    ttyrefresh(*g_console.tty, g_console.screen);
    g_console.lastrefresh = nownanos();
}

extern "C" void onterminatingsignal(int sig) {
    if (const SignalCleanup cleanup = g_cleanup) cleanup();
    const int fd = g_signalfd;
    if (fd >= 0) {
        const char* restore = ttyrestoresequence();
        writeall(fd, restore, std::strlen(restore));
        writeall(fd, "\r\n", 2);
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

bool wantterminal() {
    const char* term = std::getenv("TERM");
    return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

// Decodes one UTF-8 sequence at s[i], advancing i; '?' for anything that is not a
// printable character, so that a text can never act as a terminal command.
char32_t nextshown(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x20 || b == 0x7F) return U'?';
    if (b < 0x80) return b;
    int more = b >= 0xF0 && b <= 0xF4 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : -1;
    if (more < 0 || i + static_cast<std::size_t>(more) > s.size()) return U'?';
    char32_t cp = b & (0x3F >> more);
    for (int k = 0; k < more; ++k) {
        const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((c & 0xC0) != 0x80) return U'?';
        cp = (cp << 6) | (c & 0x3F);
    }
    i += static_cast<std::size_t>(more);
    const char32_t least[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return U'?';
    if (cp >= 0x80 && cp < 0xA0) return U'?';  // C1 controls
    return cp;
}

}  // namespace

ConsoleSession::ConsoleSession() {
    g_console = Console{};
    const int fd = wantterminal() ? ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (fd < 0) return;
    winsize ws{};
    const bool known = ::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0;
    g_console.screen = makescreen(known ? ws.ws_col : 80, known ? ws.ws_row : 25, false);
    Tty tty;
    tty.fd = fd;
    const char* nocolour = std::getenv("NO_COLOR");
    tty.colour = nocolour == nullptr || *nocolour == '\0';
    g_console.tty = std::move(tty);
    g_signalfd = fd;
    struct sigaction sa {};
    sa.sa_handler = onterminatingsignal;
    sigemptyset(&sa.sa_mask);
    for (std::size_t i = 0; i < std::size(kTerminatingSignals); ++i) {
        // A signal ignored by whoever started us (nohup, a background job) stays ignored.
        sigaction(kTerminatingSignals[i], nullptr, &g_previous[i]);
        if (g_previous[i].sa_handler != SIG_IGN) sigaction(kTerminatingSignals[i], &sa, nullptr);
    }
}

ConsoleSession::~ConsoleSession() {
    if (g_console.tty) {
        // Nothing blinks on after the program (a run that stopped during its passes).
        for (Cell& cell : g_console.screen.cells) cell.attr &= static_cast<Attr>(~kBlinkBit);
        refresh();
        Tty& t = *g_console.tty;
        g_signalfd = -1;
        const char* restore = ttyrestoresequence();
        writeall(t.fd, restore, std::strlen(restore));
        ::close(t.fd);
        g_console.tty.reset();
        for (std::size_t i = 0; i < std::size(kTerminatingSignals); ++i) {
            sigaction(kTerminatingSignals[i], &g_previous[i], nullptr);
        }
    } else {
        const std::string text = screentext(g_console.screen);
        writeall(STDERR_FILENO, text.data(), text.size());
    }
}

void setsignalcleanup(SignalCleanup cleanup) { g_cleanup = cleanup; }

void clrscr() {
    screenclear(g_console.screen);
    refresh();
}

void _setcursortype(int type) {
    g_console.screen.cursortype = type;
    refresh();
}

void textcolor(int colour) {
    Screen& s = g_console.screen;
    const Attr background = (s.attr & kDefaultAttr) ? 0 : (s.attr & 0x70);
    s.attr = static_cast<Attr>(background | (colour & 0x8F));
}

void highvideo() {
    Screen& s = g_console.screen;
    s.attr = (s.attr & kDefaultAttr) ? Attr{0x0F} : static_cast<Attr>(s.attr | 0x08);
}

void normvideo() { g_console.screen.attr = g_console.screen.startattr; }

int wherey() { return g_console.screen.y; }

void gotoxy(int col, int row) {
    screenmove(g_console.screen, col, row);
    refresh();
}

void vcprintf(std::string_view format, const FormatArg* args, std::size_t count) {
    Screen& s = g_console.screen;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        const char spec = i + 1 < format.size() ? format[i + 1] : '\0';
        if (c == '%' && (spec == 's' || spec == 'd') && next < count) {
            const FormatArg& arg = args[next++];
            if (arg.isnumber) {
                for (char d : std::to_string(arg.number)) screenput(s, static_cast<char32_t>(d));
            } else {
                for (std::size_t k = 0; k < arg.text.size();) screenput(s, nextshown(arg.text, k));
            }
            ++i;
        } else if (c == '%' && spec == '%') {
            screenput(s, U'%');
            ++i;
        } else {
            screenput(s, static_cast<unsigned char>(c));
        }
    }
    refresh();
}

std::string screennow() { return screentext(g_console.screen); }

bool livecoalesces(std::size_t length) {
    const Screen& s = g_console.screen;
    return s.x == 1 && length < static_cast<std::size_t>(s.width);
}

bool livedue(std::size_t length) {
    if (!livecoalesces(length)) return true;
    if (!g_console.tty) return false;
    // Reading the clock at every one of millions of rewrites would cost more than the
    // pass: it is read once for as many rewrites as come in about a millisecond.
    Console& c = g_console;
    if (++c.livecalls < c.livebetween) return false;
    const long long now = nownanos();
    const long long elapsed = now - c.lastlook;
    // At most kLiveBetween apart, so that rewrites that slow down are seen soon again.
    c.livebetween = elapsed > 0 ? std::clamp(c.livecalls * kLookNanos / elapsed, 1LL, kLiveBetween)
                                : std::min(c.livebetween * 2, kLiveBetween);
    c.livecalls = 0;
    c.lastlook = now;
    return now - c.lastrefresh >= kRefreshNanos;
}

}  // namespace varnok
