// The geometry of the eight drawing objects, point for point as EAGLE's prolog draws them:
// the bar's and square's corners, the octagon's cut corners, the arc's narrowing.
#include "drawing/geometry.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace varnok::drawing {

Turn turn(double degrees) {
    const double turns = degrees / 90;
    if (turns == std::floor(turns)) {
        static constexpr std::array<Turn, 4> kQuarter = {{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
        const auto q = static_cast<long long>(std::fmod(std::fmod(turns, 4) + 4, 4));
        return kQuarter[static_cast<std::size_t>(q)];
    }
    const double r = degrees * std::numbers::pi / 180;
    return {std::cos(r), std::sin(r)};
}

namespace {

constexpr double kOctagonEdge = 0.20710678119;  // the prolog's "edge": tan(22.5°) / 2

// b: the rectangle of corners (x1, y1) and (x2, y2) turned by its angle about its centre.
Polygon bar(const Shape& s) {
    const double w2 = (s.v[2] - s.v[0]) / 2, h2 = (s.v[3] - s.v[1]) / 2;
    return {{{(s.v[0] + s.v[2]) / 2, (s.v[1] + s.v[3]) / 2}, turn(s.v[4])},
            {{{w2, h2}, {-w2, h2}, {-w2, -h2}, {w2, -h2}}},
            4};
}

// s: a square of side size about its centre.
Polygon square(const Shape& s) {
    const double e = s.v[2] / 2;
    return {{{s.v[0], s.v[1]}, {}}, {{{-e, -e}, {e, -e}, {e, e}, {-e, e}}}, 4};
}

// o: dx wide and dy high, its corners cut by dy times the prolog's edge; turned by 90°
// more with the sides swapped when dx < dy, which draws the same octagon upright.
Polygon octagon(const Shape& s) {
    double dx = s.v[2], dy = s.v[3], angle = s.v[4];
    if (dx < dy) {
        angle += 90;
        std::swap(dx, dy);
    }
    const double e = dy * kOctagonEdge, side = (dx - dy) / 2;
    return {{{s.v[0], s.v[1]}, turn(angle)},
            {{{-dx / 2, e}, {-side - e, dy / 2}, {side + e, dy / 2}, {dx / 2, e}, {dx / 2, -e}, {side + e, -dy / 2},
              {-side - e, -dy / 2}, {-dx / 2, -e}}},
            8};
}

// a: a width more than twice the radius is narrowed so that the stroke reaches the centre
// and keeps its outer edge.
Arc arc(const Shape& s) {
    double r = s.v[2], w = s.v[3];
    if (w > r * 2) {
        r = (r + w / 2) / 2;
        w = r * 2;
    }
    return {{s.v[0], s.v[1]}, r, w, arcangles(s.v[4], s.v[5]), s.v[6]};
}

}  // namespace

Geometry geometry(const Shape& s) {
    const auto& v = s.v;
    switch (s.op) {
        case 'l': return Line{{v[0], v[1]}, {v[2], v[3]}, v[4]};
        case 'a': return arc(s);
        case 'b': return bar(s);
        case 'c': return Circle{{v[0], v[1]}, v[2], v[3]};
        case 's': return square(s);
        case 'o': return octagon(s);
        case 'p': return Disc{{v[0], v[1]}, v[2] / 2, false};
        case 'h':
            if (!(v[2] > 0)) return Nothing{};
            return Disc{{v[0], v[1]}, v[2] / 2, true};
        default: return Unknown{};
    }
}

}  // namespace varnok::drawing
