// Difference drawing of the screen model on an ANSI terminal.
#include "console/tty.h"

namespace varnok {

// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) to ANSI order.
static constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void appendsgr(std::string& out, Attr a) {
    if (a & kDefaultAttr) {
        out += "\x1b[0m";
        return;
    }
    const int fg = a & 0x0F;
    const int code = (fg & 8 ? 90 : 30) + kAnsiOfPc[fg & 7];
    out += "\x1b[0;";
    out += std::to_string(code);
    if (a & kBlinkBit) out += ";5";
    out += 'm';
}

const char* ttyrestoresequence() { return "\x1b[0m\x1b[?25h"; }

static void moveto(std::string& out, int col, int row) {
    out += "\x1b[";
    out += std::to_string(row);
    out += ';';
    out += std::to_string(col);
    out += 'H';
}

// Blank cells look alike whatever their foreground, since no background is ever set.
static bool looksame(const Cell& a, const Cell& b) {
    return a.ch == b.ch && (a.ch == U' ' || a.attr == b.attr);
}

static void setattr(Tty& t, Attr a) {
    if (!t.colour || a == t.shownattr) return;
    appendsgr(t.frame, a);
    t.shownattr = a;
}

static void clearshown(Tty& t, const Screen& s) {
    t.shown.assign(s.cells.size(), Cell{});
    t.frame += "\x1b[0m\x1b[H\x1b[2J";
    t.shownattr = kDefaultAttr;
    t.cursorx = t.cursory = 1;
}

void ttyframe(Tty& t, Screen& s) {
    t.frame.clear();
    if (t.shown.size() != s.cells.size()) s.clearpending = true;
    if (s.clearpending || s.scrollpending >= s.height) {
        clearshown(t, s);
    } else if (s.scrollpending > 0) {
        // Scroll the terminal as the model scrolled: line feeds on the bottom row.
        moveto(t.frame, 1, s.height);
        t.frame.append(static_cast<std::size_t>(s.scrollpending), '\n');
        t.cursorx = 1;
        t.cursory = s.height;
        const auto shift = static_cast<std::ptrdiff_t>(s.scrollpending) * s.width;
        std::move(t.shown.begin() + shift, t.shown.end(), t.shown.begin());
        std::fill(t.shown.end() - shift, t.shown.end(), Cell{});
    }
    s.clearpending = false;
    s.scrollpending = 0;

    int termcol = t.cursorx, termrow = t.cursory;  // where the terminal's cursor is, 0 when unknown
    for (int row = 1; row <= s.height; ++row) {
        for (int col = 1; col <= s.width; ++col) {
            const Cell& want = s.at(col, row);
            Cell& have = t.shown[static_cast<std::size_t>((row - 1) * s.width + (col - 1))];
            if (looksame(want, have)) continue;
            if (termrow != row || termcol != col) moveto(t.frame, col, row);
            setattr(t, want.attr);
            appendutf8(t.frame, want.ch);
            have = want;
            termrow = row;
            termcol = col + 1 <= s.width ? col + 1 : 0;
        }
    }
    // The cursor, hidden or not, stands where the model has it after every frame: what
    // is written to the terminal next (a signal's last line end) starts there.
    if (termrow != s.y || termcol != s.x) moveto(t.frame, s.x, s.y);
    t.cursorx = s.x;
    t.cursory = s.y;
    if (s.cursortype != t.showncursor) {
        t.frame += s.cursortype == 0 ? "\x1b[?25l" : "\x1b[?25h";
        t.showncursor = s.cursortype;
    }
}

}  // namespace varnok
