// What both plots' bodies draw, for the print aids placed on the board itself: the box
// the board's objects reach, the pages it is laid out on and the narrowest shapes of each
// kind. Walked only where an aid asks for it: the sort's own walk stays as fast without it.
#pragma once

#include <optional>

#include "aids/spread.h"
#include "drawing/page.h"
#include "sorting/plotformat.h"
#include "sorting/textfile.h"

namespace varnok {

struct Drawn {
    std::optional<drawing::Box> box;  // in points of the drawing's coordinates
    int rows = 1, columns = 1;          // of the pages "gsave R C SelectPage"
    Narrowest narrowest;                // of the shapes the sorted plot takes of the bodies
};

// Adds the plot's body to what is drawn, its narrowest shapes of every operator; false on
// a read error.
bool readdrawn(TextReader& in, const Layout& layout, Drawn& drawn);
// Adds what another plot draws, of its narrowest shapes those of the operators ops (those
// the sorted plot takes of it).
void adddrawn(Drawn& drawn, const Drawn& more, std::string_view ops);

}  // namespace varnok
