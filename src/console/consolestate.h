// The console's one screen model and how it is shown, shared by the console operations
// (conio.cpp) and the live count rows (liverows.cpp).
#pragma once

#include "console/screen.h"
#include "console/terminal.h"

namespace varnok {

struct Console {
    Screen screen = makescreen(80, 25, true);
    bool terminal = false;  // drawn on a terminal; else written out as plain text at the end
    long long lastrefresh = 0;
};

extern Console g_console;

// Draws the model on the terminal, if there is one.
void refresh();

// Brackets a change of the screen model that a signal must not see half done.
struct Change {
    Change() { screenchanging(); }
    ~Change() { screenchanged(); }
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;
};

}  // namespace varnok
