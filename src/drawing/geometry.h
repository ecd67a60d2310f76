// Each drawing object's geometry as its operator draws it, described once: where it
// reaches (reach.h) and its outline (outline.h) are both taken from this description.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <variant>

#include "drawing/arcangles.h"
#include "drawing/shape.h"

namespace varnok::drawing {

struct Point {
    double x = 0, y = 0;
};

// Cosine and sine of an angle in degrees, exact at whole quarter turns so that unturned
// and upright objects keep their exact corners.
struct Turn {
    double c = 1, s = 0;
};
Turn turn(double degrees);

// A point of an object's own frame, turned and moved to its centre.
struct Frame {
    Point centre;
    Turn by;
    Point at(Point p) const { return {centre.x + p.x * by.c - p.y * by.s, centre.y + p.x * by.s + p.y * by.c}; }
};

// l: a segment stroked with its width, in the cap the plot has set (round in EAGLE's).
struct Line {
    Point from, to;
    double width = 0;
};

// c: a full circle stroked with its width.
struct Circle {
    Point centre;
    double radius = 0, width = 0;
};

// p and h: a filled circle; a hole filled in the inverse of the current gray.
struct Disc {
    Point centre;
    double radius = 0;
    bool hole = false;
};

// b, s and o: a filled polygon, its corners in its own frame.
struct Polygon {
    Frame frame;
    std::array<Point, 8> corners{};
    std::size_t count = 0;
};

// a: an arc about its centre stroked counterclockwise from start to end with its own cap,
// already narrowed where its width is more than twice its radius.
struct Arc {
    Point centre;
    double radius = 0, width = 0;
    std::optional<ArcAngles> angles;  // none for an angle that is not finite
    double cap = 0;                   // as the plot gives it; only 0, 1 and 2 are caps
    bool validcap() const { return cap == 0 || cap == 1 || cap == 2; }
};

struct Nothing {};  // a hole of no diameter
struct Unknown {};  // a letter that is no operator

using Geometry = std::variant<Unknown, Nothing, Line, Circle, Disc, Polygon, Arc>;

Geometry geometry(const Shape& shape);

}  // namespace varnok::drawing
