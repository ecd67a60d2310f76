// VARNOK: sorts the two PostScript plots of a board into one whose drills show.
#include "console/conio.h"
#include "run/run.h"

int main(int argc, char** argv) {
    int status = 0;
    {
        varnok::ConsoleSession console;
        status = varnok::run(argc, argv);
    }
    return status;
}
