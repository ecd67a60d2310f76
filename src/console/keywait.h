// Waiting for a key on the console, so that a console window of the program's own stays
// open until its user has read what it shows. One implementation per platform:
// keywait_posix.cpp, keywait_win32.cpp.
#pragma once

namespace varnok {

// Waits until a key is pressed on the console that standard input reads and returns the
// character it types (0 for a key that types none). Keys pressed before the call, and
// Shift, Ctrl, Alt or a lock key pressed alone, do not end the wait. Returns 0 at once
// where standard input is no console.
char32_t waitforkey();

}  // namespace varnok
