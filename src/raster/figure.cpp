// The pieces of each drawing object and where a row of pixel centres meets them: a disc by
// its quadratic, a convex polygon by its edges' half-planes, a ring as its outer disc less
// its inner one, within its wedge's two half-planes.
#include "raster/figure.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace varnok {

namespace {

using drawing::Point;

constexpr double kInf = std::numeric_limits<double>::infinity();

Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator*(Point a, double k) { return {a.x * k, a.y * k}; }
double cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }
double dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }

Point direction(double degrees) {
    const drawing::Turn t = drawing::turn(degrees);
    return {t.c, t.s};
}

Piece disc(Point c, double r) {
    Piece p;
    p.kind = Piece::disc;
    p.centre = c;
    p.radius = std::fabs(r);
    return p;
}

// The rectangle from a to b, half its width on each side, reaching past either end by
// beyond (the square cap's half width, or 0).
Piece band(Point a, Point b, double half, double beyond) {
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    const Point u = len > 0 ? (b - a) * (1 / len) : Point{1, 0};
    const Point n{-u.y * half, u.x * half};
    const Point s = a - u * beyond, e = b + u * beyond;
    const Point corners[4] = {s - n, e - n, e + n, s + n};
    return polygon(corners, 4);
}

// l: round caps two discs and the band between them; butt and square caps a band alone.
void line(Figure& f, const drawing::Line& l, int cap) {
    const double half = std::fabs(l.width) / 2;
    const bool point = l.from.x == l.to.x && l.from.y == l.to.y;
    if (cap == 1) {
        f.add(disc(l.from, half));
        if (point) return;
        f.add(disc(l.to, half));
    } else if (point && cap == 0) {
        return;
    }
    f.add(band(l.from, l.to, half, cap == 2 ? half : 0));
}

Piece ring(Point c, double outer, double inner) {
    Piece p;
    p.kind = Piece::ring;
    p.centre = c;
    p.radius = outer;
    p.inner = std::max(inner, 0.0);
    return p;
}

// An arc's cap at its end e on the circle, its outward tangent t: a disc, or a square
// reaching half the width past the end.
void arccap(Figure& f, Point e, Point radial, Point t, double half, int cap) {
    if (cap == 1) f.add(disc(e, half));
    if (cap != 2) return;
    const Point n = radial * half, out = t * half;
    const Point corners[4] = {e - n, e + n, e + n + out, e - n + out};
    f.add(polygon(corners, 4));
}

// a: the ring between its edges within the sweep, in wedges of at most half a turn, and
// its caps.
void arc(Figure& f, const drawing::Arc& a) {
    if (!a.angles || !a.validcap()) return;
    double start = a.angles->start, end = a.angles->end, r = a.radius;
    if (r < 0) {  // a negative radius draws the arc half a turn on
        r = -r;
        start += 180;
        end += 180;
    }
    const double half = std::fabs(a.width) / 2;
    const double sweep = end - start;
    const int wedges = sweep > 180 ? 2 : 1;
    for (int k = 0; k < wedges; ++k) {
        Piece p = ring(a.centre, r + half, r - half);
        p.wedge = true;
        p.from = direction(start + sweep * k / wedges);
        p.to = direction(start + sweep * (k + 1) / wedges);
        f.add(p);
    }
    const Point s = direction(start), e = direction(end);
    const int cap = static_cast<int>(a.cap);
    arccap(f, a.centre + s * r, s, {s.y, -s.x}, half, cap);
    arccap(f, a.centre + e * r, e, {-e.y, e.x}, half, cap);
}

// The run of t where a + t b >= 0 narrowed into [lo, hi].
void halfplane(double a, double b, double& lo, double& hi) {
    if (b == 0) {
        if (a < 0) hi = -kInf;
    } else if (b > 0) {
        lo = std::max(lo, -a / b);
    } else {
        hi = std::min(hi, -a / b);
    }
}

// Where the row meets the disc about c of radius r: false where it does not.
bool discrun(Point c, double r, Point o, Point d, double& t0, double& t1) {
    const Point q = o - c;
    const double a = dot(d, d), b = dot(q, d), k = dot(q, q) - r * r;
    const double disc = b * b - a * k;
    if (disc < 0 || a == 0) return false;
    const double s = std::sqrt(disc);
    t0 = (-b - s) / a;
    t1 = (-b + s) / a;
    return true;
}

std::size_t polygonruns(const Piece& p, Point o, Point d, std::array<double, 4>& runs) {
    double lo = -kInf, hi = kInf;
    for (std::size_t i = 0; i < p.count && lo <= hi; ++i) {
        const Point a = p.corners[i], e = p.corners[(i + 1) % p.count] - a;
        halfplane(cross(e, o - a), cross(e, d), lo, hi);
    }
    if (!(lo <= hi)) return 0;
    runs[0] = lo;
    runs[1] = hi;
    return 1;
}

std::size_t ringruns(const Piece& p, Point o, Point d, std::array<double, 4>& runs) {
    double lo = 0, hi = 0;
    if (!discrun(p.centre, p.radius, o, d, lo, hi)) return 0;
    if (p.wedge) {
        const Point q = o - p.centre;
        halfplane(cross(p.from, q), cross(p.from, d), lo, hi);
        halfplane(-cross(p.to, q), -cross(p.to, d), lo, hi);
        if (!(lo <= hi)) return 0;
    }
    double i0 = 0, i1 = 0;
    if (p.inner <= 0 || !discrun(p.centre, p.inner, o, d, i0, i1) || i1 < lo || i0 > hi) {
        runs[0] = lo;
        runs[1] = hi;
        return 1;
    }
    std::size_t n = 0;
    // The inner disc's edge belongs to the ring: a centre on it is inside.
    if (lo <= i0) {
        runs[n++] = lo;
        runs[n++] = i0;
    }
    if (i1 <= hi) {
        runs[n++] = i1;
        runs[n++] = hi;
    }
    return n / 2;
}

}  // namespace

Piece polygon(const Point* corners, std::size_t n) {
    Piece p;
    p.kind = Piece::polygon;
    double area = 0;
    for (std::size_t i = 0; i < n; ++i) area += cross(corners[i], corners[(i + 1) % n]);
    if (!(area != 0) || !std::isfinite(area)) return p;
    for (std::size_t i = 0; i < n; ++i) p.corners[i] = corners[area > 0 ? i : n - 1 - i];
    p.count = n;
    return p;
}

drawing::Box Piece::box() const {
    if (kind != polygon) return {centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius};
    drawing::Box b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (std::size_t k = 1; k < count; ++k) {
        b = drawing::united(b, {corners[k].x, corners[k].y, corners[k].x, corners[k].y});
    }
    return b;
}

drawing::Box Figure::box() const {
    drawing::Box b{kInf, kInf, -kInf, -kInf};
    for (std::size_t i = 0; i < count; ++i) b = drawing::united(b, pieces[i].box());
    return b;
}

Figure figure(const drawing::Geometry& g, int cap, bool black) {
    Figure f;
    f.black = black;
    if (const auto* l = std::get_if<drawing::Line>(&g)) line(f, *l, cap);
    if (const auto* c = std::get_if<drawing::Circle>(&g)) {
        const double half = std::fabs(c->width) / 2, r = std::fabs(c->radius);
        f.add(ring(c->centre, r + half, r - half));
    }
    if (const auto* d = std::get_if<drawing::Disc>(&g)) f.add(disc(d->centre, d->radius));
    if (const auto* p = std::get_if<drawing::Polygon>(&g)) {
        std::array<Point, 8> corners{};
        for (std::size_t i = 0; i < p->count; ++i) corners[i] = p->frame.at(p->corners[i]);
        if (const Piece piece = polygon(corners.data(), p->count); piece.count > 0) f.add(piece);
    }
    if (const auto* a = std::get_if<drawing::Arc>(&g)) arc(f, *a);
    // A polygon of no area was left out, and so was any piece of one.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < f.count; ++i) {
        if (f.pieces[i].kind != Piece::polygon || f.pieces[i].count > 0) f.pieces[kept++] = f.pieces[i];
    }
    f.count = kept;
    return f;
}

std::size_t meets(const Piece& piece, Point origin, Point step, std::array<double, 4>& runs) {
    switch (piece.kind) {
        case Piece::disc:
            return discrun(piece.centre, piece.radius, origin, step, runs[0], runs[1]) ? 1 : 0;
        case Piece::polygon:
            return polygonruns(piece, origin, step, runs);
        case Piece::ring:
            return ringruns(piece, origin, step, runs);
    }
    return 0;
}

}  // namespace varnok
