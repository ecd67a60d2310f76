// Console operations over the screen model, and the choice between terminal and plain
// mode with its restoring on exit and on the terminating signals.
#include "console/conio.h"

#include <string>

#include "console/consolestate.h"
#include "console/screen.h"
#include "console/terminal.h"

namespace varnok {

namespace {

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
        // The run is over: a signal from here on just ends the program, after the screen.
        signalsrelease(screentext(g_console.screen));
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

}  // namespace varnok
