// Console operations over the screen model, and the choice between terminal and plain
// mode with its restoring on exit and on the terminating signals.
#include "console/conio.h"

#include <algorithm>

#include "console/screen.h"
#include "console/terminal.h"

namespace varnok {

namespace {

constexpr long long kRefreshNanos = 40'000'000;  // 25 refreshes a second

struct Console {
    Screen screen = makescreen(80, 25, true);
    bool terminal = false;  // drawn on a terminal; else written out as plain text at the end
    long long lastrefresh = 0;
    // Live rewrites between two readings of the clock, adapted to how fast they come.
    long long livecalls = 0;
    long long livebetween = 1;
    long long lastlook = 0;
};

Console g_console;
SignalCleanup volatile g_cleanup = nullptr;

constexpr long long kLookNanos = 1'000'000;  // the clock is read about once a millisecond,
constexpr long long kLiveBetween = 64;       // and at least every 64 live rewrites

void refresh() {
    if (!g_console.terminal) return;
    terminaldraw(g_console.screen);
    g_console.lastrefresh = nownanos();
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
    int width = 80, height = 25;
    if (terminalopen(width, height)) {
        g_console.screen = makescreen(width, height, false);
        g_console.terminal = true;
    }
    signalscatch();
}

ConsoleSession::~ConsoleSession() {
    if (g_console.terminal) {
        // Nothing blinks on after the program (a run that stopped during its passes).
        for (Cell& cell : g_console.screen.cells) cell.attr &= static_cast<Attr>(~kBlinkBit);
        refresh();
        terminalclose();
        g_console.terminal = false;
    } else {
        writestderr(screentext(g_console.screen));
    }
    signalsrelease();
}

void runsignalcleanup() {
    if (const SignalCleanup cleanup = g_cleanup) cleanup();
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
    if (!g_console.terminal) return false;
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
