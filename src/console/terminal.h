// The platform's side of the console: the terminal the screen model is drawn on, standard
// error for the plain screen when there is none, and the signals that end the program.
// terminal_posix.cpp draws on an ANSI terminal, terminal_win32.cpp on the Windows console,
// terminal_web.cpp hands the screen to the browser's page.
#pragma once

#include <string_view>

#include "console/screen.h"
#include "os/file.h"

namespace varnok {

// Opens the terminal to draw on, when there is one and it is wanted; its size goes to
// width and height (80 x 25 when it cannot tell). False: the run is in plain mode.
bool terminalopen(int& width, int& height);
// Brings the terminal in line with the model. When the terminal was resized since the
// last call, the model first takes its new size (screenresize) and is drawn anew.
void terminaldraw(Screen& s);
// Whether the terminal is owed a drawing anew (resized, or gone on after a stop): the next
// terminaldraw does it.
bool terminalowed();
// Gives the terminal back its default colours and a visible cursor, and closes it.
void terminalclose();

// Writes text to standard error, for a person: with the platform's line ends.
inline void writestderr(std::string_view text) { os::writetext(os::standarderror(), text); }

// From now until signalsrelease(), a terminating signal calls the cleanup hook, gives the
// terminal back its state (nothing left blinking, default colours, a visible cursor) or,
// in plain mode, writes the text of screen so far to standard error, and ends the program
// by that signal. A stop from the terminal (Ctrl-Z) gives the terminal back before the
// program stops, and the screen is drawn again by the next draw when it goes on.
void signalscatch(const Screen& screen);
void signalsrelease();
// The same at the end of a run in plain mode, then its last screen written to standard
// error: a terminating signal that comes meanwhile ends the program only once it is.
void signalsrelease(std::string_view lastscreen);

// Bracket every change of the screen model: a terminating signal that comes in between
// is acted on once the change is over (the cleanup hook is called at once all the same),
// so that the screen is never written out half changed.
void screenchanging();
void screenchanged();

// Monotonic clock in nanoseconds.
long long nownanos();

}  // namespace varnok
