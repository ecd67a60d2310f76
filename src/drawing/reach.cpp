// The reach of each drawing object: lines with round caps, arcs with their own caps (and
// narrowed when wider than their diameter), circles, squares, pies and holes round their
// centre, bars and octagons turned by their angle.
#include "drawing/reach.h"

#include <array>
#include <cmath>
#include <numbers>

#include "drawing/arcangles.h"

namespace varnok::drawing {

namespace {

constexpr double kDegree = std::numbers::pi / 180;

struct Point {
    double x = 0, y = 0;
};

Box around(Point p, double r) { return {p.x - r, p.y - r, p.x + r, p.y + r}; }

// The box of corners (cx ± hx, cy ± hy)-like points given about the centre, turned.
template <std::size_t N>
Box turned(Point centre, const std::array<Point, N>& corners, double degrees) {
    const double c = std::cos(degrees * kDegree), s = std::sin(degrees * kDegree);
    Box b{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const Point& p : corners) {
        const double x = centre.x + p.x * c - p.y * s, y = centre.y + p.x * s + p.y * c;
        b = united(b, Box{x, y, x, y});
    }
    return b;
}

Box line(const Shape& s) {
    const double r = std::fabs(s.v[4]) / 2;
    return united(around({s.v[0], s.v[1]}, r), around({s.v[2], s.v[3]}, r));
}

Box bar(const Shape& s) {
    const double hx = (s.v[2] - s.v[0]) / 2, hy = (s.v[3] - s.v[1]) / 2;
    const Point centre{(s.v[0] + s.v[2]) / 2, (s.v[1] + s.v[3]) / 2};
    return turned(centre, std::array<Point, 4>{{{hx, hy}, {-hx, hy}, {-hx, -hy}, {hx, -hy}}}, s.v[4]);
}

// dx wide and dy high, its corners cut at 45° by dy (1 - 1/√2) along each side; when
// dx < dy, the sides swapped and turned by 90° more: the same octagon.
Box octagon(const Shape& s) {
    double dx = std::fabs(s.v[2]), dy = std::fabs(s.v[3]), angle = s.v[4];
    if (dx < dy) {
        std::swap(dx, dy);
        angle += 90;
    }
    const double hx = dx / 2, hy = dy / 2, cut = dy * (1 - std::sqrt(0.5));
    const std::array<Point, 8> v{{{hx, hy - cut}, {hx - cut, hy}, {cut - hx, hy}, {-hx, hy - cut},
                                  {-hx, cut - hy}, {cut - hx, -hy}, {hx - cut, -hy}, {hx, cut - hy}}};
    return turned({s.v[0], s.v[1]}, v, angle);
}

Point onarc(Point c, double r, double degrees) {
    return {c.x + r * std::cos(degrees * kDegree), c.y + r * std::sin(degrees * kDegree)};
}

// Stroked from start to end counterclockwise, as PostScript's arc draws it.
std::optional<Box> arc(const Shape& s) {
    const Point c{s.v[0], s.v[1]};
    double r = std::fabs(s.v[2]), w = std::fabs(s.v[3]);
    if (w > 2 * r) {  // the stroke reaches the centre and keeps its outer edge
        r = (r + w / 2) / 2;
        w = 2 * r;
    }
    const auto angles = arcangles(s.v[4], s.v[5]);
    if (!angles) return std::nullopt;
    const double start = angles->start, end = angles->end;
    const double outer = r + w / 2, inner = std::fmax(r - w / 2, 0);
    Box b = around(onarc(c, outer, start), 0);
    for (const double a : {start, end}) {
        b = united(b, around(onarc(c, outer, a), 0));
        b = united(b, around(onarc(c, inner, a), 0));
    }
    for (double a = std::ceil(start / 90) * 90; a <= end; a += 90) b = united(b, around(onarc(c, outer, a), 0));
    const int cap = static_cast<int>(s.v[6]);
    for (const double a : {start, end}) {
        const Point p = onarc(c, r, a);
        if (cap == 1) b = united(b, around(p, w / 2));
        if (cap == 2) {  // a square cap: half the width on along the tangent
            const double sign = a == start ? -1 : 1;
            const Point t{-std::sin(a * kDegree) * sign * w / 2, std::cos(a * kDegree) * sign * w / 2};
            for (const double k : {-1.0, 1.0}) {
                const Point q = onarc(p, k * w / 2, a);
                b = united(b, around({q.x + t.x, q.y + t.y}, 0));
            }
        }
    }
    return b;
}

}  // namespace

std::optional<Box> reach(const Shape& s) {
    switch (s.op) {
        case 'l': return line(s);
        case 'a': return arc(s);
        case 'b': return bar(s);
        case 'c': return around({s.v[0], s.v[1]}, std::fabs(s.v[2]) + std::fabs(s.v[3]) / 2);
        case 's': return around({s.v[0], s.v[1]}, std::fabs(s.v[2]) / 2);
        case 'o': return octagon(s);
        case 'p': return around({s.v[0], s.v[1]}, std::fabs(s.v[2]) / 2);
        case 'h':
            if (s.v[2] <= 0) return std::nullopt;
            return around({s.v[0], s.v[1]}, s.v[2] / 2);
        default: return std::nullopt;
    }
}

void Extents::add(const Box& box) { box_ = box_ ? united(*box_, box) : box; }

void Extents::add(const Shape& shape) {
    if (const auto b = reach(shape)) add(*b);
}

}  // namespace varnok::drawing
