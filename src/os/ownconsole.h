// Whether the program has a console window of its own, which closes as soon as it ends.
// One implementation per platform: ownconsole_posix.cpp, ownconsole_win32.cpp.
#pragma once

namespace varnok::os {

// True when the program was started with a console of its own: from Explorer or a
// shortcut (files dropped on it), not from a console or a terminal that stays open after
// it, and with all three standard streams on that console, so that no script or program
// that redirects one of them is ever kept waiting.
bool ownsconsole();

}  // namespace varnok::os
