// An arc's start and end angles as PostScript's arc takes them, in a bounded form that
// every reader of arcs (their geometry, the outline's curves) walks in a few steps.
#pragma once

#include <optional>

namespace varnok::drawing {

struct ArcAngles {
    double start = 0;  // in degrees, less than a full turn either way
    double end = 0;    // no less than start, and at most a full turn past it
};

// The start reduced by its whole turns, the end moved with it; an end before the start
// raised by whole turns until it is no less, as arc does; a sweep of more than a full
// turn (which draws nothing more) cut to one. Angles below a full turn stay as they are.
// None for an angle that is not finite, which no arc can draw.
std::optional<ArcAngles> arcangles(double start, double end);

}  // namespace varnok::drawing
