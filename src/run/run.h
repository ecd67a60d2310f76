// The run sequence: banner, help or checks, prolog copy, the eight sections of every
// page, closing line.
#pragma once

namespace varnok {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Runs the program on its command line and returns the exit status.
int run(int argc, const char* const* argv);

}  // namespace varnok
