// VARNOK: sorts the two PostScript plots of a board into one whose drills show.
#include <csignal>

#include "console/conio.h"
#include "run/options.h"
#include "run/run.h"

int main(int argc, char** argv) {
    // -h, --help and --version are plain text on standard output, without the console.
    if (const auto status = varnok::plainoption(argc, argv)) return *status;
    // An output whose reader goes away (a pipe) is a write failure, reported like any other.
    std::signal(SIGPIPE, SIG_IGN);
    int status = 0;
    {
        varnok::ConsoleSession console;
        status = varnok::run(argc, argv);
    }
    return status;
}
