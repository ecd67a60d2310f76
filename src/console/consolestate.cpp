// The console's screen model and its drawing on the terminal.
#include "console/consolestate.h"

namespace varnok {

Console g_console;

void refresh() {
    if (!g_console.terminal) return;
    terminaldraw(g_console.screen);
    g_console.lastrefresh = nownanos();
}

}  // namespace varnok
