// A drawing object's outline as a path, as the plot's operator draws it: moves, lines and
// Bézier curves in the plot's units, already turned by the object's angle, and how the
// path is painted (stroked with its width and caps, filled, or filled as a hole).
#pragma once

#include <array>
#include <vector>

#include "drawing/geometry.h"
#include "drawing/shape.h"

namespace varnok::drawing {

// The greatest distance of a curve from the true circle, in plot units (0.5 µm).
inline constexpr double kCurveTolerance = 5;

struct Segment {
    enum Kind { move, line, curve, close } kind = move;
    std::array<Point, 3> p{};  // move and line: p[0]; curve: two control points, then the end
};

enum class Paint {
    stroke,  // stroked with width, in the cap and join the plot has set (-1) or its own
    fill,    // filled in the current gray
    hole,    // filled in the inverse of the current gray
};

struct Outline {
    Paint paint = Paint::fill;
    double width = 0;
    int cap = -1, join = -1;  // -1: as the plot has set them
    std::vector<Segment> path;
};

enum class Drawn {
    yes,
    nothing,  // a hole of no diameter
    bad,      // an argument the operator cannot take (an arc's cap other than 0, 1 or 2,
              // an angle that is not finite)
};

// The outline of a shape into out (its path emptied first, its storage kept), taken from
// its geometry.
Drawn outline(const Shape& shape, Outline& out);
Drawn outline(const Geometry& geometry, Outline& out);

// Appends an arc about c of radius r, counterclockwise from start to end degrees as
// PostScript's arc draws it (end raised by whole turns until it is no less than start),
// at most a full turn (arcangles), in Bézier curves within kCurveTolerance; with a move to
// its start when move is true, else a line to it. Nothing for an angle that is not finite.
void appendarc(std::vector<Segment>& path, Point c, double r, double start, double end, bool move);

}  // namespace varnok::drawing
