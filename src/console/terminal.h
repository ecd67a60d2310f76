// The platform's side of the console: the terminal the screen model is drawn on, standard
// error for the plain screen when there is none, and the signals that end the program.
// terminal_posix.cpp draws on an ANSI terminal; terminal_win32.cpp on the Windows console.
#pragma once

#include <string_view>

#include "console/screen.h"

namespace varnok {

// Opens the terminal to draw on, when there is one and it is wanted; its size goes to
// width and height (80 x 25 when it cannot tell). False: the run is in plain mode.
bool terminalopen(int& width, int& height);
// Brings the terminal in line with the model, as one write.
void terminaldraw(Screen& s);
// Gives the terminal back its default colours and a visible cursor, and closes it.
void terminalclose();

// Writes text to standard error as it stands.
void writestderr(std::string_view text);

// From now until signalsrelease(), a terminating signal calls the cleanup hook, gives the
// terminal back its state, and ends the program by that signal.
void signalscatch();
void signalsrelease();
// Calls the hook set with setsignalcleanup, if any; async-signal-safe.
void runsignalcleanup();

// Monotonic clock in nanoseconds.
long long nownanos();

}  // namespace varnok
