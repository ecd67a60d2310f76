// The screen model drawn with ANSI/VT100 sequences: each refresh compares the model with
// what the terminal shows and gathers only the difference into one frame, which the
// platform's terminal layer writes out. Signal handlers draw from what the terminal shows
// through RawOut, without allocating.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"

namespace varnok {

struct Tty {
    bool colour = true;           // false when NO_COLOR is set
    std::vector<Cell> shown;      // what the terminal shows now
    Attr shownattr = kDefaultAttr;  // attribute the terminal writes in now
    int showncursor = -1;         // cursor shape shown now, -1 unknown
    int cursorx = 0, cursory = 0;  // where the terminal's cursor stands, 0 when unknown
    int width = 0;                // the model's width at the last frame
    std::string frame;            // output gathered for one refresh
};

// Gathers in t.frame what brings the terminal in line with the screen model (empty when
// nothing changed), and takes it as shown.
void ttyframe(Tty& t, Screen& s);

// The sequence that gives the terminal back its default colours and a visible cursor.
const char* ttyrestoresequence();

// The SGR sequence for an attribute, appended to out.
void appendsgr(std::string& out, Attr a);

// Output gathered in a fixed buffer and handed to flush whenever it fills; once flush
// gives up (returns false), nothing more is gathered.
struct RawOut {
    bool (*flush)(const char* data, std::size_t len) = nullptr;
    char buf[512];
    std::size_t len = 0;
    bool failed = false;

    void put(const char* data, std::size_t n);
    void put(std::string_view text) { put(text.data(), text.size()); }
    // Hands over what is left; false when anything was given up.
    bool finish();
};

// Where the cells of t.shown are on a terminal of another size (the model resized as
// screenresize does it): its rows from shift + 1 on, cut off at the terminal's width.
struct TtyView {
    int width = 0;
    int height = 0;
    int shift = 0;
    bool same = true;  // the terminal has the model's size
};
TtyView ttyview(const Tty& t, int width, int height);

// Draws every shown cell that blinks again without blinking (not in t.shown), then puts
// the cursor where the model had it, gives the terminal its default colours and a visible
// cursor, and starts a new line below: what the terminal is left with by a signal.
void rawsettle(const Tty& t, const TtyView& v, RawOut& out);
// Clears the terminal and draws all that t takes as shown, cursor, its shape and the
// current attribute included. It starts with CAN, which ends an escape sequence that a
// cut write left open.
void rawredraw(const Tty& t, const TtyView& v, RawOut& out);

}  // namespace varnok
