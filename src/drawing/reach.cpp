// The reach of each drawing object, taken from its geometry: lines with round caps, arcs
// with their own caps, circles, discs and holes round their centre, polygons by their
// turned corners.
#include "drawing/reach.h"

#include <cmath>
#include <variant>

#include "drawing/geometry.h"

namespace varnok::drawing {

namespace {

Box around(Point p, double r) { return {p.x - r, p.y - r, p.x + r, p.y + r}; }

Point onarc(Point c, double r, Turn t) { return {c.x + r * t.c, c.y + r * t.s}; }

// The caps at the arc's ends, on its middle circle of radius r: a round cap half the width
// about the end, a square one half the width on along the tangent.
Box caps(const Arc& g, double r, double w, Box b) {
    for (const double a : {g.angles->start, g.angles->end}) {
        const Turn t = turn(a);
        const Point p = onarc(g.centre, r, t);
        if (g.cap == 1) b = united(b, around(p, w / 2));
        if (g.cap == 2) {
            const double sign = a == g.angles->start ? -1 : 1;
            const Point along{-t.s * sign * w / 2, t.c * sign * w / 2};
            for (const double k : {-1.0, 1.0}) {
                const Point q = onarc(p, k * w / 2, t);
                b = united(b, around({q.x + along.x, q.y + along.y}, 0));
            }
        }
    }
    return b;
}

// Stroked from start to end counterclockwise: its ends on the outer and inner edge, the
// outer edge at every whole quarter turn between, and its caps.
std::optional<Box> reachof(const Arc& g) {
    if (!g.angles) return std::nullopt;
    const double r = std::fabs(g.radius), w = std::fabs(g.width);
    const double start = g.angles->start, end = g.angles->end;
    const double outer = r + w / 2, inner = std::fmax(r - w / 2, 0);
    Box b = around(onarc(g.centre, outer, turn(start)), 0);
    for (const double a : {start, end}) {
        b = united(b, around(onarc(g.centre, outer, turn(a)), 0));
        b = united(b, around(onarc(g.centre, inner, turn(a)), 0));
    }
    for (double a = std::ceil(start / 90) * 90; a <= end; a += 90) {
        b = united(b, around(onarc(g.centre, outer, turn(a)), 0));
    }
    return caps(g, r, w, b);
}

std::optional<Box> reachof(const Line& g) {
    const double r = std::fabs(g.width) / 2;
    return united(around(g.from, r), around(g.to, r));
}

std::optional<Box> reachof(const Circle& g) {
    return around(g.centre, std::fabs(g.radius) + std::fabs(g.width) / 2);
}

std::optional<Box> reachof(const Disc& g) { return around(g.centre, std::fabs(g.radius)); }

std::optional<Box> reachof(const Polygon& g) {
    Box b{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (std::size_t k = 0; k < g.count; ++k) b = united(b, around(g.frame.at(g.corners[k]), 0));
    return b;
}

std::optional<Box> reachof(Nothing) { return std::nullopt; }
std::optional<Box> reachof(Unknown) { return std::nullopt; }

}  // namespace

std::optional<Box> reach(const Geometry& g) {
    return std::visit([](const auto& shape) { return reachof(shape); }, g);
}

std::optional<Box> reach(const Shape& s) { return reach(geometry(s)); }

void Extents::add(const Box& box) { box_ = box_ ? united(*box_, box) : box; }

void Extents::add(const Shape& shape) {
    if (const auto b = reach(shape)) add(*b);
}

}  // namespace varnok::drawing
