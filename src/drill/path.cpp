// Nearest neighbour over a grid of buckets: the search looks at rings of cells around
// the last hit, widening until no cell outside the rings can hold a nearer hit. The grid
// is built again over the hits left whenever they are down to a quarter, so that its
// cells stay about as many as the hits.
#include "drill/path.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace varnok::drill {

namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// Exact for any two hits less than 9 km apart: their squared distance is below 2^53.
double squared(Hit a, Hit b) {
    const double dx = static_cast<double>(a.x - b.x), dy = static_cast<double>(a.y - b.y);
    return dx * dx + dy * dy;
}

class Grid {
public:
    explicit Grid(const std::vector<Hit>& hits) : hits_(hits) {}

    // Buckets over the hits at these indices.
    void build(const std::vector<std::size_t>& left);
    std::size_t size() const { return left_; }
    // Takes the hit nearest to `at` out of the grid: its index in the hits.
    std::size_t takenearest(Hit at);

private:
    std::int64_t column(std::int64_t x) const { return static_cast<std::int64_t>(std::floor((x - x0_) / cellx_)); }
    std::int64_t row(std::int64_t y) const { return static_cast<std::int64_t>(std::floor((y - y0_) / celly_)); }
    void lookin(std::int64_t c, std::int64_t r, Hit at, double& best, std::size_t& slot) const;
    // How near a hit outside the rings to k around cell (c, r) can be; infinite when the
    // rings cover the grid.
    double beyond(Hit at, std::int64_t c, std::int64_t r, std::int64_t k) const;

    const std::vector<Hit>& hits_;
    double x0_ = 0, y0_ = 0, cellx_ = 1, celly_ = 1;
    std::int64_t columns_ = 1, rows_ = 1;
    std::vector<std::size_t> start_, count_, items_;
    std::size_t left_ = 0;
};

void Grid::build(const std::vector<std::size_t>& left) {
    std::int64_t minx = std::numeric_limits<std::int64_t>::max(), miny = minx;
    std::int64_t maxx = std::numeric_limits<std::int64_t>::min(), maxy = maxx;
    for (std::size_t i : left) {
        minx = std::min(minx, hits_[i].x), maxx = std::max(maxx, hits_[i].x);
        miny = std::min(miny, hits_[i].y), maxy = std::max(maxy, hits_[i].y);
    }
    const double n = static_cast<double>(left.size());
    const double w = static_cast<double>(maxx - minx) + 1, h = static_cast<double>(maxy - miny) + 1;
    // About two hits a cell; never more columns or rows than hits.
    const double side = std::sqrt(w * h / std::max(1.0, n / 2));
    columns_ = static_cast<std::int64_t>(std::clamp(std::ceil(w / side), 1.0, n));
    rows_ = static_cast<std::int64_t>(std::clamp(std::ceil(h / side), 1.0, n));
    x0_ = static_cast<double>(minx), y0_ = static_cast<double>(miny);
    cellx_ = w / static_cast<double>(columns_), celly_ = h / static_cast<double>(rows_);
    const std::size_t cells = static_cast<std::size_t>(columns_ * rows_);
    start_.assign(cells + 1, 0);
    count_.assign(cells, 0);
    const auto cellof = [&](std::size_t i) {
        return static_cast<std::size_t>(row(hits_[i].y) * columns_ + column(hits_[i].x));
    };
    for (std::size_t i : left) ++start_[cellof(i) + 1];
    for (std::size_t c = 0; c < cells; ++c) start_[c + 1] += start_[c];
    items_.resize(left.size());
    for (std::size_t i : left) {
        const std::size_t c = cellof(i);
        items_[start_[c] + count_[c]++] = i;
    }
    left_ = left.size();
}

void Grid::lookin(std::int64_t c, std::int64_t r, Hit at, double& best, std::size_t& slot) const {
    if (c < 0 || r < 0 || c >= columns_ || r >= rows_) return;
    const std::size_t cell = static_cast<std::size_t>(r * columns_ + c);
    for (std::size_t p = start_[cell]; p < start_[cell] + count_[cell]; ++p) {
        const Hit& h = hits_[items_[p]];
        const double d = squared(at, h);
        if (d < best || (d == best && slot != kNone && (h.x < hits_[items_[slot]].x ||
                                                        (h.x == hits_[items_[slot]].x && h.y < hits_[items_[slot]].y)))) {
            best = d;
            slot = p;
        }
    }
}

double Grid::beyond(Hit at, std::int64_t c, std::int64_t r, std::int64_t k) const {
    double nearest = std::numeric_limits<double>::infinity();
    const double x = static_cast<double>(at.x) - x0_, y = static_cast<double>(at.y) - y0_;
    if (c - k > 0) nearest = std::min(nearest, x - static_cast<double>(c - k) * cellx_);
    if (c + k < columns_ - 1) nearest = std::min(nearest, static_cast<double>(c + k + 1) * cellx_ - x);
    if (r - k > 0) nearest = std::min(nearest, y - static_cast<double>(r - k) * celly_);
    if (r + k < rows_ - 1) nearest = std::min(nearest, static_cast<double>(r + k + 1) * celly_ - y);
    return nearest;
}

std::size_t Grid::takenearest(Hit at) {
    const std::int64_t c = std::clamp<std::int64_t>(column(at.x), -1, columns_), r = std::clamp<std::int64_t>(row(at.y), -1, rows_);
    double best = std::numeric_limits<double>::infinity();
    std::size_t slot = kNone;
    for (std::int64_t k = 0;; ++k) {
        // The ring k cells out: its top and bottom rows whole, its sides between them.
        for (std::int64_t i = c - k; i <= c + k; ++i) {
            lookin(i, r - k, at, best, slot);
            if (k > 0) lookin(i, r + k, at, best, slot);
        }
        for (std::int64_t j = r - k + 1; j <= r + k - 1; ++j) {
            lookin(c - k, j, at, best, slot);
            if (k > 0) lookin(c + k, j, at, best, slot);
        }
        const double edge = beyond(at, c, r, k);
        if (slot != kNone && (edge == std::numeric_limits<double>::infinity() || edge * edge > best)) break;
        if (edge == std::numeric_limits<double>::infinity()) break;
    }
    // Out of its cell: the cell's last item takes its place.
    const std::size_t cell = static_cast<std::size_t>(row(hits_[items_[slot]].y) * columns_ + column(hits_[items_[slot]].x));
    const std::size_t taken = items_[slot];
    items_[slot] = items_[start_[cell] + --count_[cell]];
    --left_;
    return taken;
}

}  // namespace

void nearestpath(std::vector<Hit>& hits, Hit from) {
    Grid grid(hits);
    std::vector<std::size_t> left(hits.size());
    for (std::size_t i = 0; i < left.size(); ++i) left[i] = i;
    grid.build(left);
    std::vector<bool> taken(hits.size());
    std::vector<Hit> path;
    path.reserve(hits.size());
    Hit at = from;
    std::size_t built = hits.size();
    while (grid.size() > 0) {
        const std::size_t i = grid.takenearest(at);
        taken[i] = true;
        at = hits[i];
        path.push_back(at);
        if (grid.size() > 64 && grid.size() * 4 <= built) {
            std::erase_if(left, [&](std::size_t k) { return taken[k]; });
            grid.build(left);
            built = left.size();
        }
    }
    hits = std::move(path);
}

double travel(const std::vector<Hit>& hits, Hit from) {
    double length = 0;
    for (const Hit& h : hits) {
        length += std::sqrt(squared(from, h));
        from = h;
    }
    return length;
}

}  // namespace varnok::drill
