// A shape's exact geometry as the convex pieces the PNG paints, in the plot's units: a
// line is two discs and the rectangle between them (round caps), a circle a ring, an arc
// the wedges of its ring with its caps, a pad or hole a disc, a bar, square or octagon its
// polygon. Each piece meets a row of pixel centres in at most two runs.
#pragma once

#include <array>
#include <cstddef>

#include "drawing/geometry.h"
#include "drawing/page.h"

namespace varnok {

struct Piece {
    enum Kind { disc, polygon, ring } kind = disc;
    drawing::Point centre;                   // disc, ring
    double radius = 0, inner = 0;            // disc; ring: outer and inner radius
    bool wedge = false;                      // ring: only between the directions from and to
    drawing::Point from, to;                 // unit vectors, counterclockwise from from to to, at most half a turn
    std::array<drawing::Point, 8> corners{};  // polygon: counterclockwise, convex
    std::size_t count = 0;
    drawing::Box box() const;  // in the plot's units
};

struct Figure {
    std::array<Piece, 6> pieces{};
    std::size_t count = 0;
    bool black = true;  // painted black (toner), else white
    void add(const Piece& p) { pieces[count++] = p; }
    // The box that holds every piece, in the plot's units.
    drawing::Box box() const;
};

// The pieces of a geometry; cap is the line cap the plot has set (0 butt, 1 round,
// 2 square), which a line takes. None for what draws nothing.
Figure figure(const drawing::Geometry& geometry, int cap, bool black);

// A polygon's piece from its corners in either order; none (count 0) where it has no area.
Piece polygon(const drawing::Point* corners, std::size_t n);

// Where the row of points origin + t * step meets the piece: at most two runs [t0, t1]
// into runs; their count.
std::size_t meets(const Piece& piece, drawing::Point origin, drawing::Point step, std::array<double, 4>& runs);

}  // namespace varnok
