// The outlines of the eight drawing objects, taken from their geometry: polygons filled,
// lines, circles and arcs stroked, discs and holes filled, wide butt-capped arcs filled as
// the ring sectors they cover.
#include "drawing/outline.h"

#include <cmath>
#include <numbers>
#include <variant>

#include "drawing/arcangles.h"

namespace varnok::drawing {

namespace {

void polygon(std::vector<Segment>& path, const Polygon& g) {
    for (std::size_t k = 0; k < g.count; ++k) {
        path.push_back({k == 0 ? Segment::move : Segment::line, {g.frame.at(g.corners[k])}});
    }
    path.push_back({Segment::close, {}});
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
Drawn draw(const Arc& g, Outline& out) {
    if (!g.angles || !g.validcap()) return Drawn::bad;
    const auto [start, end] = *g.angles;
    const double r = g.radius, w = g.width;
    // Butt caps draw nothing of an arc without length.
    if (g.cap == 0 && (end == start || r == 0)) return Drawn::nothing;
    if (g.cap == 0 && w >= r) {
        ringsector(out.path, g.centre, r, w, start, end);
        return Drawn::yes;
    }
    out.paint = Paint::stroke;
    out.width = w;
    out.cap = static_cast<int>(g.cap);
    out.join = 0;
    appendarc(out.path, g.centre, r, start, end, true);
    return Drawn::yes;
}

Drawn stroked(Outline& out, double width) {
    out.paint = Paint::stroke;
    out.width = width;
    return Drawn::yes;
}

Drawn draw(const Line& g, Outline& out) {
    out.path.push_back({Segment::move, {g.from}});
    out.path.push_back({Segment::line, {g.to}});
    return stroked(out, g.width);
}

Drawn draw(const Circle& g, Outline& out) {
    appendarc(out.path, g.centre, g.radius, 0, 360, true);
    return stroked(out, g.width);
}

Drawn draw(const Disc& g, Outline& out) {
    if (g.hole) out.paint = Paint::hole;
    appendarc(out.path, g.centre, g.radius, 0, 360, true);
    return Drawn::yes;
}

Drawn draw(const Polygon& g, Outline& out) {
    polygon(out.path, g);
    return Drawn::yes;
}

Drawn draw(Nothing, Outline&) { return Drawn::nothing; }
Drawn draw(Unknown, Outline&) { return Drawn::bad; }

}  // namespace

void appendarc(std::vector<Segment>& path, Point c, double r, double start, double end, bool move) {
    if (r < 0) r = -r;
    const auto angles = arcangles(start, end);
    if (!angles) return;
    start = angles->start;
    end = angles->end;
    const double a0 = start * std::numbers::pi / 180;
    const double sweep = (end - start) * std::numbers::pi / 180;
    const auto [c0, s0] = turn(start);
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
            const Turn last = turn(end);
            cb = last.c;
            sb = last.s;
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

Drawn outline(const Geometry& g, Outline& out) {
    out.path.clear();
    out.paint = Paint::fill;
    out.width = 0;
    out.cap = out.join = -1;
    return std::visit([&out](const auto& shape) { return draw(shape, out); }, g);
}

Drawn outline(const Shape& s, Outline& out) { return outline(geometry(s), out); }

}  // namespace varnok::drawing
