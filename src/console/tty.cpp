// Difference drawing of the screen model on an ANSI terminal, and the allocation-free
// drawing that signal handlers do from what the terminal shows: both draw their cells
// with drawcell, into a string or into RawOut's fixed buffer.
#include "console/tty.h"

#include <algorithm>
#include <iterator>

namespace varnok {

// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) to ANSI order.
static constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

static char* putnumber(char* out, int n) {
    char digits[12];
    int k = 0;
    do {
        digits[k++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (k > 0) *out++ = digits[--k];
    return out;
}

// Light grey, the PC's own text colour, is the terminal's own text colour (SGR 39): grey
// text would be faint on a light terminal.
static constexpr int kPcDefaultColour = 7;

// The SGR sequence for an attribute, into out (room for 16 bytes): its length.
static std::size_t sgrbytes(char* out, Attr a) {
    char* p = out;
    if (a & kDefaultAttr) {
        for (char c : std::string_view("\x1b[0m")) *p++ = c;
        return static_cast<std::size_t>(p - out);
    }
    const int fg = a & 0x0F;
    for (char c : std::string_view("\x1b[0;")) *p++ = c;
    p = putnumber(p, fg == kPcDefaultColour ? 39 : (fg & 8 ? 90 : 30) + kAnsiOfPc[fg & 7]);
    if (a & kBlinkBit) {
        *p++ = ';';
        *p++ = '5';
    }
    *p++ = 'm';
    return static_cast<std::size_t>(p - out);
}

// The cursor move to a position, into out (room for 32 bytes): its length.
static std::size_t movebytes(char* out, int col, int row) {
    char* p = out;
    *p++ = '\x1b';
    *p++ = '[';
    p = putnumber(p, row);
    *p++ = ';';
    p = putnumber(p, col);
    *p++ = 'H';
    return static_cast<std::size_t>(p - out);
}

// A string that drawcell puts bytes into, as it puts them into RawOut.
struct StringOut {
    std::string& s;
    void put(const char* data, std::size_t n) { s.append(data, n); }
};

// Where the terminal's cursor stands (col 0 when unknown) and what it writes in.
struct Pen {
    int col = 1, row = 1;
    Attr attr = kDefaultAttr;
};

// The characters of a cell, in UTF-8.
template <class Out>
static void putchars(Out& out, const Cell& cell) {
    cellchars(cell, [&out](char32_t ch) {
        char bytes[4];
        out.put(bytes, static_cast<std::size_t>(os::encodeutf8(ch, bytes)));
    });
}

// Draws a cell at col, row of an area width columns wide: the cursor moved there first
// where it is not, the attribute set where it differs (with colour), the characters of
// the cell; pen follows.
template <class Out>
static void drawcell(Out& out, Pen& pen, const Cell& cell, int col, int row, int width, bool colour) {
    if (pen.row != row || pen.col != col) {
        char bytes[32];
        out.put(bytes, movebytes(bytes, col, row));
    }
    if (colour && cell.attr != pen.attr) {
        char bytes[16];
        out.put(bytes, sgrbytes(bytes, pen.attr = cell.attr));
    }
    putchars(out, cell);
    pen.row = row;
    const int columns = columnsof(cell.ch);
    pen.col = col + columns <= width ? col + columns : 0;
}

void appendsgr(std::string& out, Attr a) {
    char bytes[16];
    out.append(bytes, sgrbytes(bytes, a));
}

const char* ttyrestoresequence() { return "\x1b[0m\x1b[?25h"; }

static void moveto(std::string& out, int col, int row) {
    char bytes[32];
    out.append(bytes, movebytes(bytes, col, row));
}

// Blank cells look alike whatever their foreground, since no background is ever set.
static bool looksame(const Cell& a, const Cell& b) {
    return a.ch == b.ch && std::equal(std::begin(a.marks), std::end(a.marks), std::begin(b.marks)) &&
           (isblank(a) || a.attr == b.attr);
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
    t.width = s.width;

    StringOut out{t.frame};
    Pen pen{t.cursorx, t.cursory, t.shownattr};
    for (int row = 1; row <= s.height; ++row) {
        for (int col = 1; col <= s.width; ++col) {
            const Cell& want = s.at(col, row);
            const auto at = static_cast<std::size_t>((row - 1) * s.width + (col - 1));
            Cell& have = t.shown[at];
            // A right half is drawn with its left one.
            if (looksame(want, have) || want.ch == kRightHalf) continue;
            drawcell(out, pen, want, col, row, s.width, t.colour);
            have = want;
            if (columnsof(want.ch) == 2 && col < s.width) t.shown[at + 1] = s.at(col + 1, row);
        }
    }
    t.shownattr = pen.attr;
    // The cursor, hidden or not, stands where the model has it after every frame: what
    // is written to the terminal next (a signal's last line end) starts there.
    if (pen.row != s.y || pen.col != s.x) moveto(t.frame, s.x, s.y);
    t.cursorx = s.x;
    t.cursory = s.y;
    if (s.cursortype != t.showncursor) {
        t.frame += s.cursortype == 0 ? "\x1b[?25l" : "\x1b[?25h";
        t.showncursor = s.cursortype;
    }
}

void RawOut::put(const char* data, std::size_t n) {
    while (n > 0 && !failed) {
        const std::size_t room = std::min(n, sizeof buf - len);
        std::copy(data, data + room, buf + len);
        len += room;
        data += room;
        n -= room;
        if (len == sizeof buf) finish();
    }
}

bool RawOut::finish() {
    if (!failed && len > 0 && !flush(buf, len)) failed = true;
    len = 0;
    return !failed;
}

static void rawmove(RawOut& out, int col, int row) {
    char bytes[32];
    out.put(bytes, movebytes(bytes, col, row));
}

static void rawsgr(RawOut& out, Attr a) {
    char bytes[16];
    out.put(bytes, sgrbytes(bytes, a));
}

// Whether a cell of the view is drawn: not blank, not a right half, and not a wide
// character whose right half the view cuts off.
static bool drawable(const Cell& cell, const TtyView& v, int col) {
    return !isblank(cell) && cell.ch != kRightHalf && (col < v.width || columnsof(cell.ch) < 2);
}

TtyView ttyview(const Tty& t, int width, int height) {
    const int rows = t.width > 0 ? static_cast<int>(t.shown.size()) / t.width : 0;
    TtyView v;
    v.width = std::min(width, t.width);
    v.shift = std::max(t.cursory - height, 0);
    v.height = std::min(height, rows - v.shift);
    v.same = width == t.width && height == rows;
    return v;
}

// The cell of t.shown at a position of the view.
static const Cell& viewcell(const Tty& t, const TtyView& v, int col, int row) {
    return t.shown[static_cast<std::size_t>((row + v.shift - 1) * t.width + (col - 1))];
}

static void rawcursor(const Tty& t, const TtyView& v, RawOut& out) {
    if (v.width > 0 && v.height > 0 && t.cursorx > 0) {
        rawmove(out, std::min(t.cursorx, v.width), t.cursory - v.shift);
    }
}

void rawsettle(const Tty& t, const TtyView& v, RawOut& out) {
    for (int row = 1; t.colour && row <= v.height; ++row) {
        for (int col = 1; col <= v.width; ++col) {
            const Cell& cell = viewcell(t, v, col, row);
            if (!(cell.attr & kBlinkBit) || !drawable(cell, v, col)) continue;
            rawmove(out, col, row);
            rawsgr(out, static_cast<Attr>(cell.attr & ~kBlinkBit));
            putchars(out, cell);
        }
    }
    rawcursor(t, v, out);
    out.put(std::string_view(ttyrestoresequence()));
    out.put("\r\n");
}

void rawredraw(const Tty& t, const TtyView& v, RawOut& out) {
    out.put("\x18\x1b[0m\x1b[H\x1b[2J");
    Pen pen;
    for (int row = 1; row <= v.height; ++row) {
        for (int col = 1; col <= v.width; ++col) {
            const Cell& cell = viewcell(t, v, col, row);
            if (drawable(cell, v, col)) drawcell(out, pen, cell, col, row, v.width, t.colour);
        }
    }
    if (t.colour && pen.attr != t.shownattr) rawsgr(out, t.shownattr);
    rawcursor(t, v, out);
    out.put(t.showncursor == 0 ? "\x1b[?25l" : "\x1b[?25h");
}

}  // namespace varnok
