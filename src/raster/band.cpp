// Painting figures into a band of rows: each row of pixel centres walked along in the
// plot's units, where it meets each piece painted whole bytes at a time.
#include "raster/band.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace varnok {

void Band::start(std::int64_t first, std::int64_t rows) {
    first_ = first;
    rows_ = rows;
    bits_.assign(static_cast<std::size_t>(rows) * rowbytes_, 0);
}

void Band::span(std::int64_t row, std::int64_t from, std::int64_t to, bool black) {
    std::uint8_t* r = bits_.data() + static_cast<std::size_t>(row - first_) * rowbytes_;
    const auto b0 = static_cast<std::size_t>(from >> 3), b1 = static_cast<std::size_t>(to >> 3);
    const auto head = static_cast<std::uint8_t>(0xFFu >> (from & 7));
    const auto tail = static_cast<std::uint8_t>(0xFFu << (7 - (to & 7)));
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

void Band::paint(const Figure& f) {
    if (f.count == 0) return;
    // The rows whose centres the figure's box reaches.
    const drawing::Box box = f.box();
    const Affine& m = grid_.topixel;
    double low = INFINITY, high = -INFINITY;
    for (const drawing::Point p : {drawing::Point{box.x0, box.y0}, {box.x1, box.y0}, {box.x0, box.y1}, {box.x1, box.y1}}) {
        const double y = m.at(p).y;
        low = std::min(low, y);
        high = std::max(high, y);
    }
    const double top = std::max(std::ceil(low - 0.5), static_cast<double>(first_));
    const double bottom = std::min(std::floor(high - 0.5), static_cast<double>(first_ + rows_ - 1));
    if (!(top <= bottom)) return;
    const Affine& u = grid_.tounits;
    const drawing::Point step{u.a, u.b};  // one pixel along a row, in the plot's units
    const auto last = static_cast<double>(grid_.width - 1);
    std::array<double, 4> runs{};
    for (auto row = static_cast<std::int64_t>(top); row <= static_cast<std::int64_t>(bottom); ++row) {
        const drawing::Point origin = u.at({0, static_cast<double>(row) + 0.5});
        for (std::size_t i = 0; i < f.count; ++i) {
            const std::size_t n = meets(f.pieces[i], origin, step, runs);
            for (std::size_t k = 0; k < n; ++k) {
                // The pixels whose centre t = column + 0.5 lies in the run.
                const double from = std::max(std::ceil(runs[2 * k] - 0.5), 0.0);
                const double to = std::min(std::floor(runs[2 * k + 1] - 0.5), last);
                if (from <= to) span(row, static_cast<std::int64_t>(from), static_cast<std::int64_t>(to), f.black);
            }
        }
    }
}

}  // namespace varnok
