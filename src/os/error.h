// The system's error codes and its own words for them, for a message that says why a
// file could not be written. One implementation per platform: error_posix.cpp,
// error_win32.cpp.
#pragma once

#include <string>

namespace varnok::os {

// The calling thread's last error code (errno, GetLastError); clearerror sets it to 0,
// so that a failure that sets none is seen as 0.
int lasterror();
void clearerror();

// The system's words for an error code ("No space left on device"), on one line without
// a line end; empty for 0.
std::string errortext(int code);

}  // namespace varnok::os
