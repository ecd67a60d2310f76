// The outlines of the eight drawing objects, point for point as the plot's operators
// draw them.
#include "drawing/outline.h"

#include <cmath>
#include <numbers>
#include <tuple>
#include <utility>

#include "drawing/arcangles.h"

namespace varnok::drawing {

namespace {

constexpr double kOctagonEdge = 0.20710678119;  // the prolog's "edge": tan(22.5°) / 2

// Cosine and sine of an angle in degrees, exact at whole quarter turns so that
// unturned objects keep their exact corners.
std::pair<double, double> cossin(double degrees) {
    const double turns = degrees / 90;
    if (turns == std::floor(turns)) {
        static constexpr std::array<std::pair<double, double>, 4> kQuarter = {{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
        const auto q = static_cast<long long>(std::fmod(std::fmod(turns, 4) + 4, 4));
        return kQuarter[static_cast<std::size_t>(q)];
    }
    const double r = degrees * std::numbers::pi / 180;
    return {std::cos(r), std::sin(r)};
}

// A point (x, y) of the object's own frame, turned by (c, s) and moved to the centre.
struct Frame {
    Point centre;
    double c = 1, s = 0;
    Point at(double x, double y) const { return {centre.x + x * c - y * s, centre.y + x * s + y * c}; }
};

void polygon(std::vector<Segment>& path, const Frame& f, const Point* corners, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
        path.push_back({k == 0 ? Segment::move : Segment::line, {f.at(corners[k].x, corners[k].y)}});
    }
    path.push_back({Segment::close, {}});
}

// b: the rectangle of corners (x1, y1) and (x2, y2) turned by its angle about its centre.
void bar(const Shape& s, Outline& out) {
    const double w2 = (s.v[2] - s.v[0]) / 2, h2 = (s.v[3] - s.v[1]) / 2;
    const auto [c, sn] = cossin(s.v[4]);
    const Frame f{{(s.v[0] + s.v[2]) / 2, (s.v[1] + s.v[3]) / 2}, c, sn};
    const Point corners[] = {{w2, h2}, {-w2, h2}, {-w2, -h2}, {w2, -h2}};
    polygon(out.path, f, corners, 4);
}

// o: dx wide and dy high, turned by 90° more with the sides swapped when dx < dy.
void octagon(const Shape& s, Outline& out) {
    double dx = s.v[2], dy = s.v[3], angle = s.v[4];
    if (dx < dy) {
        angle += 90;
        std::swap(dx, dy);
    }
    const auto [c, sn] = cossin(angle);
    const Frame f{{s.v[0], s.v[1]}, c, sn};
    const double e = dy * kOctagonEdge, side = (dx - dy) / 2;
    const Point corners[] = {{-dx / 2, e},          {-side - e, dy / 2}, {side + e, dy / 2},   {dx / 2, e},
                             {dx / 2, -e},          {side + e, -dy / 2}, {-side - e, -dy / 2}, {-dx / 2, -e}};
    polygon(out.path, f, corners, 8);
}

// s: a square of side size about its centre.
void square(const Shape& s, Outline& out) {
    const double e = s.v[2] / 2;
    const Frame f{{s.v[0], s.v[1]}, 1, 0};
    const Point corners[] = {{-e, -e}, {e, -e}, {e, e}, {-e, e}};
    polygon(out.path, f, corners, 4);
}

// The number of Bézier curves for a sweep of radius r within the tolerance, at least one
// per quarter turn. The radial error of a curve over an angle t is at most
// r * 4/27 * sin(t/4)^6 / cos(t/4)^2.
int curvesfor(double r, double sweep) {
    int n = std::max(1, static_cast<int>(std::ceil(sweep / (std::numbers::pi / 2) - 1e-9)));
    const auto error = [r](double t) {
        const double s = std::sin(t / 4), c = std::cos(t / 4);
        return r * 4 / 27 * s * s * s * s * s * s / (c * c);
    };
    while (n < (1 << 16) && error(sweep / n) > kCurveTolerance) n += n / 4 + 1;
    return n;
}

// A butt-capped arc as the ring sector its stroke covers: the outer arc, the inner one
// back. Filled, its ends lie exactly across the arc, where a renderer that strokes the
// curves as short chords would tilt them.
void ringsector(std::vector<Segment>& path, Point c, double r, double w, double start, double end) {
    appendarc(path, c, r + w / 2, start, end, true);
    std::vector<Segment> inner;
    appendarc(inner, c, r - w / 2, start, end, true);
    // The inner arc from its end to its start: each curve's control points swapped.
    const auto endof = [](const Segment& s) { return s.kind == Segment::curve ? s.p[2] : s.p[0]; };
    path.push_back({Segment::line, {endof(inner.back())}});
    for (std::size_t k = inner.size() - 1; k > 0; --k) {
        const Segment& s = inner[k];
        const Point to = endof(inner[k - 1]);
        if (s.kind == Segment::curve) {
            path.push_back({Segment::curve, {s.p[1], s.p[0], to}});
        } else {
            path.push_back({Segment::line, {to}});
        }
    }
    path.push_back({Segment::close, {}});
}

// a: stroked with its own cap, or as the ring sector it covers.
Drawn arc(const Shape& s, Outline& out) {
    const auto& v = s.v;
    // A width more than twice the radius is narrowed so that the stroke reaches the
    // centre and keeps its outer edge.
    double r = v[2], w = v[3];
    if (w > r * 2) {
        r = (r + w / 2) / 2;
        w = r * 2;
    }
    const auto angles = arcangles(v[4], v[5]);
    if (!angles || (v[6] != 0 && v[6] != 1 && v[6] != 2)) return Drawn::bad;
    const auto [start, end] = *angles;
    // Butt caps draw nothing of an arc without length.
    if (v[6] == 0 && (end == start || r == 0)) return Drawn::nothing;
    if (v[6] == 0 && w >= r) {
        ringsector(out.path, {v[0], v[1]}, r, w, start, end);
        return Drawn::yes;
    }
    out.paint = Paint::stroke;
    out.width = w;
    out.cap = static_cast<int>(v[6]);
    out.join = 0;
    appendarc(out.path, {v[0], v[1]}, r, start, end, true);
    return Drawn::yes;
}

}  // namespace

void appendarc(std::vector<Segment>& path, Point c, double r, double start, double end, bool move) {
    if (r < 0) r = -r;
    const auto angles = arcangles(start, end);
    if (!angles) return;
    start = angles->start;
    end = angles->end;
    const double a0 = start * std::numbers::pi / 180;
    const double sweep = (end - start) * std::numbers::pi / 180;
    const auto [c0, s0] = cossin(start);
    const Point first{c.x + r * c0, c.y + r * s0};
    path.push_back({move ? Segment::move : Segment::line, {first}});
    if (sweep <= 0 || r == 0) {
        // A point, which a round cap draws as a dot.
        path.push_back({Segment::line, {first}});
        return;
    }
    const int n = curvesfor(r, sweep);
    const double t = sweep / n, k = 4.0 / 3.0 * std::tan(t / 4);
    // Each curve's end turned from the one before, by the cosine and sine of t.
    const double ct = std::cos(t), st = std::sin(t);
    double ca = c0, sa = s0;  // of the curve's start angle
    Point p = first;
    for (int i = 1; i <= n; ++i) {
        double cb = ca * ct - sa * st, sb = sa * ct + ca * st;
        if (i == n) {
            std::tie(cb, sb) = cossin(end);
        } else if (i % 16 == 0) {
            cb = std::cos(a0 + t * i);  // now and then afresh, against rounding
            sb = std::sin(a0 + t * i);
        }
        const Point q{c.x + r * cb, c.y + r * sb};
        const Point p1{p.x - k * r * sa, p.y + k * r * ca};
        const Point p2{q.x + k * r * sb, q.y - k * r * cb};
        path.push_back({Segment::curve, {p1, p2, q}});
        p = q;
        ca = cb;
        sa = sb;
    }
}

Drawn outline(const Shape& s, Outline& out) {
    out.path.clear();
    out.paint = Paint::fill;
    out.width = 0;
    out.cap = out.join = -1;
    const auto& v = s.v;
    switch (s.op) {
        case 'l':
            out.paint = Paint::stroke;
            out.width = v[4];
            out.path.push_back({Segment::move, {Point{v[0], v[1]}}});
            out.path.push_back({Segment::line, {Point{v[2], v[3]}}});
            return Drawn::yes;
        case 'a':
            return arc(s, out);
        case 'c':
            out.paint = Paint::stroke;
            out.width = v[3];
            appendarc(out.path, {v[0], v[1]}, v[2], 0, 360, true);
            return Drawn::yes;
        case 'b':
            bar(s, out);
            return Drawn::yes;
        case 's':
            square(s, out);
            return Drawn::yes;
        case 'o':
            octagon(s, out);
            return Drawn::yes;
        case 'p':
            appendarc(out.path, {v[0], v[1]}, v[2] / 2, 0, 360, true);
            return Drawn::yes;
        case 'h':
            if (!(v[2] > 0)) return Drawn::nothing;
            out.paint = Paint::hole;
            appendarc(out.path, {v[0], v[1]}, v[2] / 2, 0, 360, true);
            return Drawn::yes;
        default:
            return Drawn::bad;
    }
}

}  // namespace varnok::drawing
