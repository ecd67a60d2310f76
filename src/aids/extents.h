// What both plots' bodies draw, for the print aids placed on the board itself: the box
// the board's objects reach and the pages it is laid out on. Walked only where an aid
// asks for it: the sort's own walk stays as fast without it.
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

}  // namespace varnok
