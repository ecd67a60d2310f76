// Draws the screen model on a real terminal with ANSI/VT100 sequences. Each refresh
// compares the model with what the terminal shows and sends only the difference, as one
// write.
#pragma once

#include <csignal>
#include <string>
#include <vector>

#include "console/screen.h"

namespace varnok {

struct Tty {
    int fd = -1;
    bool colour = true;           // false when NO_COLOR is set
    std::vector<Cell> shown;      // what the terminal shows now
    Attr shownattr = kDefaultAttr;  // attribute the terminal writes in now
    int showncursor = -1;         // cursor shape shown now, -1 unknown
    std::string frame;            // output gathered for one refresh
};

// Brings the terminal in line with the screen model, in one write.
void ttyrefresh(Tty& t, Screen& s);

// The signals that end the program and so must give the terminal back its state.
inline constexpr int kTerminatingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The sequence that gives the terminal back its default colours and a visible cursor.
const char* ttyrestoresequence();

// The SGR sequence for an attribute, appended to out.
void appendsgr(std::string& out, Attr a);

// Writes all of data to fd, retrying on interruption; false on failure.
bool writeall(int fd, const char* data, std::size_t len);

}  // namespace varnok
