// Console operations over the screen model, and the choice between terminal and plain
// mode with its restoring on exit and on the terminating signals.
#include "console/conio.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/screen.h"
#include "console/terminal.h"

namespace varnok {

namespace {

constexpr long long kRefreshNanos = 40'000'000;  // 25 refreshes a second

struct Console {
    Screen screen = makescreen(80, 25, true);
    bool terminal = false;  // drawn on a terminal; else written out as plain text at the end
    long long lastrefresh = 0;
};

Console g_console;

void refresh() {
    if (!g_console.terminal) return;
    terminaldraw(g_console.screen);
    g_console.lastrefresh = nownanos();
}

// Brackets a change of the screen model that a signal must not see half done.
struct Change {
    Change() { screenchanging(); }
    ~Change() { screenchanged(); }
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;
};

// Writes a formatted text into the model, as one change.
void putformatted(std::string_view format, const FormatArg* args, std::size_t count) {
    const Change change;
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
}

}  // namespace

ConsoleSession::ConsoleSession() {
    g_console = Console{};
    int width = 80, height = 25;
    if (terminalopen(width, height)) {
        g_console.screen = makescreen(width, height, false);
        g_console.terminal = true;
    }
    signalscatch(g_console.screen);
}

ConsoleSession::~ConsoleSession() {
    if (g_console.terminal) {
        // Nothing blinks on after the program (a run that stopped during its passes).
        for (Cell& cell : g_console.screen.cells) cell.attr &= static_cast<Attr>(~kBlinkBit);
        refresh();
        terminalclose();
        g_console.terminal = false;
        signalsrelease();
    } else {
        // The run is over: a signal from here on just ends the program.
        const std::string text = screentext(g_console.screen);
        signalsrelease();
        writestderr(text);
    }
}

void clrscr() {
    {
        const Change change;
        screenclear(g_console.screen);
    }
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

RowMark markrow() { return {g_console.screen.y, g_console.screen.scrolls}; }

int rowof(RowMark mark) {
    const long long row = mark.y - (g_console.screen.scrolls - mark.scrolls);
    return row < 1 ? 0 : static_cast<int>(row);
}

void gotoxy(int col, int row) {
    screenmove(g_console.screen, col, row);
    refresh();
}

void vcprintf(std::string_view format, const FormatArg* args, std::size_t count) {
    putformatted(format, args, count);
    refresh();
}

std::string screennow() { return screentext(g_console.screen); }

namespace {

struct LiveRow {
    std::string_view label;
    const std::atomic<std::int64_t>* count = nullptr;
    int y = 0;               // row on the screen when it was laid out
    long long scrolls = 0;   // the screen's scrolls then
};

struct LiveRows {
    bool on = false;
    Screen before;           // the screen as it was when the rows started
    std::vector<LiveRow> rows;
};

LiveRows g_rows;

// Writes a count row at the cursor as the rows are written, and goes to the next row.
void writerow(const LiveRow& row) {
    const FormatArg args[] = {formatarg(row.label), formatarg(row.count->load(std::memory_order_relaxed))};
    vcprintf("%s%d\r", args, 2);
    vcprintf("\n\r", nullptr, 0);
}

void writecounts(Screen& s) {
    const int x = s.x, y = s.y;
    for (const LiveRow& row : g_rows.rows) {
        const long long y_now = row.y - (s.scrolls - row.scrolls);
        const std::string digits = std::to_string(row.count->load(std::memory_order_relaxed));
        if (y_now < 1 || row.label.size() + digits.size() >= static_cast<std::size_t>(s.width)) continue;
        s.x = static_cast<int>(row.label.size()) + 1;
        s.y = static_cast<int>(y_now);
        for (char d : digits) screenput(s, static_cast<char32_t>(d));
    }
    s.x = x;
    s.y = y;
}

}  // namespace

void liverowsstart() {
    g_rows = LiveRows{};
    g_rows.on = true;
    g_rows.before = g_console.screen;
}

void liverowsadd(std::string_view label, const std::atomic<std::int64_t>* count) {
    LiveRow row{label, count, g_console.screen.y, g_console.screen.scrolls};
    g_rows.rows.push_back(row);
    // Only a terminal shows the rows before they end.
    if (g_console.terminal) writerow(row);
}

void liverowstick() {
    if (!g_console.terminal) return;
    // A drawing anew that a signal asked for is done at once, counts or not.
    const bool owed = terminalowed();
    if (!owed && (!g_rows.on || nownanos() - g_console.lastrefresh < kRefreshNanos)) return;
    if (g_rows.on) writecounts(g_console.screen);
    refresh();
}

void liverowsend() {
    if (!g_rows.on) return;
    g_rows.on = false;
    Screen& s = g_console.screen;
    if (g_console.terminal) {
        // Back to the screen before the rows. The terminal has scrolled with them: the
        // old screen is scrolled as far, unless the rows' start has gone off the top.
        const long long scrolled = s.scrolls - g_rows.before.scrolls;
        const long long scrolls = s.scrolls;
        const int width = s.width, height = s.height;
        s = g_rows.before;
        if (scrolled >= s.y) {
            s.clearpending = true;
        } else {
            for (long long i = 0; i < scrolled; ++i) screenscroll(s);
            s.y -= static_cast<int>(scrolled);
        }
        s.scrolls = scrolls;
        // A resize since (scrolls counted above) leaves the old screen at the new size.
        if (s.width != width || s.height != height) screenresize(s, width, height);
        s.scrollpending = 0;
    }
    for (const LiveRow& row : g_rows.rows) writerow(row);
    g_rows.rows.clear();
}

}  // namespace varnok
