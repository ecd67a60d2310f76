// A plain walk over a plot's body, every page, for what its drawing lines draw: the box
// the board's objects reach (for the print aids that are placed on the board itself), the
// pages it is laid out on, and whether it holds a hole line. Taken only where asked for:
// the sorting's own walk stays as fast without it.
#pragma once

#include <optional>

#include "drawing/page.h"
#include "sorting/plotformat.h"
#include "sorting/textfile.h"

namespace varnok {

struct Drawn {
    std::optional<drawing::Box> box;  // in points of the drawing's coordinates
    int rows = 1, columns = 1;          // of the pages "gsave R C SelectPage"
};

// Adds the plot's body to what is drawn; false on a read error.
bool readdrawn(TextReader& in, const Layout& layout, Drawn& drawn);
// Adds what another plot draws.
void adddrawn(Drawn& drawn, const Drawn& more);

// True when the body holds a line that draws a hole, as far as it is read without a
// read error (failed() tells).
bool holdsholes(TextReader& in, const Layout& layout);

}  // namespace varnok
