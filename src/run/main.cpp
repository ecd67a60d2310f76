// VARNOK: sorts the two PostScript plots of a board into one whose drills show.
#include "run/run.h"

int main(int argc, char** argv) { return varnok::varnokmain(argc, argv); }
