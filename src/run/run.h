// The run sequence: banner, help or checks, prolog copy, the eight sections of every
// page, closing line.
#pragma once

namespace varnok {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNotOnDisk = 3;  // the plot in place, its directory not flushed

// Runs the program on its command line and returns the exit status.
int run(int argc, const char* const* argv);

// The program's entry on every platform: -h, --help and --version answered in plain
// text, else the run with the console set up for it and given back after it. argv is in
// UTF-8.
int varnokmain(int argc, const char* const* argv);

}  // namespace varnok
