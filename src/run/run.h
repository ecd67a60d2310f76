// The run sequence: banner, help or checks, prolog copy, the eight sections of every
// page, closing line.
#pragma once

#include "run/exitstatus.h"

namespace varnok {

// Runs the program on its command line and returns the exit status; ownsconsole as the
// platform tells it (os/ownconsole.h).
int run(int argc, const char* const* argv, bool ownsconsole = false);

// The program's entry on every platform: -h, --help and --version answered in plain
// text, else the run with the console set up for it and given back after it; a console
// window of the program's own then waits for a key before it closes. argv is in UTF-8.
int varnokmain(int argc, const char* const* argv);

}  // namespace varnok
