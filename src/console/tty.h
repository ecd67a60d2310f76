// The screen model drawn with ANSI/VT100 sequences: each refresh compares the model with
// what the terminal shows and gathers only the difference into one frame, which the
// platform's terminal layer writes in one go.
#pragma once

#include <string>
#include <vector>

#include "console/screen.h"

namespace varnok {

struct Tty {
    bool colour = true;           // false when NO_COLOR is set
    std::vector<Cell> shown;      // what the terminal shows now
    Attr shownattr = kDefaultAttr;  // attribute the terminal writes in now
    int showncursor = -1;         // cursor shape shown now, -1 unknown
    int cursorx = 0, cursory = 0;  // where the terminal's cursor stands, 0 when unknown
    std::string frame;            // output gathered for one refresh
};

// Gathers in t.frame what brings the terminal in line with the screen model (empty when
// nothing changed), and takes it as shown.
void ttyframe(Tty& t, Screen& s);

// The sequence that gives the terminal back its default colours and a visible cursor.
const char* ttyrestoresequence();

// The SGR sequence for an attribute, appended to out.
void appendsgr(std::string& out, Attr a);

}  // namespace varnok
