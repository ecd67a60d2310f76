// Painting figures into a band of rows: each row of pixel centres walked along in the
// plot's units, where it meets each piece painted whole bytes at a time. A polygon's edges
// are followed from row to row by what a row adds to each.
#include "raster/band.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace varnok {

namespace {

using drawing::Point;

double cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }

// The greatest whole number no more than v, which lies within a row's pixels, by a
// conversion: a rounding of the library's costs more on machines without an instruction
// for it, and rows take hundreds of millions of spans.
std::int64_t below(double v) {
    const auto i = static_cast<std::int64_t>(v);
    return static_cast<double>(i) > v ? i - 1 : i;
}

}  // namespace

std::pair<std::int64_t, std::int64_t> rowsof(const Grid& grid, const drawing::Box& box) {
    const Affine& m = grid.topixel;
    double low = INFINITY, high = -INFINITY;
    for (const Point p : {Point{box.x0, box.y0}, Point{box.x1, box.y0}, Point{box.x0, box.y1}, Point{box.x1, box.y1}}) {
        const double y = m.at(p).y;
        low = std::min(low, y);
        high = std::max(high, y);
    }
    const double top = std::max(std::ceil(low - 0.5), 0.0);
    const double bottom = std::min(std::floor(high - 0.5), static_cast<double>(grid.height - 1));
    if (!(top <= bottom)) return {1, 0};
    return {static_cast<std::int64_t>(top), static_cast<std::int64_t>(bottom)};
}

void Band::start(std::int64_t first, std::int64_t rows) {
    first_ = first;
    rows_ = rows;
    bits_.assign(static_cast<std::size_t>(rows) * rowbytes_, 0);
}

// The pixels of a row whose centre t = column + 0.5 lies in lo..hi.
void Band::span(std::int64_t row, double lo, double hi, bool black) {
    const auto width = static_cast<double>(grid_->width);
    if (!(lo <= hi) || hi < 0.5 || lo > width - 0.5) return;
    // The first centre at or past lo, the last at or before hi, within the row.
    const std::int64_t f = lo <= 0.5 ? 0 : -below(0.5 - lo);
    const std::int64_t t = hi >= width - 0.5 ? grid_->width - 1 : below(hi - 0.5);
    if (f > t) return;
    std::uint8_t* r = bits_.data() + static_cast<std::size_t>(row - first_) * rowbytes_;
    const auto b0 = static_cast<std::size_t>(f >> 3), b1 = static_cast<std::size_t>(t >> 3);
    const auto head = static_cast<std::uint8_t>(0xFFu >> (f & 7));
    const auto tail = static_cast<std::uint8_t>(0xFFu << (7 - (t & 7)));
    const auto set = [&](std::size_t at, std::uint8_t mask) {
        r[at] = black ? static_cast<std::uint8_t>(r[at] | mask) : static_cast<std::uint8_t>(r[at] & ~mask);
    };
    if (b0 == b1) {
        set(b0, static_cast<std::uint8_t>(head & tail));
        return;
    }
    set(b0, head);
    if (b1 > b0 + 1) std::memset(r + b0 + 1, black ? 0xFF : 0, b1 - b0 - 1);
    set(b1, tail);
}

// A convex polygon row by row: at each edge, the centres on its inner side, a + t b >= 0,
// where a grows by the same step from one row to the next.
void Band::polygon(const Piece& p, std::int64_t top, std::int64_t bottom, bool black) {
    const Affine& u = grid_->tounits;
    const Point origin = u.at({0, static_cast<double>(top) + 0.5});
    const Point step{u.a, u.b}, down{u.c, u.d};
    std::array<double, 8> a{}, grow{}, inv{};
    std::array<int, 8> side{};  // 1: a lower bound of t, -1: an upper one, 0: neither
    for (std::size_t i = 0; i < p.count; ++i) {
        const Point c = p.corners[i], n = p.corners[(i + 1) % p.count];
        const Point e{n.x - c.x, n.y - c.y};
        a[i] = cross(e, {origin.x - c.x, origin.y - c.y});
        grow[i] = cross(e, down);
        const double b = cross(e, step);
        side[i] = b > 0 ? 1 : b < 0 ? -1 : 0;
        inv[i] = b != 0 ? -1 / b : 0;
    }
    for (std::int64_t row = top; row <= bottom; ++row) {
        double lo = -INFINITY, hi = INFINITY;
        for (std::size_t i = 0; i < p.count; ++i) {
            const double t = a[i] * inv[i];
            if (side[i] > 0) lo = std::max(lo, t);
            if (side[i] < 0) hi = std::min(hi, t);
            if (side[i] == 0 && a[i] < 0) hi = -INFINITY;
            a[i] += grow[i];
        }
        if (lo <= hi) span(row, lo, hi, black);
    }
}

// A disc or a ring, each row met afresh.
void Band::curved(const Piece& p, std::int64_t top, std::int64_t bottom, bool black) {
    const Affine& u = grid_->tounits;
    const Point step{u.a, u.b};
    std::array<double, 4> runs{};
    for (std::int64_t row = top; row <= bottom; ++row) {
        const std::size_t n = meets(p, u.at({0, static_cast<double>(row) + 0.5}), step, runs);
        for (std::size_t k = 0; k < n; ++k) span(row, runs[2 * k], runs[2 * k + 1], black);
    }
}

void Band::paint(const Figure& f) {
    for (std::size_t i = 0; i < f.count; ++i) {
        const Piece& p = f.pieces[i];
        auto [top, bottom] = rowsof(*grid_, p.box());
        top = std::max(top, first_);
        bottom = std::min(bottom, first_ + rows_ - 1);
        if (top > bottom) continue;
        if (p.kind == Piece::polygon) {
            polygon(p, top, bottom, f.black);
        } else {
            curved(p, top, bottom, f.black);
        }
    }
}

}  // namespace varnok
